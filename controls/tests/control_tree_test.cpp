// The control tree: names, full names, the tab ring, deleting children, the GUI-thread check.
#include "controls/core/control.h"
#include "controls/core/top_window.h"

#include "controls/core/layout.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/control_test_peer.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

namespace {

using TwControlTreeTest = TwControlTest;

// An empty name makes the constructor hand out the next counter value as the name, while a given
// name takes none. If first is called 7, second is 8 and third is 9, although Named was made
// between them.
TEST_F(TwControlTreeTest, UnnamedControlsTakeConsecutiveCounterValues) {
    TwControl window(nullptr, "W");
    auto* first = new TwControl(&window, "");
    auto* named = new TwControl(&window, "Named");
    auto* second = new TwControl(&window, "");
    auto* third = new TwControl(&window, "");
    // The starting number is read instead of assumed, since controls made earlier may already have
    // moved the counter. std::stoi throws when the name does not begin with a number, which fails
    // the test as well.
    const int base = std::stoi(Utf8(first->GetName()));
    EXPECT_EQ(second->GetName(), TwString::FromChars(std::to_string(base + 1).c_str()));
    EXPECT_EQ(third->GetName(), TwString::FromChars(std::to_string(base + 2).c_str()));
    EXPECT_EQ(named->GetName(), TwString("Named"));
}

struct FullNameCase {
    const char* description;
    // Longest part kept of each name: -1 keeps names whole, 3 turns Editor, Band1 and Gain into
    // Edi, Ban and Gai, and 0 leaves nothing.
    int cutLength;
    const char* expected;
};

class TwFullNameTest : public TwControlTest, public ::testing::WithParamInterface<FullNameCase> {};

TEST_P(TwFullNameTest, JoinsNamesFromTheTopWindowDown) {
    TwControl window(nullptr, "Editor");
    auto* band = new TwControl(&window, "Band1");
    auto* gain = new TwControl(band, "Gain");
    EXPECT_EQ(gain->GetFullName(GetParam().cutLength), TwString(GetParam().expected));
}

// With a cut of 0 the result is an empty string and not two lone underscores, so a name that is
// cut to nothing brings no separator either.
INSTANTIATE_TEST_SUITE_P(Cuts, TwFullNameTest,
                         ::testing::Values(FullNameCase{"whole", -1, "Editor_Band1_Gain"},
                                           FullNameCase{"cut to three", 3, "Edi_Ban_Gai"},
                                           FullNameCase{"cut to one", 1, "E_B_G"},
                                           FullNameCase{"cut to nothing", 0, ""}));

TEST_F(TwControlTreeTest, EmptyNamesAreSkippedInTheFullName) {
    TwControl window(nullptr, "W");
    auto* panel = new TwControl(&window, "P");
    auto* control = new TwControl(panel, "C");
    auto* child = new TwControl(control, "");
    // The name has to be emptied after construction, because an empty constructor argument would
    // have given the child a counter value.
    child->SetName(TwString());
    EXPECT_EQ(control->GetFullName(1), TwString("W_P_C"));
    EXPECT_EQ(child->GetFullName(), TwString("W_P_C"));
}

TEST_F(TwControlTreeTest, TabRingLinksTheSubtreeInPreOrderAndCloses) {
    TwControl window(nullptr, "W");
    auto* a = new TwControl(&window, "A");
    auto* a1 = new TwControl(a, "A1");
    auto* b = new TwControl(&window, "B");
    window.BuildTabOrder();
    const std::vector<TwControl*> forward{a, a1, b, &window};
    TwControl* at = &window;
    for (TwControl* expected : forward) {
        EXPECT_EQ(TwControlTestPeer::GetNextTabStop(*at), expected)
            << "after " << Utf8(at->GetName());
        // The way back is asked of the expected control and not of the one the ring returned, so a
        // wrong or null link is reported without being followed.
        EXPECT_EQ(TwControlTestPeer::GetPreviousTabStop(*expected), at);
        at = expected;
    }
}

// A change to the tree after the ring is built; the window's ring must close around what
// left it, and the tree must then delete from the top with no link to a freed control.
struct TabRingChangeCase {
    const char* description;
    void (*change)(TwControl& window);
    const char* ring; // the window's ring afterwards, from the window on
};

TwControl& Child(TwControl& parent, std::size_t index) {
    return *parent.GetChildren().at(index);
}

class TwTabRingChangeTest : public TwControlTest,
                            public ::testing::WithParamInterface<TabRingChangeCase> {};

TEST_P(TwTabRingChangeTest, RingStaysClosedAndTheTreeDeletesFromTheTop) {
    // Before the change the ring reads W A A1 A2 P P1 B. Child 0 of the window is A, child 1 is P
    // and child 2 is B, which the cases rely on.
    auto window = std::make_unique<TwControl>(nullptr, "W");
    auto* a = new TwControl(window.get(), "A");
    new TwControl(a, "A1");
    new TwControl(a, "A2");
    auto* p = new TwControl(window.get(), "P");
    new TwControl(p, "P1");
    new TwControl(window.get(), "B");
    window->BuildTabOrder();
    GetParam().change(*window);

    std::string ring;
    TwControl* at = window.get();
    // The full ring has seven controls. The limit of 16 steps ends the walk when a broken ring
    // circles without meeting the window again, and the string comparison then fails.
    for (int step = 0; step < 16; ++step) {
        ring += Utf8(at->GetName());
        TwControl* next = TwControlTestPeer::GetNextTabStop(*at);
        ASSERT_NE(next, nullptr) << ring;
        EXPECT_EQ(TwControlTestPeer::GetPreviousTabStop(*next), at) << ring;
        if (next == window.get()) {
            break;
        }
        ring += " ";
        at = next;
    }
    EXPECT_EQ(ring, GetParam().ring);
    window.reset();
}

// DeleteChildren takes the control it is called on out of the window's ring too: emptying A leads
// from W straight to P, while deleting A2 directly leaves A and A1 linked. BuildTabOrder on P
// gives P and P1 a ring of their own, so the window's ring goes from A2 to B.
INSTANTIATE_TEST_SUITE_P(
    Changes, TwTabRingChangeTest,
    ::testing::Values(
        TabRingChangeCase{"a subtree emptied", [](TwControl& w) { Child(w, 0).DeleteChildren(0); },
                          "W P P1 B"},
        TabRingChangeCase{"children deleted from an index",
                          [](TwControl& w) { Child(w, 0).DeleteChildren(1); }, "W A1 P P1 B"},
        TabRingChangeCase{"a grandchild deleted",
                          [](TwControl& w) { delete &Child(Child(w, 0), 1); }, "W A A1 P P1 B"},
        TabRingChangeCase{"a subtree given its own ring",
                          [](TwControl& w) { Child(w, 1).BuildTabOrder(); }, "W A A1 A2 B"}),
    [](const ::testing::TestParamInfo<TabRingChangeCase>& info) {
        // Names of parameterized tests may hold only letters, digits and underscores, so the
        // spaces are replaced: "a subtree emptied" becomes a_subtree_emptied.
        std::string name = info.param.description;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(TwControlTreeTest, DeleteChildrenFromAnIndexKeepsMarkedChildren) {
    TwControl window(nullptr, "W");
    std::vector<TwControl*> made;
    for (const char* name : {"0", "1", "2", "3", "4"}) {
        made.push_back(new TwControl(&window, name));
    }
    made[3]->GetFlags().SetKeepOnRebuild(true);
    // Children 2, 3 and 4 are up for deletion and the marked one survives, moving up to index 2.
    // The result is false here, where a child from the index on remains, and true in the focus
    // test below, where none does.
    EXPECT_FALSE(window.DeleteChildren(2));
    EXPECT_EQ(window.GetChildren(), (std::vector<TwControl*>{made[0], made[1], made[3]}));
}

TEST_F(TwControlTreeTest, DeletingTheFocusedControlClearsTheWindowFocus) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({100, 100});
    auto* panel = new TwTestControl(&window, "P", {0, 0, 49, 49});
    auto* edit = new TwTestControl(panel, "E", {0, 0, 9, 9});
    MakeWindow(window);
    edit->SetFocus();
    // Checked first, as the null expected after the deletion would prove nothing if the focus had
    // never been set.
    ASSERT_EQ(window.GetWindowState().GetFocusedControl(), edit);
    EXPECT_TRUE(window.DeleteChildren(0));
    EXPECT_EQ(window.GetWindowState().GetFocusedControl(), nullptr);
    EXPECT_TRUE(window.GetChildren().empty());
}

TEST_F(TwControlTreeTest, AChildDeletedDirectlyLeavesItsParentAndItsLinks) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({100, 100});
    auto* a = new TwTestControl(&window, "A", {0, 0, 9, 9});
    auto* b = new TwTestControl(&window, "B", {20, 0, 29, 9});
    MakeWindow(window);
    window.BuildTabOrder();
    a->SetFocus();
    window.SetClientControl(a);
    // The window refers to this control in its child list, its focus, its focus child, its client
    // control and the tab ring. The destructor has to undo each of them, or the window would keep
    // a pointer to freed memory.
    delete a;
    EXPECT_EQ(window.GetChildren(), std::vector<TwControl*>{b});
    EXPECT_EQ(window.GetWindowState().GetFocusedControl(), nullptr);
    EXPECT_EQ(TwControlTestPeer::GetFocusChild(window), nullptr);
    EXPECT_EQ(window.GetClientControl(), nullptr);
    EXPECT_EQ(TwControlTestPeer::GetNextTabStop(window), b);
    EXPECT_EQ(TwControlTestPeer::GetNextTabStop(*b), &window);
}

TEST_F(TwControlTreeTest, DestroyingATopWindowUnlinksItsOwnedWindows) {
    // Held by pointer so that it can be destroyed while the two owned windows still live; as a
    // plain local declared first it would go last.
    auto window = std::make_unique<TwControl>(nullptr, "W");
    TwControl first(nullptr, "Owned1");
    TwControl second(nullptr, "Owned2");
    for (TwControl* owned : {&first, &second}) {
        owned->SetOwner(window.get());
    }
    window.reset();
    EXPECT_EQ(first.GetWindowState().GetOwnerWindow(), nullptr);
    EXPECT_EQ(second.GetWindowState().GetOwnerWindow(), nullptr);
}

TEST_F(TwControlTreeTest, DestroyingAnOwnedWindowLeavesItsOwnersList) {
    TwControl window(nullptr, "W");
    {
        TwControl owned(nullptr, "Owned");
        owned.SetOwner(&window);
    }
    EXPECT_TRUE(window.GetWindowState().GetOwnedWindows().empty());
}

// A layout that lets its owner grow in the given directions.
class TwAdaptingLayout : public TwLayout {
public:
    TwAdaptingLayout(TwControl* owner, std::uint8_t flags) : TwLayout(owner), flags(flags) {}
    std::uint8_t GetAdaptFlags() override { return flags; }

private:
    std::uint8_t flags;
};

TEST_F(TwControlTreeTest, StretchFlagsJoinTheClientControlAndTheLayouts) {
    TwControl window(nullptr, "W");
    auto* client = new TwControl(&window, "Client");
    window.SetClientControl(client);
    new TwAdaptingLayout(client, TwLayout::AdaptY);
    new TwAdaptingLayout(&window, TwLayout::AdaptX);
    // The client's layout adds the Y direction and the window's own adds X, so the flags are
    // joined. Once the client is hidden its share is left out and X remains.
    EXPECT_EQ(window.GetStretchFlags(), TwLayout::AdaptX | TwLayout::AdaptY);
    client->GetFlags().SetVisible(false);
    EXPECT_EQ(window.GetStretchFlags(), TwLayout::AdaptX);
}

TEST_F(TwControlTreeTest, AClientStretchingBothWaysAnswersWhateverTheLayouts) {
    TwControl window(nullptr, "W");
    auto* client = new TwControl(&window, "Client");
    window.SetClientControl(client);
    new TwAdaptingLayout(client, TwLayout::AdaptX | TwLayout::AdaptY);
    new TwAdaptingLayout(&window, 0);
    EXPECT_EQ(window.GetStretchFlags(), 3);
}

TEST_F(TwControlTreeTest, ALayoutsControlsLeaveItWhenDestroyed) {
    TwControl window(nullptr, "W");
    auto* layout = new TwLayout(&window);
    auto* child = new TwControl(&window, "C");
    layout->AddControl(child);
    EXPECT_TRUE(child->GetFlags().IsLayoutPlaced());
    EXPECT_EQ(child->GetOwnerLayout(), layout);
    // The child goes before the layout, so it has to leave the layout's list by itself; otherwise
    // ClearLayouts would work on a list with a dangling pointer.
    delete child;
    EXPECT_TRUE(layout->GetControls().empty());
    window.ClearLayouts();
    EXPECT_TRUE(window.GetLayouts().empty());
}

TEST_F(TwControlTreeTest, HelpButtonStaysOnlyWithHelpSomewhere) {
    TwControl window(nullptr, "W");
    auto* child = new TwControl(&window, "C");
    // Puts each input back to a known state, lets the case change what it needs and only then
    // updates the button, so no case depends on the one before. The mask starts at 15, which
    // includes the 8, so the result tells whether UpdateHelpButton left that bit or cleared it.
    const auto helpBitAfter = [&](auto prepare) {
        window.SetCaptionButtonMask(15);
        TwControlTestPeer::SetHelpValue(window, TwString());
        window.GetFlags().SetDocumented(false);
        TwControlTestPeer::SetHelpValue(*child, TwString());
        child->GetFlags().SetVisible(true);
        prepare();
        window.UpdateHelpButton();
        return (window.GetCaptionButtonMask() & 8) != 0;
    };
    EXPECT_FALSE(helpBitAfter([] {}));
    EXPECT_TRUE(helpBitAfter([&] { TwControlTestPeer::SetHelpValue(window, "about"); }));
    EXPECT_TRUE(helpBitAfter([&] { TwControlTestPeer::SetHelpValue(*child, "child"); }));
    EXPECT_FALSE(helpBitAfter([&] {
        TwControlTestPeer::SetHelpValue(*child, "child");
        child->GetFlags().SetVisible(false);
    }));
    // For a window flagged as documented, the child's help alone does not keep the button.
    EXPECT_FALSE(helpBitAfter([&] {
        TwControlTestPeer::SetHelpValue(*child, "child");
        window.GetFlags().SetDocumented(true);
    }));
}

TEST_F(TwControlTreeTest, PlasticSizeOfTheBaseThrows) {
    TwControl control(nullptr, "C");
    EXPECT_THROW(control.ComputePlasticSize(0, 100), TwException);
}

#ifndef NDEBUG
TEST_F(TwControlTreeTest, OnlyTheGuiThreadEntersAWindowsTree) {
    // The fixture runs threads (the GUI object's): the death test re-runs the program instead
    // of forking it, which could deadlock on a lock another thread held at the fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TwControl window(nullptr, "W");
    window.SetSizeValue({10, 10});
    MakeWindow(window);
    window.Invalidate(); // this thread enters the tree first: it is the GUI thread
    // The body runs in a child process that, in this style, repeats the test from its start up to
    // here; the parent's window is not touched. The text is matched against what the dying process
    // wrote to stderr, so another kind of crash fails the test.
    EXPECT_DEATH(
        {
            std::thread other([&] { window.Invalidate(); });
            TwJoin(other);
        },
        "GUI thread");
}
#endif

} // namespace
