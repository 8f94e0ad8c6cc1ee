// The tree's keys, mouse, wheel, hit tests, row drawing and built-in help.
#include "controls/containers/scroll_bar.h"
#include "controls/lists/wheel_rule.h"
#include "controls/tests/tree_test_fixture.h"
#include "windows/bitmap.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

// Rows of "I0,I1,P(C0,C1),I3,I4,I5,I6,I7" with the root hidden: I0 I1 P C0 C1 I3 I4 I5 I6 I7.
constexpr const char* KeyTree = "I0,I1,P(C0,C1),I3,I4,I5,I6,I7";

// One key press and what it must leave behind. start is selected before the key is sent, and
// selected is the item expected afterwards. pOpen and pCheck describe P whichever item is
// selected, so a key that toggles P by mistake shows up in each case. handled is the value OnEvent
// must return.
struct KeyCase {
    const char* start;
    int key;
    bool itemChecks;
    const char* selected;
    bool pOpen;
    int pCheck;
    int handled;
};

// The fixture supplies the tree and its helpers, and the parameter interface supplies the case, so
// each case runs on a freshly built tree.
class TwTreeKeyTest : public TwTreeControlTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TwTreeKeyTest, KeyDownMovesTogglesOrPassesOn) {
    const KeyCase& test = GetParam();
    Realize();
    Build(KeyTree);
    tree->SetItemChecks(test.itemChecks);
    // The selection is set up after Build, because Item looks the start item up by its text in the
    // tree just built.
    tree->SetSelectedItem(Item(test.start), false);
    EXPECT_EQ(tree->OnEvent(Key(TwSystemEvent::KeyDown, test.key)), test.handled);
    EXPECT_EQ(Text(tree->GetSelectedItem()), test.selected);
    EXPECT_EQ(Item("P")->IsOpen(), test.pOpen);
    EXPECT_EQ(Item("P")->GetCheckState(), test.pCheck);
    // A moved selection is in a whole row.
    if (Text(tree->GetSelectedItem()) != test.start) {
        // The row is counted from the first visible one, not from the top of the tree. End from I0
        // shows why this matters: I7 is the tenth row, so the test passes only if the tree
        // scrolled it into the page.
        const int row = tree->GetRowIndex(tree->GetSelectedItem());
        EXPECT_GE(row, 0);
        EXPECT_LT(row, tree->GetPageRowsValue());
    }
}

// The page cases move by five rows and stop at the ends. From I0 in row 0, PageDown reaches row 5,
// which is I3. From I5 in row 7, PageUp reaches row 2, which is P. From I1 in row 1 it would pass
// the top, so it stops at I0. A move that cannot go further still returns 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, TwTreeKeyTest,
    ::testing::Values(KeyCase{"I0", TwVirtualKey::Down, false, "I1", true, 0, 1},
                      KeyCase{"C1", TwVirtualKey::Down, false, "I3", true, 0, 1},
                      KeyCase{"I3", TwVirtualKey::Up, false, "C1", true, 0, 1},
                      // The first item has nothing above it: the hidden root is never reached.
                      KeyCase{"I0", TwVirtualKey::Up, false, "I0", true, 0, 1},
                      KeyCase{"I7", TwVirtualKey::Down, false, "I7", true, 0, 1},
                      KeyCase{"I0", TwVirtualKey::PageDown, false, "I3", true, 0, 1},
                      KeyCase{"I5", TwVirtualKey::PageUp, false, "P", true, 0, 1},
                      KeyCase{"I1", TwVirtualKey::PageUp, false, "I0", true, 0, 1},
                      KeyCase{"I5", TwVirtualKey::Home, false, "I0", true, 0, 1},
                      KeyCase{"I0", TwVirtualKey::End, false, "I7", true, 0, 1},
                      KeyCase{"P", TwVirtualKey::Return, false, "P", false, 0, 1},
                      // Space opens and closes without check boxes, checks with them.
                      KeyCase{"P", TwVirtualKey::Space, false, "P", false, 0, 1},
                      KeyCase{"P", TwVirtualKey::Space, true, "P", true, 1, 1},
                      // Closing around the selection selects the closed item.
                      KeyCase{"C0", TwVirtualKey::Return, false, "C0", true, 0, 1},
                      // Left and Right move the focus (the base's answer), never open or
                      // close; + and - are not the tree's keys.
                      KeyCase{"P", TwVirtualKey::Left, false, "P", true, 0, 1},
                      KeyCase{"P", TwVirtualKey::Right, false, "P", true, 0, 1},
                      KeyCase{"P", TwVirtualKey::Add, false, "P", true, 0, 0},
                      KeyCase{"P", TwVirtualKey::Subtract, false, "P", true, 0, 0}));

// A key the tree acts on when pressed is also consumed when released, so the release is not passed
// on alone. A key that is not the tree's, such as 'A', returns 0.
TEST_F(TwTreeControlTest, TreeKeysAreSwallowedOnKeyUpAndNeedASelection) {
    Realize();
    Build(KeyTree);
    for (int key :
         {TwVirtualKey::Return, TwVirtualKey::Space, TwVirtualKey::PageUp, TwVirtualKey::PageDown,
          TwVirtualKey::End, TwVirtualKey::Home, TwVirtualKey::Up, TwVirtualKey::Down}) {
        EXPECT_EQ(tree->OnEvent(Key(TwSystemEvent::KeyUp, key)), 1) << key;
    }
    EXPECT_EQ(tree->OnEvent(Key(TwSystemEvent::KeyUp, 'A')), 0);
    // Without a selection the moves do nothing; Home still selects.
    tree->SetSelectedItem(nullptr, false);
    // Down is consumed even though there is no item to move from, so the return value alone does
    // not tell whether the selection changed.
    EXPECT_EQ(tree->OnEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Down)), 1);
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    tree->OnEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Home));
    EXPECT_EQ(Text(tree->GetSelectedItem()), "I0");
    RunPostedEvents();
    // Select events are posted, so they are counted only after RunPostedEvents. Clearing the
    // selection with false and the Down without effect add nothing, and the one event comes from
    // Home.
    EXPECT_EQ(events.selects, 1);
}

// PageUp on I0 cannot move, yet one select event is expected. A handler must therefore not take a
// select event as proof that the selection changed.
TEST_F(TwTreeControlTest, PageKeysPostSelectEvenWithoutAMove) {
    Realize();
    Build(KeyTree);
    tree->SetSelectedItem(Item("I0"), false);
    tree->OnEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::PageUp));
    RunPostedEvents();
    EXPECT_EQ(events.selects, 1);
}

// Rows of "P(C0,C1),L" (root hidden, item checks on): P 0-13, C0 14-27, C1 28-41, L 42-55.
// A top-level item: line column 2-16, expander box 3-12, check box 16-23 (hit up to 24).
struct MouseCase {
    const char* what;
    int type;
    int x;
    int y;
    const char* selected;
    bool pOpen;
    int pCheck;
    int lCheck;
};

class TwTreeMouseTest : public TwTreeControlTest,
                        public ::testing::WithParamInterface<MouseCase> {};

TEST_P(TwTreeMouseTest, PressHitsCheckBoxExpanderOrRow) {
    const MouseCase& test = GetParam();
    Realize();
    Build("P(C0,C1),L");
    tree->SetItemChecks(true);
    Item("L")->SetFlag(TwTreeItemFlags::Enabled, false);
    // The selection starts on C1, inside P, so that two effects can be told apart. A press on a
    // check box leaves it on C1, while closing P hides C1 and moves the selection to P.
    tree->SetSelectedItem(Item("C1"), false);
    // Each case must return 1, even the press on the empty area below the last row, which changes
    // nothing.
    EXPECT_EQ(tree->OnEvent(At(test.type, test.x, test.y)), 1) << test.what;
    EXPECT_EQ(Text(tree->GetSelectedItem()), test.selected) << test.what;
    EXPECT_EQ(Item("P")->IsOpen(), test.pOpen) << test.what;
    EXPECT_EQ(Item("P")->GetCheckState(), test.pCheck) << test.what;
    if (Find("L") != nullptr) {
        EXPECT_EQ(Item("L")->GetCheckState(), test.lCheck) << test.what;
    }
}

constexpr int Press = TwSystemEvent::LeftButtonDown;
constexpr int Double = TwSystemEvent::LeftDoubleClick;

// The y values pick the row: 7 is the middle of P (0-13) and 49 lies in L (42-55). Toggling reacts
// to the whole line column, so x 15 closes P although the expander box ends at 12. For the leaf L
// the same column counts as plain row, so x 5 selects it. The test sends a double click without
// the press that normally precedes it, so the expected check state 1 is the result of a single
// toggle.
INSTANTIATE_TEST_SUITE_P(
    Mouse, TwTreeMouseTest,
    ::testing::Values(MouseCase{"check box", Press, 20, 7, "C1", true, 1, 0},
                      MouseCase{"one pixel right of the box", Press, 24, 7, "C1", true, 1, 0},
                      MouseCase{"past the check box", Press, 25, 7, "P", true, 0, 0},
                      MouseCase{"expander box", Press, 7, 7, "P", false, 0, 0},
                      MouseCase{"line column outside the box", Press, 15, 1, "P", false, 0, 0},
                      MouseCase{"row of a leaf", Press, 5, 49, "L", true, 0, 0},
                      // A disabled item's check box takes the press and stays as it is.
                      MouseCase{"disabled item's check box", Press, 20, 49, "C1", true, 0, 0},
                      MouseCase{"empty area below the rows", Press, 50, 60, "C1", true, 0, 0},
                      MouseCase{"double click on a row", Double, 60, 7, "P", false, 0, 0},
                      // The press before it toggled once already; the double click again.
                      MouseCase{"double click on a check box", Double, 20, 7, "C1", true, 1, 0}));

TEST_F(TwTreeControlTest, WindowEventsReachTheRowsAtTheTreesOffset) {
    tree->SetPositionValue({30, 20});
    Realize();
    Build("P(C0,C1),L");
    ASSERT_EQ(tree->GetWindowOrigin(), (TwPoint{30, 20}));
    // DispatchEvent takes window coordinates, and the tree's origin (30, 20) has to be taken off
    // before rows are looked up. Here that leaves (60, 21), which is in the second row (14-27),
    // C0.
    window->DispatchEvent(Mouse(Press, 30 + 60, 20 + 14 + 7));
    EXPECT_EQ(Text(tree->GetSelectedItem()), "C0");
    window->DispatchEvent(Mouse(Press, 30 + 7, 20 + 7)); // P's expander
    EXPECT_FALSE(Item("P")->IsOpen());
    RunPostedEvents();
    // Both presses are covered by this count: one select is expected in total, although closing P
    // hides the selected C0.
    EXPECT_EQ(events.selects, 1);
}

TEST_F(TwTreeControlTest, PressOutsideTheClientGoesToTheBase) {
    Realize();
    Build("P(C0,C1),L");
    // L is selected first because the press at y 7 is level with P's row. If the tree took the
    // press, the selection would jump to P.
    tree->SetSelectedItem(Item("L"), false);
    // The scroll-bar strip lies right of the client rectangle.
    EXPECT_EQ(tree->OnEvent(At(Press, 105, 7)), 0);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "L");
}

TEST_F(TwTreeControlTest, CheckAndOpenEventsCarryTheItem) {
    Realize();
    Build("P(C0,C1),L");
    tree->SetItemChecks(true);
    tree->OnEvent(At(Press, 20, 7));
    // P is open after Build, so this press closes it. The opened event is thus posted for closing
    // as well, and a handler has to ask the item for its state.
    tree->OnEvent(At(Press, 7, 7));
    RunPostedEvents();
    ASSERT_EQ(events.checked.size(), 1u);
    EXPECT_EQ(events.checked[0], Item("P"));
    ASSERT_EQ(events.opened.size(), 1u);
    EXPECT_EQ(events.opened[0], Item("P"));
    // Neither checking P nor closing it through the expander posts a select event here.
    EXPECT_EQ(events.selects, 0);
}

// A negative delta goes down. While the scroll bar is visible, one step scrolls the first visible
// item from I0 to I1 and leaves the selection alone.
TEST_F(TwTreeControlTest, WheelScrollsWithTheBarAndMovesTheSelectionWithout) {
    Realize();
    Build(KeyTree);
    tree->SetSelectedItem(Item("I1"), false);
    TwSystemEvent wheel = At(TwSystemEvent::Wheel, 10, 10);
    wheel.wheelDelta = -TwSystemEvent::WheelStep;
    EXPECT_EQ(tree->OnEvent(wheel), 1);
    RunPostedEvents();
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "I1");
    EXPECT_EQ(Text(tree->GetSelectedItem()), "I1");

    // With the bar hidden the same event moves the selection instead, from I1 to P.
    tree->GetScrollBar()->SetVisible(false);
    EXPECT_EQ(tree->OnEvent(wheel), 1);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "P");
    wheel.wheelDelta = 3 * TwSystemEvent::WheelStep; // one item per event
    // Three steps at once still move by one item, from P to I1. Moving one item per step would
    // have ended on I0.
    tree->OnEvent(wheel);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "I1");
    // Half a step is less than a whole one and does not move the selection.
    wheel.wheelDelta = TwSystemEvent::WheelStep / 2;
    tree->OnEvent(wheel);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "I1");
}

TEST_F(TwTreeControlTest, TheInstallerWheelMovesTheSelectionPastTheBar) {
    Realize();
    Build(KeyTree);
    tree->SetSelectedItem(Item("I1"), false);
    // The bar has to be shown here, otherwise the selection would move anyway and the test would
    // prove nothing about the switch.
    ASSERT_TRUE(tree->GetScrollBar()->IsShown());
    TwSystemEvent wheel = At(TwSystemEvent::Wheel, 10, 10);
    wheel.wheelDelta = -TwSystemEvent::WheelStep;
    TwSetWheelMovesSelection(true);
    EXPECT_EQ(tree->OnEvent(wheel), 1);
    // The switch is set through a free function and is not part of the tree, so it is put back
    // before the check to keep it from affecting later tests.
    TwSetWheelMovesSelection(false);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "P");
}

TEST_F(TwTreeControlTest, HitTestShowsTheLinkOverCheckBoxesAndExpanders) {
    Realize();
    Build("P(C0,C1),L");
    tree->SetItemChecks(true);
    TwCursor* cursor = nullptr;
    EXPECT_EQ(tree->HitTest(20, 7, cursor), TwStdCursor::Link);
    EXPECT_EQ(tree->HitTest(7, 7, cursor), TwStdCursor::Link);
    EXPECT_NE(tree->HitTest(60, 7, cursor), TwStdCursor::Link);
    EXPECT_NE(tree->HitTest(7, 49, cursor), TwStdCursor::Link); // a leaf has no expander
}

TEST_F(TwTreeControlTest, RowsDrawLinesExpandersAndCheckBoxesAtTheirColumns) {
    Realize();
    Build("A(A1),B");
    tree->SetItemChecks(true);
    Item("B")->SetFlag(TwTreeItemFlags::Enabled, false);
    tree->SetSelectedItem(Item("A"), false);
    TwBitmap target(TwSize{116, 70}, false);
    TwDrawerUsingStyle drawer(*tree, *treeStyle);
    drawer.SetTarget(&target);
    drawer.SetClipRect({0, 0, 115, 69});
    // The style records what it is asked to draw. Clearing the record first makes the counts and
    // the order below belong to this one DrawContents call.
    treeStyle->ClearRecord();
    tree->DrawContents(drawer);

    using Line = TwTreeTestStyle::Line;
    // Each entry is x1, y1, x2, y2, in drawing order, since the vectors are compared element by
    // element. Rows are 14 pixels high and a connector lies 6 below the row top: 6, 20 and 34.
    // Each level shifts the columns by 14, which takes the line from x 7 to 21 and the check box
    // from 16 to 30.
    const std::vector<std::vector<int>> expected{
        {7, 0, 7, 13},    {7, 6, 12, 6},    // A: line to the row bottom, connector
        {21, 14, 21, 20}, {21, 20, 26, 20}, // A1: last child, line stops at the middle
        {7, 14, 7, 27},                     // A has a sibling below: its line continues
        {7, 28, 7, 34},   {7, 34, 12, 34}}; // B
    std::vector<std::vector<int>> lines;
    for (const Line& line : treeStyle->lines) {
        lines.push_back({line.x1, line.y1, line.x2, line.y2});
    }
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(treeStyle->expanders.size(), 1u);
    EXPECT_EQ(treeStyle->expanders[0].box, (TwRect{3, 2, 12, 11}));
    EXPECT_EQ(treeStyle->expanders[0].x, 7);
    EXPECT_TRUE(treeStyle->expanders[0].open);
    ASSERT_EQ(treeStyle->checks.size(), 3u);
    EXPECT_EQ(treeStyle->checks[0].rect, (TwRect{16, 3, 23, 10}));
    EXPECT_EQ(treeStyle->checks[1].rect, (TwRect{30, 17, 37, 24}));
    ASSERT_EQ(treeStyle->backgrounds.size(), 3u);
    EXPECT_EQ(treeStyle->backgrounds[0].rect, (TwRect{2, 0, 97, 13}));
    EXPECT_TRUE(treeStyle->backgrounds[0].selected);
    EXPECT_NE(treeStyle->backgrounds[0].flags & TwTreeItemFlags::Selected, 0);
    // B is disabled, so its row is drawn without the enabled bit.
    EXPECT_EQ(treeStyle->backgrounds[2].drawState & TwDrawStateEnabled, 0);

    // A disabled selected item: the style is told it is selected, without flag bit 3.
    tree->SetSelectedItem(Item("B"), false);
    treeStyle->ClearRecord();
    tree->DrawContents(drawer);
    ASSERT_EQ(treeStyle->backgrounds.size(), 3u);
    EXPECT_TRUE(treeStyle->backgrounds[2].selected);
    EXPECT_EQ(treeStyle->backgrounds[2].flags & TwTreeItemFlags::Selected, 0);

    // Only the rows that meet the clip rectangle are drawn.
    drawer.SetClipRect({0, 15, 115, 20});
    treeStyle->ClearRecord();
    tree->DrawContents(drawer);
    EXPECT_EQ(treeStyle->backgrounds.size(), 1u);
}

TEST_F(TwTreeControlTest, ShownRootSitsInColumnOne) {
    Realize();
    Build("A", true);
    TwBitmap target(TwSize{116, 70}, false);
    TwDrawerUsingStyle drawer(*tree, *treeStyle);
    drawer.SetTarget(&target);
    // The clip covers the first row only, so the lines and the single expander recorded below are
    // the root's own.
    drawer.SetClipRect({0, 0, 115, 13});
    treeStyle->ClearRecord();
    tree->DrawContents(drawer);
    ASSERT_GE(treeStyle->lines.size(), 1u);
    // The root has no next sibling: its line runs from the row top to the middle.
    EXPECT_EQ(treeStyle->lines[0].x1, 7);
    EXPECT_EQ(treeStyle->lines[0].y2, 6);
    EXPECT_EQ(treeStyle->expanders.size(), 1u);
}

TEST_F(TwTreeControlTest, HelpListsTheFiveUsageLines) {
    TwXMLItem element(TwString("help"));
    EXPECT_TRUE(tree->HasBuiltInHelp());
    tree->WriteHelpInfo(element);
    EXPECT_EQ(Utf8(element.GetAttribute("controlname")), "Tree-control");
    TwList<TwXMLItem*> lines;
    element.CollectSubItems("controlitem", lines);
    // The count is asserted before lines[2] is read, so a shorter list ends the test here instead
    // of being indexed past its end.
    ASSERT_EQ(lines.Count(), 5);
    EXPECT_EQ(Utf8(lines[2]->text), "<control>Enter</control> opens/closes selected item.");
}

} // namespace
