// The tab set: tab geometry in both fit-all variants, selection cells and their limits, page
// controls, scrolling and the scroll buttons, keys, the menu choice, drawing order, XML and state.
#include "controls/basic/button.h"
#include "controls/containers/tab_set.h"
#include "controls/core/drawer_using_style.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"
#include "controls/tests/container_test_style.h"
#include "controls/tests/control_test_fixture.h"
#include "layout/xml_control_loader.h"
#include "windows/bitmap.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Event = TwSystemEvent;

// Counts notifications instead of passing them on. The base body is not called, so the tests can
// read the count at once, without running posted events.
class CountingTabSet : public TwTabSet {
public:
    using TwTabSet::TwTabSet;
    void PostNotify() override { ++notifications; }
    int notifications = 0;
};

class KeyCounter : public TwEventTarget {
public:
    void OnKey(const TwOnKeyboardShortcutParams&) { ++keys; }
    int keys = 0;
};

// The menu of all tabs, when it is on screen.
TwMenu* ShownMenu(const TwControl& control) {
    // A kept menu can exist while hidden, so a null result means either that there is none or that
    // it is not on screen.
    TwMenu* menu = TwGetKeptMenu(control, TwTabMenuTag);
    return menu != nullptr && menu->GetFlags().IsVisible() ? menu : nullptr;
}

class TwTabSetTest : public TwControlTest {
protected:
    TwTabSetTest() {
        // The sides add 4 + 4 = 8 pixels to each tab's content width, and neighbouring tabs
        // overlap by 2. The rectangles expected below follow from these three values.
        containerStyle.sizes[TwStyleSizeTabSetLeftSize] = 4;
        containerStyle.sizes[TwStyleSizeTabSetRightSize] = 4;
        containerStyle.sizes[TwStyleSizeTabSetOverlapSize] = 2;
        window.SetSizeValue({400, 100});
        window.SetStyleValue(&containerStyle);
        MakeWindow(window);
    }
    // Takes the style away while both objects are still alive, before the members are destroyed.
    ~TwTabSetTest() override { window.SetStyleValue(nullptr); }

    // A tab set 300 x 20 at the window's origin with tabs of the given content widths. In the
    // scrolling mode the 20-pixel scroll buttons leave the client x 20 to 279.
    CountingTabSet& MakeTabs(bool fitAll, const std::vector<int>& widths) {
        // Created under the shared window. A test that needs a second set deletes the first
        // through the returned reference, so that the two do not lie on top of each other.
        auto* tabs = new CountingTabSet(&window, TwString("tabs"), fitAll);
        tabs->SetSizeValue({300, 20});
        tabs->ApplyStyleDefaultSizes();
        for (int width : widths) {
            // The explicit width replaces measuring, so the geometry does not depend on a font.
            tabs->AddItem(TwContentRef::FromText(TwString("tab"), 24), nullptr, width);
        }
        window.UpdateClipRects();
        return *tabs;
    }
    // This name hides the fixture's own Key, which is why the base function is called with its
    // class name here and in the tests below.
    std::int32_t Key(TwTabSet& tabs, int type, int key) {
        return tabs.OnEvent(TwControlTest::Key(type, key));
    }

    TwContainerTestStyle containerStyle;
    TwTestControl window{nullptr, TwString("window")};
};

TEST_F(TwTabSetTest, FitAllGeometryFillsTheClientWidth) {
    struct Case {
        const char* name;
        bool equal;
        std::vector<int> widths;
        std::vector<TwRect> rects;
        int contentWidth;
    };
    // Each tab starts 2 pixels before the previous one's inclusive right edge, so the three widths
    // add up to 306 for a client of 300. Equal widths give 102 each. Otherwise the natural widths
    // 18, 28 and 38 make 84, and the remaining 222 is split into 74 per tab, which gives 92, 102
    // and 112.
    const Case cases[] = {
        {"equal widths",
         true,
         {10, 20, 30},
         {{0, 0, 101, 19}, {99, 0, 200, 19}, {198, 0, 299, 19}},
         3 * (30 + 8) - 2 * 2},
        {"proportional widths",
         false,
         {10, 20, 30},
         {{0, 0, 91, 19}, {89, 0, 190, 19}, {188, 0, 299, 19}},
         3 * 8 + 60 - 2 * 2},
    };
    for (const Case& c : cases) {
        CountingTabSet& tabs = MakeTabs(true, c.widths);
        tabs.SetEqualWidths(c.equal);
        for (std::size_t i = 0; i < c.rects.size(); ++i) {
            EXPECT_EQ(tabs.GetTabRect(static_cast<int>(i)), c.rects[i]) << c.name << " " << i;
        }
        EXPECT_FALSE(tabs.GetDownButton()->GetFlags().IsVisible()) << c.name;
        EXPECT_FALSE(tabs.GetUpButton()->GetFlags().IsVisible()) << c.name;
        EXPECT_EQ(tabs.GetStretchFlags(), 0) << c.name;
        // x 50 lies in the first tab in both cases, which ends at 101 or at 91.
        EXPECT_EQ(tabs.GetTabAt(50, 5), 0) << c.name;
        delete &tabs;
    }
}

TEST_F(TwTabSetTest, SelectionIsLimitedAndMayLiveInAnExternalCell) {
    CountingTabSet& tabs = MakeTabs(true, {10, 10, 10});
    // Three tabs allow the indices 0 to 2, so 7 becomes 2 and -1 below becomes 0. Only this call
    // passes true for the notification, hence the count of 1.
    tabs.SetSelectedRef(TwStateRef<std::int32_t>::Value(7), true);
    EXPECT_EQ(tabs.GetSelected(), 2);
    tabs.SetSelectedRef(TwStateRef<std::int32_t>::Value(-1), false);
    EXPECT_EQ(tabs.GetSelected(), 0);
    EXPECT_EQ(tabs.notifications, 1);

    std::int32_t shared = 5;
    // Binding to an external cell also limits the value in it: the 5 is written back as 2.
    tabs.SetSelectedRef(TwStateRef<std::int32_t>::Cell(&shared), false);
    EXPECT_EQ(shared, 2);
    EXPECT_EQ(tabs.GetSelected(), 2);
    // A plain value does not end the binding. It is written through to the cell.
    tabs.SetSelectedRef(TwStateRef<std::int32_t>::Value(1), false);
    EXPECT_EQ(shared, 1);
    // Returns to the tab set's own cell, where the selection is 0. The external cell keeps its
    // last value of 1.
    tabs.SetSelectedRef(TwStateRef<std::int32_t>::Own(), false);
    EXPECT_EQ(tabs.GetSelected(), 0);
    EXPECT_EQ(shared, 1);
}

TEST_F(TwTabSetTest, OnlyTheSelectedTabsPageIsShown) {
    auto* tabs = new CountingTabSet(&window, TwString("tabs"), true);
    TwTestControl first(&window, TwString("first"));
    TwTestControl second(&window, TwString("second"));
    tabs->AddItem(TwContentRef::FromText(TwString("a"), 24), &first, 10);
    tabs->AddItem(TwContentRef::FromText(TwString("b"), 24), &second, 10);
    // No selection was made: index 0 is selected from the start, so the first page shows and the
    // second is hidden as it is added.
    EXPECT_TRUE(first.GetFlags().IsVisible());
    EXPECT_FALSE(second.GetFlags().IsVisible());
    tabs->SetSelectedRef(TwStateRef<std::int32_t>::Value(1), false);
    EXPECT_FALSE(first.GetFlags().IsVisible());
    EXPECT_TRUE(second.GetFlags().IsVisible());
    // Deleted by hand before the pages, which are local objects, go out of scope.
    delete tabs;
}

TEST_F(TwTabSetTest, TheSelectedPagesShortcutsSeeKeysFirst) {
    auto* tabs = new CountingTabSet(&window, TwString("tabs"), true);
    TwTestControl page(&window, TwString("page"));
    KeyCounter counter;
    TwKeyboardShortcut shortcut;
    shortcut.keyCode = 'A';
    shortcut.kind = 1;
    // The shortcut belongs to the page and not to the tab set, so the key can reach it only
    // through the preview of the selected tab's page.
    page.GetKeyboardShortcuts().AddHandler(&counter, &KeyCounter::OnKey, shortcut);
    tabs->AddItem(TwContentRef::FromText(TwString("a"), 24), &page, 10);
    tabs->AddItem(TwContentRef::FromText(TwString("b"), 24), nullptr, 10);

    EXPECT_NE(tabs->PreviewEvent(nullptr, TwControlTest::Key(Event::KeyDown, 'A')), 0);
    // The release of the key is consumed as well, yet the handler runs only once for the pair.
    EXPECT_NE(tabs->PreviewEvent(nullptr, TwControlTest::Key(Event::KeyUp, 'A')), 0);
    EXPECT_EQ(tabs->PreviewEvent(nullptr, TwControlTest::Key(Event::KeyDown, 'B')), 0);
    // The handler is called through a posted event, so the count is right only after the queue has
    // run.
    RunPostedEvents();
    EXPECT_EQ(counter.keys, 1);
    // The second tab has no page: its keys go on as usual.
    tabs->SetSelectedRef(TwStateRef<std::int32_t>::Value(1), false);
    EXPECT_EQ(tabs->PreviewEvent(nullptr, TwControlTest::Key(Event::KeyDown, 'A')), 0);
    delete tabs;
}

TEST_F(TwTabSetTest, ClicksAndArrowKeysSelectNeighboursAndStopAtTheEnds) {
    CountingTabSet& tabs = MakeTabs(true, {10, 10, 10});
    // With three equal tabs the second covers x 99 to 200, so 150 hits it alone. The selection
    // changes on the press, and the release adds no second notification.
    EXPECT_NE(window.DispatchEvent(Mouse(Event::LeftButtonDown, 150, 5)), 0);
    EXPECT_EQ(tabs.GetSelected(), 1);
    EXPECT_EQ(tabs.GetHovered(), 1);
    window.DispatchEvent(Mouse(Event::LeftButtonUp, 150, 5));
    EXPECT_EQ(tabs.notifications, 1);

    struct Step {
        int key;
        int selected;
    };
    // Starts from tab 1, selected by the click. The second Right and the third Left meet an end
    // and change nothing.
    const Step steps[] = {{TwVirtualKey::Right, 2},
                          {TwVirtualKey::Right, 2},
                          {TwVirtualKey::Left, 1},
                          {TwVirtualKey::Left, 0},
                          {TwVirtualKey::Left, 0}};
    for (const Step& step : steps) {
        // The key counts as handled even at an end, where the selection stays as it is.
        EXPECT_NE(Key(tabs, Event::KeyDown, step.key), 0);
        EXPECT_NE(Key(tabs, Event::KeyUp, step.key), 0);
        EXPECT_EQ(tabs.GetSelected(), step.selected);
    }
    // One from the click and three from the arrow keys. The two steps at the ends do not notify.
    EXPECT_EQ(tabs.notifications, 4);
    TwCursor* cursor = nullptr;
    EXPECT_EQ(tabs.HitTest(150, 5, cursor), TwStdCursor::Link);
}

TEST_F(TwTabSetTest, SelectingScrollsTheTabIntoViewFromEitherSide) {
    CountingTabSet& tabs = MakeTabs(false, {50, 50, 50, 50, 50, 50});
    // The two 20-pixel buttons leave 260 of the 300 pixels. Six tabs of 50 + 8 with five overlaps
    // of 2 need 338, so they cannot all be in view.
    ASSERT_EQ(tabs.GetClientRect().left, 20);
    ASSERT_EQ(tabs.GetClientRect().right, 279);
    EXPECT_EQ(tabs.GetOffset(), 0);
    TwButton& down = *tabs.GetDownButton();
    TwButton& up = *tabs.GetUpButton();
    EXPECT_TRUE(down.GetFlags().IsVisible());
    EXPECT_FALSE(down.GetFlags().IsEnabled());
    EXPECT_TRUE(up.GetFlags().IsEnabled());

    tabs.SetSelectedRef(TwStateRef<std::int32_t>::Value(5), false);
    // A tab beyond the right edge is brought in just far enough to end at the client's edge.
    // Coming back from the other side, the first tab aligns with the left edge at 20 instead.
    EXPECT_EQ(tabs.GetTabRect(5).right, 279);
    EXPECT_TRUE(down.GetFlags().IsEnabled());
    EXPECT_FALSE(up.GetFlags().IsEnabled());

    tabs.SetSelectedRef(TwStateRef<std::int32_t>::Value(0), false);
    EXPECT_EQ(tabs.GetTabRect(0).left, 20);
    EXPECT_EQ(tabs.GetOffset(), 0);

    // The buttons scroll one tab at a time without changing the selection.
    tabs.ScrollRight();
    EXPECT_EQ(tabs.GetTabRect(5).right, 279);
    tabs.ScrollLeft();
    EXPECT_EQ(tabs.GetOffset(), 0);
    EXPECT_EQ(tabs.GetSelected(), 0);
    up.Click(0, 0);
    // The click takes effect through a posted event, so the offset is read only after the queue
    // has run.
    RunPostedEvents();
    EXPECT_GT(tabs.GetOffset(), 0);
    EXPECT_TRUE(down.GetFlags().IsEnabled());
    EXPECT_EQ(tabs.GetStretchFlags(), 3);
}

TEST_F(TwTabSetTest, ScrollButtonsWithOneTabAndWithoutTabs) {
    CountingTabSet& single = MakeTabs(false, {50});
    // A single tab that fits still shows both buttons, but disabled. Without tabs they are hidden
    // altogether.
    EXPECT_TRUE(single.GetUpButton()->GetFlags().IsVisible());
    EXPECT_FALSE(single.GetUpButton()->GetFlags().IsEnabled());
    EXPECT_FALSE(single.GetDownButton()->GetFlags().IsEnabled());
    delete &single;

    CountingTabSet& none = MakeTabs(false, {});
    EXPECT_FALSE(none.GetUpButton()->GetFlags().IsVisible());
    EXPECT_FALSE(none.GetDownButton()->GetFlags().IsVisible());
    // No tab has index 0 here, and the whole client rectangle comes back in place of a tab's.
    EXPECT_EQ(none.GetTabRect(0), none.GetClientRect());
    TwDrawerUsingStyle drawer(none, containerStyle);
    none.DrawContents(drawer);
    EXPECT_TRUE(containerStyle.tabs.empty());
    TwXMLItem state("tabs");
    state.SetAttribute("selected", "3");
    // A saved selection of 3 has no tab to refer to, so the index ends at 0.
    none.LoadState(state);
    EXPECT_EQ(none.GetSelected(), 0);
}

TEST_F(TwTabSetTest, TheMenuChoiceSelectsAndNotifiesOnce) {
    CountingTabSet& tabs = MakeTabs(false, {50, 50, 50});
    // A choice of -1 selects nothing and does not notify.
    tabs.OnListMenuChoice(-1);
    EXPECT_EQ(tabs.GetSelected(), 0);
    EXPECT_EQ(tabs.notifications, 0);
    tabs.OnListMenuChoice(2);
    EXPECT_EQ(tabs.GetSelected(), 2);
    EXPECT_EQ(tabs.notifications, 1);

    EXPECT_NE(tabs.OnEvent(Mouse(Event::RightButtonDown, 30, 5)), 0);
    EXPECT_NE(tabs.OnEvent(Mouse(Event::RightButtonUp, 30, 5)), 0);
    TwMenu* shown = ShownMenu(tabs);
    ASSERT_NE(shown, nullptr);
    // Closed before the mode changes. Otherwise the menu would still be on screen and the last
    // check would find it.
    shown->Cancel();
    tabs.SetFitAllButtons(true);
    // The click is still handled in this mode, although no menu opens.
    EXPECT_NE(tabs.OnEvent(Mouse(Event::RightButtonUp, 30, 5)), 0);
    EXPECT_EQ(ShownMenu(tabs), nullptr) << "the fit-all mode has no menu";
}

TEST_F(TwTabSetTest, TheSelectedTabIsDrawnLast) {
    CountingTabSet& tabs = MakeTabs(true, {10, 10, 10});
    tabs.SetSelectedRef(TwStateRef<std::int32_t>::Value(1), false);
    TwBitmap target(TwSize{300, 20}, false);
    TwDrawerUsingStyle drawer(tabs, containerStyle);
    drawer.SetTarget(&target);
    tabs.DrawContents(drawer);
    ASSERT_EQ(containerStyle.tabs.size(), 3u);
    // The unselected tabs come first in index order, 0 and then 2, and tab 1 follows. As
    // neighbours overlap, the last one drawn covers the edges of both.
    EXPECT_EQ(containerStyle.tabs[0].rect, tabs.GetTabRect(0));
    EXPECT_EQ(containerStyle.tabs[1].rect, tabs.GetTabRect(2));
    EXPECT_EQ(containerStyle.tabs[2].rect, tabs.GetTabRect(1));
    // The flag passed to the style marks the selected tab.
    EXPECT_FALSE(containerStyle.tabs[0].flag);
    EXPECT_TRUE(containerStyle.tabs[2].flag);
}

TEST_F(TwTabSetTest, XmlMakesTabsAndStateKeepsTheSelection) {
    // Registers the loaders for LoadFromXml below. The set is made without the fit-all argument,
    // so that mode comes from the attribute.
    TwControl::TwXmlLoader::Instance().RegisterAll();
    auto* tabs = new CountingTabSet(&window, TwString());
    TwXMLItem element("tabset");
    element.SetAttribute("fitallbuttons", "1");
    TwXMLItem* items = element.AddSubItem("items");
    TwXMLItem* first = items->AddSubItem("item");
    first->SetAttribute("text", "One");
    first->SetAttribute("size", "40");
    items->AddSubItem("item")->SetAttribute("text", "Two");
    tabs->LoadFromXml(element);
    EXPECT_TRUE(tabs->IsFitAllButtons());
    ASSERT_EQ(tabs->GetCount(), 2);
    EXPECT_EQ(tabs->GetTabs()[0].content.GetText(), TwString("One"));
    EXPECT_EQ(tabs->GetTabs()[0].width, 40);
    EXPECT_GT(tabs->GetTabs()[1].width, 0); // measured

    TwXMLItem state("tabs");
    state.SetAttribute("selected", "7");
    tabs->LoadState(state);
    // The saved 7 is limited to the last of the two tabs. Restoring state does not notify, and
    // saving then writes the limited index and not the 7 that was read.
    EXPECT_EQ(tabs->GetSelected(), 1);
    EXPECT_EQ(tabs->notifications, 0);
    TwXMLItem saved("tabs");
    EXPECT_TRUE(tabs->SaveState(saved));
    EXPECT_EQ(saved.GetAttribute("selected"), TwString("1"));
    delete tabs;
}

} // namespace
