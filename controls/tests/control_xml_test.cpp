// TwControl::LoadFromXml: the attributes every control description understands, their order,
// their odd texts, and the hand-over of the sub-elements to the XML control loader.
#include "controls/core/control.h"

#include "controls/tests/control_test_peer.h"
#include "testing/string_text.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

// Returns the element it was given, so a test can fill it within the LoadFromXml call.
TwXMLItem& Fill(TwXMLItem& element, const Attributes& attributes) {
    for (const auto& [name, value] : attributes) {
        element.SetAttribute(name, value);
    }
    return element;
}

struct AttributeCase {
    const char* what;
    Attributes attributes;
    std::function<bool(const TwControl&)> holds;
};

class TwControlXmlAttributeTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(TwControlXmlAttributeTest, SetsTheControl) {
    const AttributeCase& tested = GetParam();
    TwControl parent(nullptr, "Parent");
    // It has a parent because the clientlayout case needs one to register with; the parent also
    // deletes it.
    auto* control = new TwControl(&parent, "Loaded");
    TwXMLItem element("control");
    control->LoadFromXml(Fill(element, tested.attributes));
    EXPECT_TRUE(tested.holds(*control)) << tested.what;
}

// Control types and fonts that do not match fall back to a default without an exception: Button
// with a capital gives the type Empty and the font huge gives 0. An unknown layoutplacement throws
// instead and has its own test below. Yes/no texts are read as numbers, so "yes" counts as 0 and
// hides the control.
const AttributeCase AttributeCases[] = {
    {"id names the control",
     {{"id", "Gain"}},
     [](auto& c) { return c.GetName() == TwString("Gain"); }},
    {"visible 0 hides", {{"visible", "0"}}, [](auto& c) { return !c.GetFlags().IsVisible(); }},
    {"visible yes reads as 0 and hides",
     {{"visible", "yes"}},
     [](auto& c) { return !c.GetFlags().IsVisible(); }},
    {"enabled 0 disables", {{"enabled", "0"}}, [](auto& c) { return !c.GetFlags().IsEnabled(); }},
    {"control type by identifier",
     {{"controltype", "button"}},
     [](auto& c) { return c.GetControlType() == TwControlType::Button; }},
    {"control type matches letter case exactly",
     {{"controltype", "Button"}},
     [](auto& c) { return c.GetControlType() == TwControlType::Empty; }},
    {"font by identifier", {{"font", "large2"}}, [](auto& c) { return c.GetFont() == 5; }},
    {"unknown font is normal", {{"font", "huge"}}, [](auto& c) { return c.GetFont() == 0; }},
    {"positions read their leading digits",
     {{"posx", "12px"}, {"posy", "-3"}},
     [](auto& c) {
         // Reading stops at the first character that is no digit, so 12px gives 12; a leading
         // minus sign is accepted.
         return c.GetPositionValue() == TwPoint{12, -3};
     }},
    {"sizes are stored as read",
     {{"sizex", "120"}, {"sizey", "abc"}},
     [](auto& c) {
         // No digit at all gives 0, which is stored and does not leave the size as it was.
         return c.GetSizeValue() == TwPoint{120, 0};
     }},
    {"minimal client size",
     {{"minclientsizex", "40"}, {"minclientsizey", "20"}},
     [](auto& c) {
         return c.GetMinClientSize() == TwPoint{40, 20};
     }},
    {"layout ratio and border",
     {{"layoutratiox", "0"}, {"layoutbordery", "4"}},
     [](auto& c) {
         // One axis of each pair is given; the other keeps its constructor value, 100 for the
         // ratio and 0 for the border.
         return c.GetLayoutRatio() == TwPoint{0, 100} && c.GetLayoutBorder() == TwPoint{0, 4};
     }},
    {"layout placement by identifier",
     {{"layoutplacement", "right,bottom"}},
     [](auto& c) { return TwControlTestPeer::GetLayoutPlacement(c) == 10; }},
    {"empty layout placement is center,center",
     {{"layoutplacement", ""}},
     [](auto& c) { return TwControlTestPeer::GetLayoutPlacement(c) == 0; }},
    {"caption alone is of type normal",
     {{"caption", "Gain"}},
     [](auto& c) {
         return c.GetCaption() == TwString("Gain") && c.GetCaptionType() == TwCaptionType::Normal;
     }},
    {"caption type is read after the caption",
     {{"caption", "Gain"}, {"captiontype", "large"}},
     [](auto& c) { return c.GetCaptionType() == TwCaptionType::Large; }},
    {"help text",
     {{"help", "Turns it up"}},
     [](auto& c) { return c.GetHelp() == TwString("Turns it up"); }},
    {"collapsed after collapsable",
     {{"collapsable", "1"}, {"collapsed", "1"}},
     [](auto& c) { return c.GetFlags().IsCollapsable() && c.GetFlags().IsCollapsed(); }},
    {"client layout makes the control its parent's client",
     {{"clientlayout", "1"}},
     [](auto& c) { return c.GetParent()->GetClientControl() == &c; }},
};
// No name generator is given, so gtest numbers the cases; the what text in the failure message
// tells which one it was.
INSTANTIATE_TEST_SUITE_P(Attributes, TwControlXmlAttributeTest, testing::ValuesIn(AttributeCases));

// Every plain yes/no attribute, read both ways against the constructor's default.
struct FlagCase {
    const char* attribute;
    bool (*get)(const TwControl&);
};

const FlagCase FlagCases[] = {
    {"tabstop", [](const TwControl& c) -> bool { return c.GetFlags().IsTabStop(); }},
    {"autodetectminimalsize",
     [](const TwControl& c) -> bool { return c.GetFlags().IsAutoDetectMinimalSize(); }},
    {"overlaycontrol", [](const TwControl& c) -> bool { return c.GetFlags().IsOverlayControl(); }},
    {"adaptsize", [](const TwControl& c) -> bool { return c.GetFlags().IsAdaptSize(); }},
    {"plastic", [](const TwControl& c) -> bool { return c.GetFlags().IsPlastic(); }},
    {"plasticadaptsize",
     [](const TwControl& c) -> bool { return c.GetFlags().IsPlasticAdaptSize(); }},
    {"collapsable", [](const TwControl& c) -> bool { return c.GetFlags().IsCollapsable(); }},
    {"layoutsaveratio",
     [](const TwControl& c) -> bool { return c.GetFlags().IsLayoutSaveRatio(); }},
    {"useparenthelp", [](const TwControl& c) -> bool { return c.GetFlags().IsUseParentHelp(); }},
    {"closeonescape", [](const TwControl& c) -> bool { return c.GetFlags().IsCloseOnEscape(); }},
    {"movetoscreencenter",
     [](const TwControl& c) -> bool { return c.GetFlags().IsMoveToScreenCenter(); }},
    {"autosavestate", [](const TwControl& c) -> bool { return c.GetFlags().IsAutoSaveState(); }},
    {"savewindowpossize",
     [](const TwControl& c) -> bool { return c.GetFlags().IsSaveWindowPosSize(); }},
    {"enablesavestate",
     [](const TwControl& c) -> bool { return c.GetFlags().IsEnableSaveState(); }},
    {"savesubcontrolstate",
     [](const TwControl& c) -> bool { return c.GetFlags().IsSaveSubControlState(); }},
};

// Whatever the constructor's default is, either "0" or "1" differs from it, so an attribute that
// is ignored is caught. The "7" shows that a number other than 1 counts as yes too.
TEST(TwControlXmlTest, YesNoAttributesSetTheirFlagsBothWays) {
    for (const FlagCase& tested : FlagCases) {
        for (const char* value : {"0", "1", "7"}) {
            // A new control for each value, so a flag set by the last round cannot hide an
            // attribute that does nothing.
            TwControl control(nullptr, "Flags");
            TwXMLItem element("control");
            control.LoadFromXml(Fill(element, {{tested.attribute, value}}));
            EXPECT_EQ(tested.get(control), value[0] != '0') << tested.attribute << "=" << value;
        }
    }
}

TEST(TwControlXmlTest, AnElementWithoutAttributesLeavesTheControlAsConstructed) {
    TwControl loaded(nullptr, "Same");
    // Has the same name on purpose: unnamed controls would get different counter values. Comparing
    // with a second control spares the test from repeating the defaults.
    TwControl fresh(nullptr, "Same");
    TwXMLItem element("control");
    loaded.LoadFromXml(element);
    EXPECT_EQ(loaded.GetName(), fresh.GetName());
    EXPECT_EQ(loaded.GetFlags().IsVisible(), fresh.GetFlags().IsVisible());
    EXPECT_EQ(loaded.GetControlType(), fresh.GetControlType());
    EXPECT_EQ(loaded.GetCaptionType(), fresh.GetCaptionType());
    // Loading without showhelp sets the help bit, as the test below shows with its absent case;
    // the masks agree because a constructed control has that bit already.
    EXPECT_EQ(loaded.GetCaptionButtonMask(), fresh.GetCaptionButtonMask());
    EXPECT_EQ(TwControlTestPeer::GetLayoutPlacement(loaded),
              TwControlTestPeer::GetLayoutPlacement(fresh));
    EXPECT_EQ(loaded.GetPositionValue(), fresh.GetPositionValue());
    EXPECT_EQ(loaded.GetLayoutRatio(), fresh.GetLayoutRatio());
}

TEST(TwControlXmlTest, ShowHelpOnlyEverSetsTheHelpBit) {
    constexpr std::uint8_t HelpBit = 8;
    struct Case {
        const char* value; // null: absent
        std::uint8_t maskBefore;
        std::uint8_t maskAfter;
    };
    // The attribute can add the bit but not remove it: "0" leaves 15 and 7 as they are, "1" turns
    // 0 into 8, and a missing attribute counts as yes, turning 7 into 15.
    for (const Case tested :
         {Case{"0", 15, 15}, Case{"0", 7, 7}, Case{nullptr, 7, 15}, Case{"1", 0, HelpBit}}) {
        TwControl control(nullptr, "Help");
        control.SetCaptionButtonMask(tested.maskBefore);
        TwXMLItem element("control");
        if (tested.value != nullptr) {
            element.SetAttribute("showhelp", tested.value);
        }
        control.LoadFromXml(element);
        // The mask is converted to int for the message, as a std::uint8_t would be printed as a
        // character.
        EXPECT_EQ(control.GetCaptionButtonMask(), tested.maskAfter)
            << (tested.value != nullptr ? tested.value : "absent") << " on "
            << int{tested.maskBefore};
    }
}

// The control is its own top, so there is no parent to take it as client; the attribute is passed
// over and the control does not become its own client.
TEST(TwControlXmlTest, ClientLayoutWithoutParentDoesNothing) {
    TwControl root(nullptr, "Root");
    TwXMLItem element("control");
    root.LoadFromXml(Fill(element, {{"clientlayout", "1"}}));
    EXPECT_EQ(root.GetClientControl(), nullptr);
}

TEST(TwControlXmlTest, UnknownPlacementThrowsAndStopsReading) {
    TwControl control(nullptr, "Placed");
    TwXMLItem element("control");
    element.AddSubItem("child");
    // LoadFromXml reads in its own order and not in the element's: id is listed last but read
    // before layoutplacement, while help comes after it and is lost to the exception.
    Fill(element, {{"layoutplacement", "middle"}, {"help", "never read"}, {"id", "Renamed"}});
    // The creator captures nothing, so the count has to be static; it is set back to 0 because it
    // outlives one run of the test.
    static int creatorCalls = 0;
    creatorCalls = 0;
    const auto previous =
        TwControl::SetXmlChildrenCreator([](TwControl*, TwXMLItem&, bool) { ++creatorCalls; });
    try {
        control.LoadFromXml(element);
        // Not fatal, so the creator is still put back below.
        ADD_FAILURE() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(Utf8(exception.GetMessage()),
                  "Invalid TwAlignment identifier to parse (middle).");
    }
    TwControl::SetXmlChildrenCreator(previous);
    EXPECT_EQ(control.GetName(), TwString("Renamed")) << "attributes before it were read";
    EXPECT_TRUE(control.GetHelp().IsEmpty());
    EXPECT_EQ(creatorCalls, 0) << "no children are made";
}

TEST(TwControlXmlTest, ChildrenAreMadeAfterTheAttributes) {
    static TwString nameSeen;
    static int calls = 0;
    nameSeen = TwString();
    calls = 0;
    const auto previous =
        TwControl::SetXmlChildrenCreator([](TwControl* parent, TwXMLItem& item, bool addToLayout) {
            ++calls;
            // The name is copied at the moment of the call, which is what shows that id was read
            // before the children were made.
            nameSeen = parent->GetName();
            EXPECT_FALSE(addToLayout);
            // The creator gets the panel element itself and not its button, so walking the
            // children is the creator's work.
            EXPECT_EQ(item.GetSubItemCount(), 1);
        });
    TwControl control(nullptr, "Before");
    TwXMLItem element("panel");
    element.AddSubItem("button");
    control.LoadFromXml(Fill(element, {{"id", "After"}}));
    TwControl::SetXmlChildrenCreator(previous);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nameSeen, TwString("After"));
}

TEST(TwControlXmlTest, ChildElementsWithoutALoaderThrowInsteadOfBeingSkipped) {
    // Taken out explicitly, as another test or the program may have installed a creator.
    const auto previous = TwControl::SetXmlChildrenCreator(nullptr);
    TwControl control(nullptr, "Form");
    TwXMLItem element("panel");
    control.LoadFromXml(Fill(element, {{"id", "Bare"}}));
    EXPECT_EQ(control.GetName(), TwString("Bare")) << "an element without children needs no loader";

    // The same element now has a child, so the same call that passed above must throw, and it
    // throws before any child control is made.
    element.AddSubItem("button");
    try {
        control.LoadFromXml(element);
        ADD_FAILURE() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(Utf8(exception.GetMessage()),
                  "The XML element (panel) has child elements, but no XML control loader is "
                  "installed (TwControl::TwXmlLoader::Instance).");
    }
    EXPECT_TRUE(control.GetChildren().empty());
    TwControl::SetXmlChildrenCreator(previous);
}

} // namespace
