// Tests of the popup menus opened for value controls and tab sets.
#include "controls/core/top_window.h"
#include "controls/lists/menu_presenters.h"

#include "controls/basic/control_value.h"
#include "controls/containers/tab_set.h"
#include "controls/lists/menu.h"
#include "controls/tests/popup_test_fixture.h"
#include "controls/value/switcher.h"
#include "windows/virtual_keys.h"
#include "xml/values/value_list.h"

#include <gtest/gtest.h>

namespace {

using List = TwValueList<const char*, const char* const*, int>;
const char* const Shapes[] = {"Sine", "Triangle", "Square", "Saw"};

// Maps the control's position onto the four entries, which lie a third apart from 0 to 1. Adding
// 0.5 before the cast rounds to the nearest entry: 2/3 gives 2.5 and so 2, even if the fraction is
// stored slightly low.
int IndexOf(TwControlValue& control) {
    return static_cast<int>(control.GetValue()->GetPosition() * 3 + 0.5);
}

class TwMenuPresentersTest : public TwPopupTest {
protected:
    TwMenuPresentersTest() : host(MakeHost()) {}

    // The menu shown last for a control of the host.
    TwMenu& ShownMenu() {
        EXPECT_FALSE(host->GetWindowState().GetOwnedWindows().empty());
        // The cast to a reference throws when the newest owned window is no menu, so a wrong
        // window ends the test here.
        return dynamic_cast<TwMenu&>(*host->GetWindowState().GetOwnedWindows().back());
    }
    void Press(TwControl& window, int key) {
        // Only the key press is sent. The posted events then have to run, because the effects of a
        // choice are posted and not carried out inside the dispatch.
        window.DispatchEvent(Key(TwSystemEvent::KeyDown, key));
        RunPostedEvents();
    }

    std::unique_ptr<TwControl> host;
};

TEST_F(TwMenuPresentersTest, TheValueMenuSetsThePickedEntry) {
    auto* switcher = new TwSwitcher(host.get(), "Shape", new List(1, Shapes, 4), true);
    TwShowValueMenu(*switcher);
    TwMenu& menu = ShownMenu();
    ASSERT_EQ(menu.GetItemCount(), 4);
    EXPECT_EQ(menu.GetCurrentIndex(), 1); // the current entry
    EXPECT_TRUE(menu.HoldsInputGrab());
    // Down moves from entry 1 to entry 2, and Return writes that entry to the switcher.
    Press(menu, TwVirtualKey::Down);
    Press(menu, TwVirtualKey::Return);
    EXPECT_EQ(IndexOf(*switcher), 2);
    EXPECT_FALSE(menu.HoldsInputGrab());

    // A second menu replaces the first; a cancel changes nothing.
    TwShowValueMenu(*switcher);
    EXPECT_EQ(host->GetWindowState().GetOwnedWindows().size(), 1u);
    Press(ShownMenu(), TwVirtualKey::Escape);
    EXPECT_EQ(IndexOf(*switcher), 2);
}

TEST_F(TwMenuPresentersTest, TheTabMenuSelectsThePickedTab) {
    auto* tabs = new TwTabSet(host.get(), "Tabs");
    for (const char* name : {"One", "Two", "Three"}) {
        tabs->AddItem(TwContentRef::FromText(name, 24));
    }
    tabs->ShowTabMenu();
    TwMenu& menu = ShownMenu();
    ASSERT_EQ(menu.GetItemCount(), 3);
    EXPECT_EQ(menu.GetCurrentIndex(), tabs->GetSelected());
    // End moves only the menu's own current row to 2; the tab set must stay at 0 until Return.
    Press(menu, TwVirtualKey::End);
    Press(menu, TwVirtualKey::Escape);
    EXPECT_EQ(tabs->GetSelected(), 0) << "Escape picks nothing";

    tabs->ShowTabMenu();
    // The menu is looked up again, since the earlier reference belongs to the first showing.
    Press(ShownMenu(), TwVirtualKey::End);
    Press(ShownMenu(), TwVirtualKey::Return);
    EXPECT_EQ(tabs->GetSelected(), 2);
}

} // namespace
