// The tree's display order, page model, open/close, item operations and removal.
#include "controls/containers/scroll_bar.h"
#include "controls/tests/tree_test_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the tree's row model through a control in a test window: items are built from a compact
// spec string, open flags or tree operations change them, and the selection, top row, scroll bar
// and recorded events are read back. The tree is 70 pixels high with 14-pixel rows, so a page is
// five rows, and most of the expected scroll numbers follow from that. Tests that read the page or
// top row after setting an Open flag directly call Refresh first. Event counters change when
// RunPostedEvents delivers what was posted, so it comes before the counts are read.
struct OrderCase {
    const char* spec;
    bool showRoot;
    std::vector<const char*> closed;
    const char* shown;
};

// Each parameter runs on a fresh fixture, so an item closed in one case stays open in the next.
class TwTreeOrderTest : public TwTreeControlTest,
                        public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TwTreeOrderTest, NextPreviousAndIndexAgree) {
    const OrderCase& test = GetParam();
    Realize();
    Build(test.spec, test.showRoot);
    for (const char* text : test.closed) {
        // No Refresh follows, so the walk, the index lookups and CountVisibleRows have to take the
        // new open flags into account by themselves. Item also finds a hidden root, which is how a
        // case can close "Root".
        Item(text)->SetFlag(TwTreeItemFlags::Open, false);
    }
    EXPECT_EQ(Shown(), test.shown);
    // Walking back from the last item meets every shown item in reverse, and each item's
    // display index finds it again.
    std::vector<TwTreeControlItem*> forward;
    // Both walks rely on null past the end; a walk that returned to an earlier item would never
    // finish.
    for (TwTreeControlItem* item = tree->GetFirstItem(); item; item = tree->GetNextItem(item)) {
        forward.push_back(item);
    }
    std::vector<TwTreeControlItem*> backward;
    for (TwTreeControlItem* item = tree->GetLastItem(); item; item = tree->GetPreviousItem(item)) {
        backward.push_back(item);
    }
    std::reverse(backward.begin(), backward.end());
    // Compares item pointers, not texts, so the two walks must meet the very same objects.
    EXPECT_EQ(forward, backward);
    for (std::size_t index = 0; index < forward.size(); ++index) {
        EXPECT_EQ(tree->GetItemIndex(forward[index]), static_cast<int>(index));
        EXPECT_EQ(tree->GetItemByIndex(static_cast<int>(index)), forward[index]);
    }
    // One past the last row gives null. For the empty tree this asks for index 0 and is the one
    // index lookup made.
    EXPECT_EQ(tree->GetItemByIndex(static_cast<int>(forward.size())), nullptr);
    // Counts the shown rows of the whole tree, not those that fit the page: with the root shown
    // and everything open it is 7, although a page holds 5.
    EXPECT_EQ(tree->CountVisibleRows(), static_cast<int>(forward.size()));
}

// Closing A removes its three descendants from the order, closing A2 removes A21 alone. A shown
// root adds a row at the top and, when closed, hides everything but itself.
INSTANTIATE_TEST_SUITE_P(
    Trees, TwTreeOrderTest,
    ::testing::Values(OrderCase{"A(A1,A2(A21)),B,C", false, {}, "A,A1,A2,A21,B,C"},
                      OrderCase{"A(A1,A2(A21)),B,C", true, {}, "Root,A,A1,A2,A21,B,C"},
                      OrderCase{"A(A1,A2(A21)),B,C", false, {"A"}, "A,B,C"},
                      OrderCase{"A(A1,A2(A21)),B,C", false, {"A2"}, "A,A1,A2,B,C"},
                      OrderCase{"A(A1,A2(A21)),B,C", true, {"Root"}, "Root"},
                      // A hidden root's open flag does not hide its children.
                      OrderCase{"A(A1),B", false, {"Root"}, "A,A1,B"},
                      OrderCase{"", false, {}, ""}));

TEST_F(TwTreeControlTest, EmptyHiddenRootTreeHasNothingToSelectOrScroll) {
    Realize();
    Build("");
    EXPECT_EQ(tree->GetFirstItem(), nullptr);
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->GetScrollBar()->GetMinimum(), 0);
    // The maximum is the row count less one, so zero rows give -1, below the minimum of 0.
    EXPECT_EQ(tree->GetScrollBar()->GetMaximum(), -1);
    EXPECT_FALSE(tree->GetScrollBar()->GetFlags().IsEnabled());
    for (int key : {TwVirtualKey::Down, TwVirtualKey::Up, TwVirtualKey::PageDown, TwVirtualKey::End,
                    TwVirtualKey::Home}) {
        // The keys are consumed (1) even though there is no item to move to.
        EXPECT_EQ(tree->OnEvent(Key(TwSystemEvent::KeyDown, key)), 1);
    }
    tree->GetScrollBar()->SetVisible(false);
    tree->OnEvent(Mouse(TwSystemEvent::Wheel, 5, 5));
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    // A scroll posted by mistake would be counted only after delivery, so the queue is run before
    // the check.
    RunPostedEvents();
    EXPECT_EQ(events.scrolls, 0);
}

TEST_F(TwTreeControlTest, PageModelFillsTheLastPageAndSetsTheScrollRange) {
    Realize();
    Build("I0,I1,I2,I3,I4,I5,I6,I7,I8,I9");
    EXPECT_EQ(tree->GetPageRowsValue(), 5);
    EXPECT_EQ(tree->GetTotalRows(), 10);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "I0"); // defaulted, without an event
    // End makes the last item the top row; the fill moves the view up to a full page.
    tree->OnEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::End));
    EXPECT_EQ(Text(tree->GetSelectedItem()), "I9");
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "I5");
    // Ten rows less a page of five puts the top row at index 5; position 5 plus page size 5, less
    // one, is the maximum 9.
    EXPECT_EQ(tree->GetFirstVisibleIndex(), 5);
    EXPECT_EQ(tree->GetRowsInUse(), 5);
    EXPECT_EQ(tree->GetScrollBar()->GetPosition(), 5);
    EXPECT_EQ(tree->GetScrollBar()->GetPageSize(), 5);
    EXPECT_EQ(tree->GetScrollBar()->GetMaximum(), 9);
    EXPECT_TRUE(tree->GetScrollBar()->GetFlags().IsEnabled());
    RunPostedEvents();
    // The one select event comes from End: the default selection of I0 posted nothing.
    EXPECT_EQ(events.selects, 1);
    EXPECT_EQ(events.scrolls, 1);
    // The scroll bar moves the view and leaves the selection.
    tree->GetScrollBar()->SetPosition(2, true);
    RunPostedEvents();
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "I2");
    // Rows 2 to 6 are in view now, so the selected I9 stays selected while out of sight.
    EXPECT_EQ(Text(tree->GetSelectedItem()), "I9");
}

TEST_F(TwTreeControlTest, ClientShorterThanARowLeavesThePageAsItWas) {
    // The size is set before Realize, because that is when the areas and the page are computed.
    tree->SetSizeValue({116, 10});
    Realize();
    Build("A,B,C");
    EXPECT_EQ(tree->GetPageRows(), 0);
    // Three items are built, yet the total stays 1 and the maximum 100: no whole 14-pixel row fits
    // in 10 pixels, and the page model then keeps its earlier values.
    EXPECT_EQ(tree->GetTotalRows(), 1);
    EXPECT_EQ(tree->GetScrollBar()->GetMaximum(), 100);
}

TEST_F(TwTreeControlTest, EnsureVisibleScrollsTheLeastAndOpensClosedBranches) {
    Realize();
    Build("I0,I1,I2(J0,J1),I3,I4,I5,I6,I7");
    Item("I2")->SetFlag(TwTreeItemFlags::Open, false);
    // Brings the page up to date with the closed I2 before scrolling. Eight rows are shown, so I6
    // has index 6 and reaches the bottom row with index 2 on top.
    tree->Refresh();
    tree->EnsureVisible(Item("I6"));
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "I2"); // I6 in the bottom row
    tree->EnsureVisible(Item("I0"));
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "I0");
    // Inside a closed branch: the branch opens and the item becomes the top row.
    tree->EnsureVisible(Item("J1"));
    EXPECT_TRUE(Item("I2")->IsOpen());
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "J1");
    // Near the end the fill moves the view up again.
    tree->EnsureVisible(Item("I7"));
    tree->SetFirstVisibleItem(Item("I7"));
    // With I2 open there are ten rows, so the last full page starts at index 5: I0, I1, I2, J0,
    // J1, then I3.
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "I3");
}

TEST_F(TwTreeControlTest, ClosingAroundTheSelectionSelectsTheItemAndPostsOnlyOpen) {
    Realize();
    Build("A(A1,A2(A21)),B");
    tree->SetSelectedItem(Item("A21"), false);
    tree->ToggleExpanded(Item("A"));
    EXPECT_EQ(Text(tree->GetSelectedItem()), "A");
    EXPECT_FALSE(Item("A")->IsOpen());
    RunPostedEvents();
    // Zero covers both the SetSelectedItem call with false and the move from A21 to A that closing
    // causes.
    EXPECT_EQ(events.selects, 0);
    // An assertion, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(events.opened.size(), 1u);
    EXPECT_EQ(events.opened[0], Item("A"));
    // A leaf does not toggle.
    tree->ToggleExpanded(Item("B"));
    RunPostedEvents();
    // The list was not cleared, so a size still at 1 means the leaf added nothing.
    EXPECT_EQ(events.opened.size(), 1u);
}

TEST_F(TwTreeControlTest, OpeningBringsChildrenIntoViewAndKeepsTheItem) {
    Realize();
    Build("I0,I1,I2,I3,P(C0,C1),Q(D0,D1,D2,D3,D4,D5,D6),I9");
    Item("P")->SetFlag(TwTreeItemFlags::Open, false);
    Item("Q")->SetFlag(TwTreeItemFlags::Open, false);
    tree->Refresh();
    // P sits in the bottom row: its children come into view.
    tree->ToggleExpanded(Item("P"));
    // P has index 4 and its last child C1 index 6; C1 in the bottom row puts index 2 on top.
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "I2");
    // Q has more children than rows: Q stays in the top row.
    tree->ToggleExpanded(Item("Q"));
    // Q and its seven children need eight rows. Scrolling until D6 shows would push Q out of view,
    // so the scroll stops with Q on top.
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "Q");
}

TEST_F(TwTreeControlTest, FirstVisibleItemHiddenByAClosedAncestorFallsBackToIt) {
    Realize();
    Build("A(A1,A2,A3,A4,A5,A6,A7,A8),B,C,D,E,F");
    tree->SetFirstVisibleItem(Item("A5"));
    Item("A")->SetFlag(TwTreeItemFlags::Open, false);
    tree->Refresh();
    // A5 is no longer shown, so Refresh goes up to the closed ancestor A. Six rows remain, A to F,
    // which fill the page of five and give a maximum of 5.
    EXPECT_EQ(Text(tree->GetFirstVisibleItem()), "A");
    EXPECT_EQ(tree->GetFirstVisibleIndex(), 0);
    EXPECT_EQ(tree->GetRowsInUse(), 5);
    EXPECT_EQ(tree->GetScrollBar()->GetMaximum(), 5);
}

TEST_F(TwTreeControlTest, ChildOperationsKeepLinksAndLevels) {
    // A standalone root at level 0, outside the tree control: links and levels are kept by the
    // items themselves.
    TwTreeControlItem root;
    auto make = [](const char* text) {
        auto item = std::make_unique<TwTreeControlItem>();
        item->content.SetText(TwString(text));
        return item;
    };
    // The parent takes over the unique_ptr and hands back a plain pointer, which stays usable
    // while the item lives.
    TwTreeControlItem* b1 = root.InsertChildSorted(make("b"));
    TwTreeControlItem* a = root.InsertChildSorted(make("A"));
    TwTreeControlItem* b2 = root.InsertChildSorted(make("B"));
    // Sorted ignoring case; an equal text goes before the ones already there.
    EXPECT_EQ(root.GetChild(0), a);
    EXPECT_EQ(root.GetChild(1), b2);
    EXPECT_EQ(root.GetChild(2), b1);
    EXPECT_EQ(a->GetNext(), b2);
    EXPECT_EQ(b1->GetPrevious(), b2);
    auto sub = make("sub");
    sub->AppendChild(make("deep"));
    TwTreeControlItem* moved = b1->InsertChild(0, std::move(sub));
    // The subtree was built before it was attached, so inserting has to renumber its descendants
    // too: b1 is at level 1, sub becomes 2 and deep 3.
    EXPECT_EQ(moved->GetLevel(), 2);
    EXPECT_EQ(moved->GetFirstChild()->GetLevel(), 3);
    // The caller owns the item and its subtree from here on. That keeps moved alive below it for
    // the last check.
    std::unique_ptr<TwTreeControlItem> taken = root.TakeChild(b1);
    ASSERT_NE(taken, nullptr);
    // Taking the last child has to clear the next link of its neighbour and move the parent's last
    // child back to it.
    EXPECT_EQ(b2->GetNext(), nullptr);
    EXPECT_EQ(root.GetLastChild(), b2);
    EXPECT_EQ(taken->GetParent(), nullptr);
    EXPECT_EQ(taken->GetLevel(), 0);
    EXPECT_EQ(root.TakeChild(moved), nullptr); // not a direct child
}

TEST_F(TwTreeControlTest, FindChildByTextIgnoresCaseAndEmptyTexts) {
    Realize();
    TwTreeControlItem* root = Build("Alpha,beta,Beta,");
    EXPECT_EQ(tree->FindChildByText(root, TwString("ALPHA")), 0);
    // Both beta and Beta match; the lower index wins.
    EXPECT_EQ(tree->FindChildByText(root, TwString("BETA")), 1);
    EXPECT_EQ(tree->FindChildByText(root, TwString("gamma")), -1);
    EXPECT_EQ(tree->FindChildByText(root, TwString("")), -1);
}

// One removal: the item removed, the selection before it, the items closed first and the text of
// the selection expected afterwards.
struct RemoveCase {
    const char* removed;
    const char* selectedBefore;
    std::vector<const char*> closed;
    const char* selectedAfter;
};

class TwTreeRemoveTest : public TwTreeControlTest,
                         public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(TwTreeRemoveTest, SelectionMovesToTheRowAbove) {
    const RemoveCase& test = GetParam();
    Realize();
    Build("A(A1,A2(A21,A22)),B(B1),C");
    for (const char* text : test.closed) {
        Item(text)->SetFlag(TwTreeItemFlags::Open, false);
    }
    tree->Refresh();
    // Selected with false, so that no select event of the setup is mixed into the count below.
    tree->SetSelectedItem(Item(test.selectedBefore), false);
    tree->RemoveItem(Item(test.removed), true);
    EXPECT_EQ(Find(test.removed), nullptr);
    EXPECT_EQ(Text(tree->GetSelectedItem()), test.selectedAfter);
    RunPostedEvents();
    // Converting one side to std::string makes this a comparison of texts; two plain char pointers
    // would be compared by address. An unchanged selection must post nothing, a moved one exactly
    // one event.
    EXPECT_EQ(events.selects, test.selectedBefore == std::string(test.selectedAfter) ? 0 : 1);
}

// With all items open the rows are A, A1, A2, A21, A22, B, B1, C, so A22 is the row above B.
// Selecting B1 and removing B shows that a selection anywhere inside the removed subtree moves.
INSTANTIATE_TEST_SUITE_P(
    Items, TwTreeRemoveTest,
    ::testing::Values(
        // The previous sibling's last shown descendant.
        RemoveCase{"B", "B", {}, "A22"}, RemoveCase{"B", "B1", {}, "A22"},
        // A closed previous sibling is the row above itself.
        RemoveCase{"B", "B", {"A"}, "A"},
        // The first child: its parent.
        RemoveCase{"A1", "A1", {}, "A"},
        // A selection outside the subtree stays.
        RemoveCase{"B", "C", {}, "C"},
        // The first top-level item: the hidden root is never selected; the first item is.
        RemoveCase{"A", "A21", {}, "B"}));

TEST_F(TwTreeControlTest, RemovingTheRootClearsTheTree) {
    Realize();
    Build("A,B");
    tree->SetFirstVisibleItem(Item("B"));
    tree->RemoveItem(tree->GetRootItem(), true);
    EXPECT_EQ(tree->GetRootItem(), nullptr);
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    // The top row must be reset together with the root, so that the view keeps no pointer to a
    // removed item.
    EXPECT_EQ(tree->GetFirstVisibleItem(), nullptr);
    RunPostedEvents();
    // Losing the selection is a change too and posts one event.
    EXPECT_EQ(events.selects, 1);
}

// Runs without Realize: a path needs the parent links and the texts, not the page. The root's own
// text is left out even while the root is shown.
TEST_F(TwTreeControlTest, ItemPathsJoinTheTextsBelowTheRoot) {
    Build("A(A1(A11)),B", true);
    EXPECT_EQ(tree->GetItemPath(Item("A11")), TwString("A/A1/A11"));
    EXPECT_EQ(tree->GetItemPath(Item("A")), TwString("A"));
    EXPECT_EQ(tree->GetItemPath(tree->GetRootItem()), TwString());
    EXPECT_EQ(tree->GetItemPath(nullptr), TwString());
}

} // namespace
