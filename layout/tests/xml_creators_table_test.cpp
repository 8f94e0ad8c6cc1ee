// Every tag the loader knows: the exact class it makes and one attribute the made object reads
// back from its element.
#include "layout/xml_control_loader.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"
#include "controls/containers/scroll_bar.h"
#include "controls/containers/splitter.h"
#include "controls/containers/tab_set.h"
#include "controls/containers/zoomer.h"
#include "controls/editors/color_buttons.h"
#include "controls/editors/color_editor.h"
#include "controls/editors/vector_editor.h"
#include "controls/layouts/corner_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/tree_control.h"
#include "controls/text/edit.h"
#include "controls/value/knob.h"
#include "controls/value/rotator.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "layout/occupy_border_layout.h"
#include "layout/switch_layout.h"
#include "layout/tests/fake_layout_style.h"
#include "layout/tests/xml_form_text.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

class TwXmlCreatorsTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        TwControl::TwXmlLoader::Instance().RegisterAll();
        window.SetStyleValue(&style);
        window.SetSizeValue({400, 300});
    }

    // Loads `<form>element</form>` into the window.
    void Load(const std::string& element) {
        const auto form = Parse("<form>" + element + "</form>");
        window.LoadFromXml(*form);
    }

    FakeLayoutStyle style;
    TwControl window{nullptr, "Form"};
};

struct ControlRow {
    const char* element;
    const std::type_info& made;
    std::function<void(TwControl&)> readBack;
};

template <typename T>
std::function<void(TwControl&)> As(std::function<void(T&)> check) {
    return [check](TwControl& control) { check(dynamic_cast<T&>(control)); };
}

// The generic attribute every control reads, for classes whose own attributes other tests cover.
void MinimalWidthIs37(TwControl& control) {
    EXPECT_EQ(control.GetMinClientSize().x, 37);
}

TEST_F(TwXmlCreatorsTableTest, EveryControlTagMakesItsClassAndReadsItsElement) {
    const ControlRow rows[] = {
        {R"(<control id="c" minclientsizex="37"/>)", typeid(TwControl), &MinimalWidthIs37},
        {R"(<Panel id="c" minclientsizex="37"/>)", typeid(TwPanel),
         [](TwControl& c) {
             EXPECT_EQ(c.GetControlType(), TwControlType::Panel);
             MinimalWidthIs37(c);
         }},
        {R"(<container id="c" minclientsizex="37"/>)", typeid(TwContainer),
         [](TwControl& c) {
             EXPECT_EQ(c.GetControlType(), TwControlType::Empty);
             MinimalWidthIs37(c);
         }},
        {R"(<static id="c" text="Gain"/>)", typeid(TwStatic), As<TwStatic>([](TwStatic& c) {
             EXPECT_EQ(c.GetContent().GetText(), TwString("Gain"));
             EXPECT_EQ(c.GetContent().GetLayout(), 24);
             EXPECT_EQ(c.GetLayoutRatio().x, 0);
         })},
        {R"(<multilinestatic id="c" text="Long"/>)", typeid(TwStaticMultiLine),
         As<TwStaticMultiLine>([](TwStaticMultiLine& c) {
             EXPECT_EQ(c.GetContent().GetText(), TwString("Long"));
             EXPECT_EQ(c.GetContent().GetLayout(), 8);
         })},
        {R"(<button id="c" text="Go"/>)", typeid(TwButton), As<TwButton>([](TwButton& c) {
             EXPECT_EQ(c.GetContent().GetText(), TwString("Go"));
             EXPECT_EQ(c.GetContent().GetLayout(), 24);
         })},
        {R"(<repeaterbutton id="c" text="Up"/>)", typeid(TwRepeaterButton),
         As<TwRepeaterButton>([](TwRepeaterButton& c) {
             EXPECT_EQ(c.GetContent().GetText(), TwString("Up"));
             EXPECT_EQ(c.GetContent().GetLayout(), 24);
         })},
        {R"(<checkbox id="c" text="On"/>)", typeid(TwCheckBox), As<TwCheckBox>([](TwCheckBox& c) {
             EXPECT_EQ(c.GetContent().GetText(), TwString("On"));
             EXPECT_EQ(c.GetContent().GetLayout(), 24);
         })},
        {R"(<edit id="c" text="abc"/>)", typeid(TwEdit),
         As<TwEdit>([](TwEdit& c) { EXPECT_EQ(c.GetText(), TwString("abc")); })},
        {R"(<multilineedit id="c" text="a"/>)", typeid(TwMultiLineEdit),
         As<TwMultiLineEdit>([](TwMultiLineEdit& c) { EXPECT_EQ(c.GetText(), TwString("a")); })},
        {R"(<tabset id="c" fitallbuttons="1"/>)", typeid(TwTabSet),
         As<TwTabSet>([](TwTabSet& c) { EXPECT_TRUE(c.IsFitAllButtons()); })},
        {R"(<treecontrol id="c" minclientsizex="37"/>)", typeid(TwTreeControl), &MinimalWidthIs37},
        {R"(<progressbar id="c"/>)", typeid(TwProgressBar), As<TwProgressBar>([](TwProgressBar& c) {
             EXPECT_EQ(c.GetMinimum(), 0.0);
             EXPECT_EQ(c.GetMaximum(), 100.0);
         })},
        {R"(<scrollbar id="c" minclientsizex="37"/>)", typeid(TwScrollBar),
         As<TwScrollBar>([](TwScrollBar& c) {
             EXPECT_FALSE(c.IsHorizontal());
             MinimalWidthIs37(c);
         })},
        {R"(<tracker id="c" minclientsizex="37"/>)", typeid(TwTracker), &MinimalWidthIs37},
        {R"(<rotator id="c" minclientsizex="37"/>)", typeid(TwRotator), &MinimalWidthIs37},
        {R"(<knob id="c" minclientsizex="37"/>)", typeid(TwKnob), As<TwKnob>([](TwKnob& c) {
             EXPECT_EQ(c.GetValue(), nullptr);
             MinimalWidthIs37(c);
         })},
        {R"(<zoomer id="c" mmin="0" mmax="10"/>)", typeid(TwZoomer),
         As<TwZoomer>([](TwZoomer& c) { EXPECT_EQ(c.GetMaximum(), 10.0); })},
        {R"(<splitter id="c" minclientsizex="37"/>)", typeid(TwSplitter), &MinimalWidthIs37},
        {R"(<switcher id="c"><value type="int" value="3"/></switcher>)", typeid(TwSwitcher),
         As<TwSwitcher>([](TwSwitcher& c) {
             ASSERT_NE(c.GetValue(), nullptr);
             EXPECT_EQ(c.GetContent().GetText(), TwString("3"));
         })},
        {R"(<coloreditor id="c" minclientsizex="37"/>)", typeid(TwColorEditor), &MinimalWidthIs37},
        {R"(<colorselectbutton id="c" minclientsizex="37"/>)", typeid(TwColorSelectButton),
         &MinimalWidthIs37},
        {R"(<vector2deditor id="c" minclientsizex="37"/>)", typeid(TwVector2DEditor),
         &MinimalWidthIs37},
        {R"(<panelgradient id="c" text="Band"/>)", typeid(TwPanelGradient),
         As<TwPanelGradient>(
             [](TwPanelGradient& c) { EXPECT_EQ(c.GetContent().GetText(), TwString("Band")); })},
        {R"(<colorbox id="c" minclientsizex="37"/>)", typeid(TwColorBox), &MinimalWidthIs37},
    };
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.element);
        Load(row.element);
        ASSERT_EQ(window.GetChildren().size(), 1U);
        TwControl* made = window.GetChildren().back();
        EXPECT_EQ(typeid(*made), row.made);
        EXPECT_EQ(made->GetName(), TwString("c"));
        row.readBack(*made);
        delete made;
    }
}

// A layout with the one control of its element; the check replaces the test of the layout's
// control list for layouts that hand their controls on.
struct LayoutRow {
    const char* tag;
    const std::type_info& made;
    std::function<void(TwLayout&)> check;
};

TEST_F(TwXmlCreatorsTableTest, EveryLayoutTagMakesItsLayoutAroundItsControls) {
    const auto side = [](std::int32_t expected) {
        return [expected](TwLayout& layout) {
            EXPECT_EQ(dynamic_cast<TwLayoutSide&>(layout).GetSide(), expected);
        };
    };
    const LayoutRow rows[] = {
        {"grid", typeid(TwLayoutGrid),
         [](TwLayout& layout) {
             EXPECT_EQ(dynamic_cast<TwLayoutGrid&>(layout).GetColumnCount(), 1);
         }},
        {"top", typeid(TwLayoutTop), side(1)},
        {"left", typeid(TwLayoutLeft), side(0)},
        {"right", typeid(TwLayoutRight), side(2)},
        {"bottom", typeid(TwLayoutBottom), side(3)},
        {"corner", typeid(TwLayoutCorner),
         [](TwLayout& layout) {
             TwControl* corner =
                 dynamic_cast<TwLayoutCorner&>(layout).GetCorner(TwLayoutCorner::TopLeft);
             ASSERT_NE(corner, nullptr);
             EXPECT_EQ(corner->GetName(), TwString("inside"));
         }},
        {"vertical", typeid(TwLayoutVertical), nullptr},
        {"horizontal", typeid(TwLayoutHorizontal), nullptr},
        {"overlay", typeid(TwLayoutSwitch), nullptr},
    };
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.tag);
        TwControl owner(nullptr, "Owner");
        owner.SetStyleValue(&style);
        const std::string tag = row.tag;
        const auto form = Parse("<form><" + tag +
                                R"( layoutspace="7"><control id="inside" target="corner0"/></)" +
                                tag + "></form>");
        owner.LoadFromXml(*form);
        ASSERT_EQ(owner.GetLayouts().size(), 1U);
        TwLayout& layout = *owner.GetLayouts()[0];
        EXPECT_EQ(typeid(layout), row.made);
        EXPECT_EQ(layout.GetLayoutSpace(), 7);
        if (row.check) {
            row.check(layout);
        }
        if (typeid(layout) != typeid(TwLayoutCorner)) {
            ASSERT_EQ(layout.GetControls().size(), 1U);
            EXPECT_EQ(layout.GetControls()[0]->GetName(), TwString("inside"));
        }
    }
}

TEST_F(TwXmlCreatorsTableTest, OccupyBorderStartsWithoutMarginsAndReadsThem) {
    Load(R"(<occupyborder/><occupyborder x1="3" y1="4" x2="5"/>)");
    ASSERT_EQ(window.GetLayouts().size(), 2U);
    const auto& bare = dynamic_cast<TwLayoutOccupyBorder&>(*window.GetLayouts()[0]);
    EXPECT_EQ(bare.GetLeft() + bare.GetTop() + bare.GetRight() + bare.GetBottom(), 0);
    const auto& read = dynamic_cast<TwLayoutOccupyBorder&>(*window.GetLayouts()[1]);
    EXPECT_EQ(read.GetLeft(), 3);
    EXPECT_EQ(read.GetTop(), 4);
    EXPECT_EQ(read.GetRight(), 5);
    EXPECT_EQ(read.GetBottom(), 4);
}

} // namespace
