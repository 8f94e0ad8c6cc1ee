// The switcher: stepping by wheel, keys and its repeating buttons, the value menu's triggers and
// choice; the selector: item geometry, shared selection cells, clicks, keys, source and state.
#include "controls/basic/button.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"
#include "controls/tests/container_test_style.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/value/selector.h"
#include "controls/value/switcher.h"
#include "windows/virtual_keys.h"
#include "xml/values/value_list.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

using Event = TwSystemEvent;
using List = TwValueList<const char*, const char* const*, int>;
// The index tests lean on there being four entries: the indices run 0 to 3, so the value's
// positions lie a third apart.
const char* const Shapes[] = {"Sine", "Triangle", "Square", "Saw"};

// Wraps a control class so that a test can count its notifications. The inherited constructors let
// it stand in for T with the same arguments.
template <typename T>
class Counting : public T {
public:
    using T::T;
    // Does not call T's version, so a notification ends here as a count and goes no further.
    void PostNotify() override { ++notifications; }
    int notifications = 0;
};

// The value menu the control popped up, when it is on screen.
TwMenu* ShownMenu(const TwControl& control) {
    // A cancelled menu may still be kept, so the pointer alone does not tell whether it is on
    // screen. Null therefore means either that no menu was made or that it is hidden; tests that
    // need the first ask TwGetKeptMenu directly.
    TwMenu* menu = TwGetKeptMenu(control, TwValueMenuTag);
    return menu != nullptr && menu->GetFlags().IsVisible() ? menu : nullptr;
}

class TwSwitcherTest : public TwControlTest {
protected:
    TwSwitcherTest() {
        window.SetSizeValue({200, 100});
        window.SetStyleValue(&containerStyle);
        MakeWindow(window);
    }
    // The window lets go of the style before the members are destroyed. The declaration order
    // helps too: window comes after containerStyle and so is destroyed first.
    ~TwSwitcherTest() override { window.SetStyleValue(nullptr); }

    // A switcher 100 x 20 at the window's origin over the value, with the focus.
    Counting<TwSwitcher>& MakeSwitcher(TwValue* value) {
        // The flag after the value hands it over to the control: values made with new are passed
        // with true, those on a test's stack with false.
        auto* switcher = new Counting<TwSwitcher>(&window, TwString("switch"), value, true);
        switcher->SetSizeValue({100, 20});
        switcher->ApplyStyleDefaultSizes();
        // Comes after the sizes are final, because the tests then read window rectangles and send
        // mouse events through the window.
        window.UpdateClipRects();
        switcher->SetFocus();
        return *switcher;
    }
    // The point 50, 5 lies inside the 100 x 20 switcher. A delta of 120 is one wheel notch.
    static Event Wheel(int delta) {
        Event event;
        event.type = Event::Wheel;
        event.x = 50;
        event.y = 5;
        event.wheelDelta = delta;
        return event;
    }
    static int IndexOf(TwSwitcher& switcher) {
        // Turns the position, a fraction from 0 to 1, back into an index. It holds for lists of
        // four entries alone: entry 2 sits at 2/3, times 3 is about 2, and the added 0.5 keeps a
        // result just below 2 from being cut to 1.
        return static_cast<int>(switcher.GetValue()->GetPosition() * 3 + 0.5);
    }

    TwContainerTestStyle containerStyle;
    TwTestControl window{nullptr, TwString("window")};
};

TEST_F(TwSwitcherTest, WheelAndKeysStepTheValueAndStopAtItsEnds) {
    struct Case {
        const char* name;
        Event event;
        int start;
        int index;
        int notifications;
    };
    // Two notches in one event move two entries but notify once, and an event that leaves the
    // index alone notifies nobody. A delta of 119 falls short of a notch and is not rounded up.
    const Case cases[] = {
        {"a wheel notch up", Wheel(120), 1, 2, 1},
        {"two notches", Wheel(240), 0, 2, 1},
        {"a notch down", Wheel(-120), 1, 0, 1},
        {"less than a notch", Wheel(119), 1, 1, 0},
        {"the key Up", Key(Event::KeyDown, TwVirtualKey::Up), 1, 2, 1},
        {"the key Down", Key(Event::KeyDown, TwVirtualKey::Down), 1, 0, 1},
        {"Up at the last entry", Key(Event::KeyDown, TwVirtualKey::Up), 3, 3, 0},
        {"Down at the first entry", Key(Event::KeyDown, TwVirtualKey::Down), 0, 0, 0},
        {"the release of Up", Key(Event::KeyUp, TwVirtualKey::Up), 1, 1, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new switcher, so its count starts at 0 and its index at c.start.
        Counting<TwSwitcher>& switcher = MakeSwitcher(new List(c.start, Shapes, 4));
        // The switcher answers with a non-zero result even when nothing moves, as at the ends of
        // the list or on a key release.
        EXPECT_NE(switcher.OnEvent(c.event), 0) << c.name;
        EXPECT_EQ(IndexOf(switcher), c.index) << c.name;
        EXPECT_EQ(switcher.notifications, c.notifications) << c.name;
        // Removed before the next round, which puts another switcher in the same place and gives
        // it the focus.
        delete &switcher;
    }
}

TEST_F(TwSwitcherTest, HelpNamesTheSwitcherAndItsUsage) {
    Counting<TwSwitcher>& switcher = MakeSwitcher(nullptr);
    TwXMLItem help("help");
    switcher.WriteHelpInfo(help);
    EXPECT_TRUE(switcher.HasBuiltInHelp());
    EXPECT_EQ(help.GetAttribute("controlname"), TwString("Switcher"));
    EXPECT_GT(help.GetSubItemCount(), 0);
}

TEST_F(TwSwitcherTest, HeldButtonsRepeatTheirSteps) {
    Counting<TwSwitcher>& switcher = MakeSwitcher(new List(0, Shapes, 4));
    TwRepeaterButton& up = *switcher.GetUpButton();
    TwRepeaterButton& down = *switcher.GetDownButton();
    // Rectangles include their right edge, so 99 is the last pixel of the 100 wide switcher. The
    // up button ends there, with the down button to its left.
    EXPECT_EQ(up.GetWindowRect().right, 99);
    EXPECT_LT(down.GetWindowRect().right, up.GetWindowRect().left);
    EXPECT_TRUE(up.GetFlags().IsUseParentHelp());

    const TwRect rect = up.GetWindowRect();
    // Press and release together make one step and each timer tick one more: 0 + 1 + 2 = 3, the
    // last entry. The three steps stay separate notifications although they are delivered
    // together.
    window.DispatchEvent(Mouse(Event::LeftButtonDown, rect.left + 5, 5));
    up.OnTimer();
    up.OnTimer();
    window.DispatchEvent(Mouse(Event::LeftButtonUp, rect.left + 5, 5));
    // The buttons' steps arrive as posted events, so the index is read after these have run.
    RunPostedEvents();
    EXPECT_EQ(IndexOf(switcher), 3);
    EXPECT_EQ(switcher.notifications, 3);

    // A click made directly on the button takes the same posted path and steps back from 3 to 2.
    down.Click(0, 0);
    RunPostedEvents();
    EXPECT_EQ(IndexOf(switcher), 2);
}

TEST_F(TwSwitcherTest, ListValuesOpenTheMenuAndTakeItsChoice) {
    Counting<TwSwitcher>& switcher = MakeSwitcher(new List(0, Shapes, 4));
    TwCursor* cursor = nullptr;
    EXPECT_TRUE(switcher.HasValueMenu());
    // The point 10, 5 is over the text, well left of the two buttons. The link cursor there goes
    // with the menu: it is absent when the switcher is read-only or its list has no entries.
    EXPECT_EQ(switcher.HitTest(10, 5, cursor), TwStdCursor::Link);
    window.DispatchEvent(Mouse(Event::LeftButtonDown, 10, 5));
    window.DispatchEvent(Mouse(Event::LeftButtonUp, 10, 5));
    TwMenu* first = ShownMenu(switcher);
    ASSERT_NE(first, nullptr);
    // Cancelling takes the menu off the screen, so the next check starts from a closed menu.
    first->Cancel();
    EXPECT_EQ(ShownMenu(switcher), nullptr);
    EXPECT_NE(switcher.OnEvent(Key(Event::KeyDown, TwVirtualKey::Return)), 0);
    EXPECT_NE(switcher.OnEvent(Key(Event::KeyUp, TwVirtualKey::Return)), 0);
    ASSERT_NE(ShownMenu(switcher), nullptr) << "Return opens it again";
    ShownMenu(switcher)->Cancel();

    // An index of -1 stands for no choice: the value stays and no notification is sent. A real
    // choice, 2 below, changes value and text and notifies once.
    switcher.OnValueMenuChoice(-1);
    EXPECT_EQ(switcher.notifications, 0);
    switcher.OnValueMenuChoice(2);
    EXPECT_EQ(IndexOf(switcher), 2);
    EXPECT_EQ(switcher.GetContent().GetText(), TwString("Square"));
    EXPECT_EQ(switcher.notifications, 1);
}

TEST_F(TwSwitcherTest, AReadOnlySwitcherOffersNoMenu) {
    Counting<TwSwitcher>& switcher = MakeSwitcher(new List(0, Shapes, 4));
    switcher.SetReadOnly(true);
    TwCursor* cursor = nullptr;
    EXPECT_NE(switcher.HitTest(10, 5, cursor), TwStdCursor::Link);
    window.DispatchEvent(Mouse(Event::LeftButtonDown, 10, 5));
    window.DispatchEvent(Mouse(Event::LeftButtonUp, 10, 5));
    switcher.OnEvent(Key(Event::KeyDown, TwVirtualKey::Return));
    // Asks for the kept menu instead of the shown one, which is stricter: neither the click nor
    // the key may even have created a menu.
    EXPECT_EQ(TwGetKeptMenu(switcher, TwValueMenuTag), nullptr);
    // The same key opens the menu once the switcher is writable, which shows that the read-only
    // state was what held it back.
    switcher.SetReadOnly(false);
    switcher.OnEvent(Key(Event::KeyDown, TwVirtualKey::Return));
    ASSERT_NE(ShownMenu(switcher), nullptr);
    ShownMenu(switcher)->Cancel();
}

TEST_F(TwSwitcherTest, NoEntriesOrASecondValueMeanNoMenu) {
    // A count of 0 makes an empty list although Shapes has entries.
    Counting<TwSwitcher>& empty = MakeSwitcher(new List(0, Shapes, 0));
    TwCursor* cursor = nullptr;
    EXPECT_FALSE(empty.HasValueMenu());
    EXPECT_NE(empty.HitTest(10, 5, cursor), TwStdCursor::Link);
    empty.OnEvent(Key(Event::KeyDown, TwVirtualKey::Return));
    EXPECT_EQ(TwGetKeptMenu(empty, TwValueMenuTag), nullptr);
    delete &empty;

    // Both lists are declared before the control that refers to them without owning them, so they
    // outlive it.
    List lower(0, Shapes, 4);
    List upper(1, Shapes, 4);
    TwSwitcher pair(&window, TwString(), nullptr, false);
    TwControlValue interval(&window, TwString(), &lower, false, &upper, false);
    EXPECT_FALSE(interval.HasValueMenu());
    // Called directly, past any mouse or key check, to show that the refusal holds in
    // ShowValueMenu too.
    interval.ShowValueMenu();
    EXPECT_EQ(TwGetKeptMenu(interval, TwValueMenuTag), nullptr);

    // Without a value nothing steps and nothing breaks.
    EXPECT_NE(pair.OnEvent(Wheel(120)), 0);
    EXPECT_NE(pair.OnEvent(Key(Event::KeyDown, TwVirtualKey::Up)), 0);
    pair.GetUpButton()->Click(0, 0);
    // The click's step runs here, so this is where the missing value is met.
    RunPostedEvents();
    EXPECT_EQ(pair.GetValue(), nullptr);
    EXPECT_EQ(pair.GetControlType(), TwControlType::Switcher);
    EXPECT_TRUE(pair.GetFlags().IsTabStop());
    EXPECT_EQ(pair.GetStretchFlags(), 1);
}

// Reuses the switcher tests' window and style. Its selectors are made without the focus, so keys
// are sent straight to OnEvent.
class TwSelectorTest : public TwSwitcherTest {
protected:
    Counting<TwSelector>& MakeSelector(int items, TwPoint size) {
        auto* selector = new Counting<TwSelector>(&window, TwString("select"));
        selector->SetSizeValue(size);
        for (int i = 0; i < items; ++i) {
            // The remainder by 4 repeats the names, so a count above four stays inside Shapes.
            selector->AddItem(TwContentRef::FromText(TwString(Shapes[i % 4]), 24));
        }
        window.UpdateClipRects();
        return *selector;
    }
};

TEST_F(TwSelectorTest, ItemsShareTheClientRectangleWithRemaindersLast) {
    Counting<TwSelector>& row = MakeSelector(3, {100, 20});
    // Item borders lie at 100 * i / 3, rounded down: 0, 33, 66 and 100. With inclusive right edges
    // the items are 33, 33 and 34 pixels wide, without gaps or overlaps.
    EXPECT_EQ(row.GetItemRect(0), (TwRect{0, 0, 32, 19}));
    EXPECT_EQ(row.GetItemRect(1), (TwRect{33, 0, 65, 19}));
    EXPECT_EQ(row.GetItemRect(2), (TwRect{66, 0, 99, 19}));
    // An index past the last item gives an empty rectangle, and a point outside the selector, such
    // as x 100, gives -1.
    EXPECT_EQ(row.GetItemRect(3), TwEmptyRect);
    EXPECT_EQ(row.ItemAt(32, 10), 0);
    EXPECT_EQ(row.ItemAt(33, 10), 1);
    EXPECT_EQ(row.ItemAt(100, 10), -1);
    EXPECT_EQ(row.GetItems()[0]->alignment, 0); // centred
    row.SetVertical(true);
    EXPECT_EQ(row.GetItemRect(2), (TwRect{0, 13, 99, 19})); // 6, 7 and 7 pixels
}

TEST_F(TwSelectorTest, ClicksKeysAndHoverSelectAndNotify) {
    Counting<TwSelector>& selector = MakeSelector(3, {100, 20});
    // x 70 falls into item 2, which covers 66 to 99.
    EXPECT_NE(window.DispatchEvent(Mouse(Event::LeftButtonDown, 70, 5)), 0);
    window.DispatchEvent(Mouse(Event::LeftButtonUp, 70, 5));
    EXPECT_EQ(selector.GetSelected(), 2);
    EXPECT_EQ(selector.GetHovered(), 2);
    EXPECT_EQ(selector.notifications, 1);
    // Right at the last item is handled but neither moves nor notifies: the count is 2 after the
    // Left that follows, one for the click and one for Left.
    EXPECT_NE(selector.OnEvent(Key(Event::KeyDown, TwVirtualKey::Right)), 0);
    EXPECT_EQ(selector.GetSelected(), 2);
    EXPECT_NE(selector.OnEvent(Key(Event::KeyDown, TwVirtualKey::Left)), 0);
    EXPECT_EQ(selector.GetSelected(), 1);
    EXPECT_EQ(selector.notifications, 2);
    // Moving the mouse changes the hovered item and leaves the selection alone; leaving sets it to
    // -1.
    selector.OnEvent(Mouse(Event::MouseMove, 10, 5));
    EXPECT_EQ(selector.GetHovered(), 0);
    selector.OnEvent(Mouse(Event::MouseLeave, 10, 5));
    EXPECT_EQ(selector.GetHovered(), -1);
    TwCursor* cursor = nullptr;
    EXPECT_EQ(selector.HitTest(0, 0, cursor), TwStdCursor::Link);
}

TEST_F(TwSelectorTest, SharedCellsAndStateStayWithinTheItems) {
    Counting<TwSelector>& first = MakeSelector(3, {100, 20});
    Counting<TwSelector>& second = MakeSelector(3, {100, 20});
    std::int32_t shared = 5;
    // Binding a cell brings its number into the range of items and writes it back: 5 becomes 2
    // with three items. The false asks for no notification.
    first.SetSelectedRef(TwStateRef<std::int32_t>::Cell(&shared), false);
    second.SetSelectedRef(TwStateRef<std::int32_t>::Cell(&shared), false);
    EXPECT_EQ(shared, 2);
    // A plain value does not replace the binding but is written through to the shared cell, so the
    // second selector shows 1 as well. The notification comes from the selector that was set.
    first.SetSelectedRef(TwStateRef<std::int32_t>::Value(1), true);
    EXPECT_EQ(second.GetSelected(), 1);
    EXPECT_EQ(first.notifications, 1);

    TwXMLItem state("select");
    state.SetAttribute("selected", "7");
    // The stored 7 is limited to 2 as well and reaches the first selector through the cell.
    // Loading state does not notify.
    second.LoadState(state);
    EXPECT_EQ(first.GetSelected(), 2);
    EXPECT_EQ(second.notifications, 0);
    TwXMLItem saved("select");
    EXPECT_TRUE(first.SaveState(saved));
    EXPECT_EQ(saved.GetAttribute("selected"), TwString("2"));

    // Gives the second selector a selection of its own, which starts at 0 instead of taking over
    // the shared 2.
    second.SetSelectedRef(TwStateRef<std::int32_t>::Own(), false);
    EXPECT_EQ(second.GetSelected(), 0);

    Counting<TwSelector>& empty = MakeSelector(0, {100, 20});
    // With no items there is no last index to limit to, and the selection stays 0. A press is
    // still handled but selects nothing.
    empty.SetSelectedRef(TwStateRef<std::int32_t>::Value(4), false);
    EXPECT_EQ(empty.GetSelected(), 0);
    EXPECT_NE(empty.OnEvent(Mouse(Event::LeftButtonDown, 50, 5)), 0);
    EXPECT_EQ(empty.notifications, 0);
}

TEST_F(TwSelectorTest, ASourceSuppliesTheItemsAndFollowsTheSelection) {
    // The selector takes the value over, but it lives to the end of the test, so the pointer stays
    // usable for the checks.
    auto* value = new List(2, Shapes, 4);
    Counting<TwSelector> selector(&window, TwString(), value, true);
    ASSERT_EQ(selector.GetCount(), 4);
    EXPECT_EQ(selector.GetItems()[3].GetText(), TwString("Saw"));
    EXPECT_EQ(selector.GetSelected(), 2);
    // Setting the selection also moves the source's value, here to entry 3.
    selector.SetSelectedRef(TwStateRef<std::int32_t>::Value(3), false);
    EXPECT_EQ(value->GetText(), TwString("Saw"));
    value->SetItemIndex(0);
    // The value was changed directly, so the selector is told to read it again.
    selector.Refresh();
    EXPECT_EQ(selector.GetSelected(), 0);
    std::int32_t width = 0;
    std::int32_t height = 0;
    selector.GetContentSize(width, height);
    EXPECT_GT(width, 4 * 2);
    EXPECT_GT(height, 2);
    EXPECT_EQ(width % 4, 0); // (widest + 2) per item
}

} // namespace
