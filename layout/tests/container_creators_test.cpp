// The XML creators of the tab set, zoomer, splitter and switcher: one form with each of them.
#include "layout/xml_control_loader.h"

#include "controls/containers/scroll_bar.h"
#include "controls/containers/splitter.h"
#include "controls/containers/tab_set.h"
#include "controls/containers/zoomer.h"
#include "controls/value/switcher.h"
#include "layout/tests/fake_layout_style.h"
#include "layout/tests/xml_form_text.h"
#include "streams/memory_stream.h"
#include "xml/values/value.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads one form holding a tab set, a zoomer, a switcher and a splitter, then checks that
// attributes and nested elements reached each control. Every control is looked up by its id and
// type, and a null check comes before its use.
TEST(TwContainerCreatorsTest, FormMakesEachContainerFromItsElement) {
    TwControl::TwXmlLoader::Instance().RegisterAll();
    FakeLayoutStyle style;
    TwControl window(nullptr, "Editor");
    window.SetStyleValue(&style);
    window.SetSizeValue({400, 300});
    const auto element = Parse(R"(<form>
      <top>
        <tabset id="pages" fitallbuttons="1">
          <items><item text="One" size="30"/><item text="Two" size="40"/></items>
        </tabset>
        <zoomer id="zoom" vertical="0" mmin="0" mmax="10" pagesize="4" position="3"/>
        <switcher id="shape"><value type="int" min="0" max="3" value="2"/></switcher>
        <splitter id="split" columns="2" rows="1">
          <control id="left"/>
          <control id="right"/>
        </splitter>
      </top>
    </form>)");
    window.LoadFromXml(*element);

    auto* tabs = Child<TwTabSet>(window, "pages");
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->IsFitAllButtons());
    ASSERT_EQ(tabs->GetCount(), 2);
    // Index 1 is the second item, whose size of 40 became the tab's width.
    EXPECT_EQ(tabs->GetTabs()[1].width, 40);

    auto* zoomer = Child<TwZoomer>(window, "zoom");
    ASSERT_NE(zoomer, nullptr);
    ASSERT_NE(zoomer->GetScrollBar(), nullptr);
    // The zoomer's direction is that of its scroll bar, and vertical="0" makes it horizontal.
    EXPECT_TRUE(zoomer->GetScrollBar()->IsHorizontal());
    EXPECT_EQ(zoomer->GetPosition(), 3.0);
    EXPECT_EQ(zoomer->GetPageSize(), 4.0);

    auto* switcher = Child<TwSwitcher>(window, "shape");
    ASSERT_NE(switcher, nullptr);
    ASSERT_NE(switcher->GetValue(), nullptr);
    // The switcher shows its value as text, here 2 out of the range 0 to 3.
    EXPECT_EQ(switcher->GetContent().GetText(), TwString("2"));
    EXPECT_TRUE(switcher->HasValueMenu());

    auto* splitter = Child<TwSplitter>(window, "split");
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->GetCell(0, 0)->control, Child<TwControl>(*splitter, "left"));
    // Cells are addressed by column, then row: with two columns and one row, the second child
    // lands in (1, 0).
    EXPECT_EQ(splitter->GetCell(1, 0)->control, Child<TwControl>(*splitter, "right"));
    // The splitter's own children are not in this list; the loop covers the direct children of the
    // window, which the top element must have put into a layout.
    for (TwControl* control : window.GetChildren()) {
        EXPECT_NE(control->GetOwnerLayout(), nullptr) << control->GetName().ToUTF8(true).GetChars();
    }
}

} // namespace
