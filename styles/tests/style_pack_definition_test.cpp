// The project's own style pack read through the definition reader and the element records:
// every root part and every element block reads, at 100 % and at 200 %.
#include "styles/definition/base_style_reader.h"
#include "styles/definition/style_elements.h"

#include "styles/tests/definition_test_pack.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace definition_test;

// Loads the pack into a style and reads its definition at the factor of the test parameter, 1.0 or
// 2.0. SetUp patches the resize attributes on the root item before the reader runs, so both tests
// see a style that is already scaled. One test then queries that style; the other hands single
// blocks of the same XML tree to element records.
class TwStylePackDefinitionTest : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        LoadPack(style, ReadFile(TW_STYLE_PACK_FILE));
        TwXMLItem& root = style.GetResources().GetDirectory();
        root.SetAttributeDouble(TwString("ResizeX"), GetParam());
        root.SetAttributeDouble(TwString("ResizeY"), GetParam());
        TwReadBaseStyleDefinition(style);
    }
    // The reference points into the resource tree of `style`, so it must not outlive the fixture.
    const TwXMLItem& Element(const char* name) {
        return *style.GetResources().GetDirectory().GetRequiredSubItem(TwString(name));
    }

    NullDrawingStyle style;
};

TEST_P(TwStylePackDefinitionTest, RootPartsRead) {
    const double factor = GetParam();
    // Both factors are exact in binary, so the doubles can be compared without a tolerance.
    EXPECT_EQ(style.GetResizeFactorX(), factor);
    for (int slot = 0; slot < TwStdFont::Count; ++slot) {
        TwFont& font = style.GetFontSlot(static_cast<TwStdFont::Value>(slot)).font;
        EXPECT_TRUE(font.IsOpen()) << slot;
        // The lower bound scales too: 11 pixels at 100 %, 22 at 200 %.
        EXPECT_GE(font.GetLineHeight(), static_cast<std::int32_t>(11 * factor)) << slot;
    }
    for (int cursor = 0; cursor < TwStdCursor::Count; ++cursor) {
        const TwBitmap* image =
            style.GetCursor(static_cast<TwStdCursor::Value>(cursor), nullptr, 0)->GetBitmap();
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(image, nullptr) << cursor;
        EXPECT_GT(image->GetWidth(), 1) << cursor;
    }
    // Every icon the pack draws is found, scaled with the style.
    for (int icon = 0; icon < TwStdIcon::Count; ++icon) {
        EXPECT_GE(style.GetIcon(static_cast<TwStdIcon::Value>(icon), nullptr, 0)->GetWidth(),
                  static_cast<std::int32_t>(8 * factor))
            << Utf8(TwStdIcon::GetName(icon));
    }
    // The design size 80 x 24 becomes 160 x 48 at factor 2.
    EXPECT_EQ(
        style.GetTypeDefaultSize(TwControlType::Button),
        (TwSize{static_cast<std::int32_t>(80 * factor), static_cast<std::int32_t>(24 * factor)}));
    TwColor text;
    style.GetColor(text, TwStdColor::Text, nullptr, 0);
    EXPECT_EQ(text.alpha, 255);
}

TEST_P(TwStylePackDefinitionTest, EveryElementBlockReads) {
    using Reader = std::function<const TwStateImageSet&(const TwXMLItem&)>;
    // The records live outside the loop because the readers return references into them. Several
    // blocks share one record, so a set must be checked before the next Read overwrites it.
    TwCaptionedElement captioned;
    TwButtonElement button;
    TwCheckBoxElement checkBox;
    TwTrackerElement tracker;
    TwRotaryElement rotary;
    TwTabSetElement tabSet;
    TwScrollBarElement scrollBar;
    TwSelectionElement selection;
    TwSplitterElement splitter;
    // The explicit return type matters: without it the lambda would return a copy, and the
    // reference handed out by Reader would dangle.
    auto captionedReader = [&](const TwXMLItem& item) -> const TwStateImageSet& {
        captioned.Read(item, style);
        EXPECT_GT(captioned.GetCaptionHeight(TwCaptionType::Normal, true), 0);
        return captioned.background;
    };
    auto buttonReader = [&](const TwXMLItem& item) -> const TwStateImageSet& {
        button.Read(item, style);
        return button.image;
    };
    auto checkBoxReader = [&](const TwXMLItem& item) -> const TwStateImageSet& {
        checkBox.Read(item, style);
        return checkBox.on;
    };
    auto trackerReader = [&](const TwXMLItem& item) -> const TwStateImageSet& {
        tracker.Read(item, style);
        return tracker.selector;
    };
    auto rotaryReader = [&](const TwXMLItem& item) -> const TwStateImageSet& {
        rotary.Read(item, style);
        return rotary.image;
    };
    auto tabSetReader = [&](const TwXMLItem& item) -> const TwStateImageSet& {
        tabSet.Read(item, style);
        return tabSet.selectedItem;
    };
    auto scrollBarReader = [&](const TwXMLItem& item) -> const TwStateImageSet& {
        scrollBar.Read(item, style);
        EXPECT_GT(scrollBar.arrowSize, 0);
        EXPECT_GT(scrollBar.locatorLength, 0);
        return scrollBar.locator;
    };
    auto selectionReader = [&](const TwXMLItem& item) -> const TwStateImageSet& {
        selection.Read(item, style);
        return selection.selector;
    };
    auto splitterReader = [&](const TwXMLItem& item) -> const TwStateImageSet& {
        splitter.Read(item, style);
        return splitter.verticalImage;
    };
    // "menu" is listed twice on purpose: the same block is read once as a captioned element and
    // once as a selection element.
    const std::pair<const char*, Reader> blocks[] = {
        {"window", captionedReader},     {"panel", captionedReader},
        {"control", captionedReader},    {"edit", captionedReader},
        {"menu", captionedReader},       {"button", buttonReader},
        {"captionbutton", buttonReader}, {"checkbox", checkBoxReader},
        {"radiobutton", checkBoxReader}, {"tracker", trackerReader},
        {"progressbar", trackerReader},  {"rotator", rotaryReader},
        {"knob", rotaryReader},          {"tabset", tabSetReader},
        {"menubar", tabSetReader},       {"hscrollbar", scrollBarReader},
        {"vscrollbar", scrollBarReader}, {"listcontrol", selectionReader},
        {"menu", selectionReader},       {"splitter", splitterReader}};
    for (const auto& [name, reader] : blocks) {
        const TwStateImageSet* set = nullptr;
        // The set comes out through a pointer so that the read can run inside MessageOf. If it
        // throws, the pointer stays null and the fatal check leaves the test before it is used.
        ASSERT_EQ(MessageOf([&] { set = &reader(Element(name)); }), NoException) << name;
        // Each texture of the block is an image of the pack, never a missing one.
        for (const TwStateImage& image : set->images) {
            for (const auto& texture : image.textures) {
                // The area is tested, not each side: a 1 x 20 strip passes with 20, a 1 x 1 image
                // fails.
                EXPECT_GT(texture->bitmap.GetWidth() * texture->bitmap.GetHeight(), 1) << name;
            }
        }
        // The loop above passes trivially for a set without textures; this check catches that
        // case.
        EXPECT_EQ(set->images[TwStateImageSet::Normal].present, 1) << name;
    }
    TwTreeControlElement tree;
    // This record needs no style to read. There is nothing to compare afterwards, so the check is
    // that Read does not throw.
    tree.Read(Element("treecontrol"));
    TwControlCheckBoxElement marks;
    marks.Read(Element("controlcheckbox"), style);
    EXPECT_GT(marks.GetIcon(TwCheckBoxState::On).GetWidth(), 1);
    EXPECT_GT(marks.GetIcon(TwCheckBoxState::Grayed).GetWidth(), 1);
}

// Two factors and two tests give four runs.
INSTANTIATE_TEST_SUITE_P(Scales, TwStylePackDefinitionTest, ::testing::Values(1.0, 2.0));

} // namespace
