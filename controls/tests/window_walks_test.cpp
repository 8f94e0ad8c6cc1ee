// Top windows on the off-screen window system: placement on the work areas of several monitors,
// border drags, the caption buttons and the close request with owned and modal windows, the
// walks for the tab order and the blocking modal window, the owner and kind handed to the native
// windows, and the draw callbacks of the painting walk.
#include "controls/core/top_window.h"
#include "controls/tests/control_test_peer.h"

#include "controls/tests/top_window_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs an action from a posted event, as a click handler does inside a modal run.
class PostedAction : public TwEventTarget {
public:
    // The object handles its own event: Post queues a click, and the processor later calls
    // OnClick, which runs the action. It has to outlive the queued event, which the tests ensure
    // by keeping it on the stack around the modal run.
    explicit PostedAction(std::function<void()> action) : action(std::move(action)) {
        click.AddHandler(this, &PostedAction::OnClick);
    }
    // Returns before the action has run. Tests call it ahead of ShowModal, which blocks, so that
    // the action runs from inside the modal loop.
    void Post(TwEventProcessor* processor) { click.Post(processor, TwOnClickParams{}); }
    void OnClick(const TwOnClickParams&) { action(); }

    std::function<void()> action;
    TwOnClick click;
};

// A window that stores no state (the fixture's data folder stays empty).
class PlainWindow : public TwWindow {
public:
    PlainWindow(TwControl* owner, const char* name) : TwWindow(owner, name, name) {
        GetFlags().SetAutoSaveState(false);
    }
    TwNativeWindow::Handle Handle() { return GetNativeWindow()->GetNativeHandle(); }
    TwRect NativeRect() { return GetNativeWindow()->GetRect(); }
};

// Counts the draw callbacks of controls.
class DrawCounter : public TwEventTarget {
public:
    // Keeps the senders in the order of the calls, so a test can check the sequence as well as who
    // was drawn.
    void OnDrawn(const TwOnNotifyParams& params) { drawn.push_back(params.sender); }
    std::vector<TwObject*> drawn;
};

// The tests work on two objects of the base fixture: "offscreen", the window system that supplies
// monitors and native windows, and "windows", the event processor that posted actions go to.
class TwWindowWalksTest : public TopWindowFixture {
protected:
    // Monitor A of 1920 x 1080 with a panel at its bottom, B to its right.
    void UseTwoMonitors() {
        // Corners are inclusive. The second rectangle is the work area: on A it ends at row 1039
        // and leaves the bottom 40 rows to the panel, on B it is the whole monitor.
        offscreen->SetMonitors({TwMonitor{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, true},
                                TwMonitor{{1920, 0, 3199, 1023}, {1920, 0, 3199, 1023}, false}});
    }
};

TEST_F(TwWindowWalksTest, CentringUsesTheEffectiveSizeOnTheOwnersMonitor) {
    UseTwoMonitors();
    PlainWindow window(nullptr, "Window");
    window.SetSizeValue({300, 200});
    window.CenterOnWorkArea();
    // Integer halves: 1919 / 2 - 300 / 2 = 959 - 150 = 809, and 1039 / 2 - 200 / 2 = 519 - 100 =
    // 419.
    EXPECT_EQ(window.NativeRect().left, 809);
    EXPECT_EQ(window.NativeRect().top, 419);

    // Collapsed to its caption, on the owner's monitor B.
    PlainWindow owner(nullptr, "Owner");
    owner.SetSizeValue({100, 100});
    owner.SetWindowRect({2000, 100, 2099, 199});
    owner.ReadWindowRect(true);
    window.SetOwner(&owner);
    // The width 0 leaves the normal width in force, so the effective size is 300 x 20. The
    // expected offsets are therefore 150 and 10, which gives the position (2409, 501).
    window.SetCollapsedSize({0, 20});
    window.GetFlags().SetCollapsed(true);
    window.CenterOnWorkArea();
    EXPECT_EQ(window.NativeRect().left, (1920 + 3199) / 2 - 150);
    EXPECT_EQ(window.NativeRect().top, 1023 / 2 - 10);
}

TEST_F(TwWindowWalksTest, PopupsShiftIntoTheWorkAreaAtThePointAndNeverFlip) {
    UseTwoMonitors();
    struct Case {
        const char* what;
        TwPoint point;
        TwPoint size;
        TwPoint placed;
    };
    // Placement moves the popup back just as far as it sticks out: at x 1800 with width 200 the
    // left becomes 1919 - 200 + 1 = 1720, where flipping to the other side of the point would give
    // 1600. If the popup is larger than the area, the left and top edges win, hence (0, 0).
    const Case cases[] = {
        {"fits", {100, 100}, {200, 150}, {100, 100}},
        {"over the right edge", {1800, 100}, {200, 150}, {1720, 100}},
        {"over the panel", {100, 1000}, {200, 150}, {100, 890}},
        {"over both", {1900, 1030}, {200, 150}, {1720, 890}},
        {"wider and taller than the area", {500, 300}, {2000, 1100}, {0, 0}},
        {"on the second monitor", {3100, 1000}, {200, 150}, {3000, 874}},
        {"off the screen: the nearest monitor", {-50, 10}, {200, 150}, {0, 10}},
    };
    PlainWindow popup(nullptr, "Popup");
    for (const Case& tested : cases) {
        // The size has to be set before the placement, which depends on it; the same popup serves
        // all cases.
        popup.SetSizeValue(tested.size);
        popup.SetPositionInWorkArea(tested.point);
        EXPECT_EQ(popup.NativeRect().left, tested.placed.x) << tested.what;
        EXPECT_EQ(popup.NativeRect().top, tested.placed.y) << tested.what;
        // The control's own position must agree with the native window after the shift.
        EXPECT_EQ(popup.GetPositionValue(), tested.placed) << tested.what;
    }
}

TEST_F(TwWindowWalksTest, BorderDragsKeepTheFixedEdgeAndTheFixedDirection) {
    PlainWindow window(nullptr, "Window");
    window.SetWindowRect({100, 100, 499, 399});
    window.ReadWindowRect(true);
    window.SetMinimalSize({200, 150});

    // The left edge dragged right past the minimal width stops there; the right edge stays.
    // (The off-screen system does not resize live: the rectangle is applied at the end.)
    window.BeginWindowResize(0, 50, TwControl::ResizeEdgeLeft);
    EXPECT_TRUE(TwControlTestPeer::ContinueWindowDrag(window, 100, 50));
    // The drag rectangle holds left, top, width and height, not corners: 100 pixels to the right
    // give left 200 and width 300, which keeps the right edge at 499.
    EXPECT_EQ(window.GetWindowState().GetDragRect(), (TwRect{200, 100, 300, 300}));
    // The pointer asks for a width of 400 - 350 = 50. The minimum of 200 holds, so the left edge
    // stops at 499 - 200 + 1 = 300.
    EXPECT_TRUE(TwControlTestPeer::ContinueWindowDrag(window, 350, 50));
    EXPECT_TRUE(TwControlTestPeer::EndWindowDrag(window, 350, 50));
    EXPECT_EQ(window.NativeRect(), (TwRect{300, 100, 499, 399}));
    EXPECT_FALSE(TwControlTestPeer::EndWindowDrag(window, 0, 0)) << "no drag runs any more";
    EXPECT_FALSE(TwControlTestPeer::ContinueWindowDrag(window, 0, 0));

    // Not resizable across: a drag of the bottom-right corner changes the height only, though
    // the minimal width is smaller.
    window.SetWindowRect({100, 100, 499, 399});
    // Puts the 400 x 300 window back, so the second drag does not start from the result of the
    // first.
    window.ReadWindowRect(true);
    window.GetFlags().SetResizableX(false);
    window.BeginWindowResize(399, 299, TwControl::ResizeEdgeRight | TwControl::ResizeEdgeBottom);
    EXPECT_TRUE(TwControlTestPeer::ContinueWindowDrag(window, 600, 250));
    EXPECT_TRUE(TwControlTestPeer::EndWindowDrag(window, 600, 250));
    // The pointer's y of 250 becomes the height, rows 100 to 349, while the width stays 400
    // although the pointer went past the right edge.
    EXPECT_EQ(window.NativeRect(), (TwRect{100, 100, 499, 349}));
}

TEST_F(TwWindowWalksTest, MaximizeRestoreAndCollapseButtonsToggle) {
    PlainWindow window(nullptr, "Window");
    window.SetWindowRect({100, 100, 399, 299});
    window.ReadWindowRect(true);
    // One handler works both ways: the first call fills the work area, the second goes back to the
    // earlier rectangle, which therefore has to survive the maximising.
    window.OnMaximizeButton();
    EXPECT_TRUE(window.IsWindowMaximized());
    EXPECT_EQ(window.NativeRect(), offscreen->GetWorkArea());
    window.OnMaximizeButton();
    EXPECT_FALSE(window.IsWindowMaximized());
    EXPECT_EQ(window.NativeRect(), (TwRect{100, 100, 399, 299}));

    window.GetFlags().SetCollapsable(true);
    window.OnCollapseButton();
    EXPECT_TRUE(window.GetFlags().IsCollapsed());
    window.OnCollapseButton();
    EXPECT_FALSE(window.GetFlags().IsCollapsed());
}

TEST_F(TwWindowWalksTest, MinimizingAModalDialogMinimizesItsOwnerUnlessEmbedded) {
    PlainWindow owner(nullptr, "Owner");
    PlainWindow dialog(nullptr, "Dialog");
    owner.ShowWindow();
    // Show puts the dialog above its owner as a modal window but, unlike ShowModal, returns at
    // once, so the test can go on without an event loop.
    dialog.Show(&owner);
    EXPECT_TRUE(dialog.Minimize());
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_FALSE(owner.IsWindowVisible());

    // The dialog is not shown again by a call of its own, yet it has to be visible at the end: it
    // comes back with its owner.
    owner.ShowWindow();
    owner.EmbedInHostWindow(77);
    // With an embedded owner the request is refused as a whole; neither window may disappear.
    EXPECT_FALSE(dialog.Minimize());
    EXPECT_TRUE(owner.IsWindowVisible());
    EXPECT_TRUE(dialog.IsWindowVisible());
}

TEST_F(TwWindowWalksTest, CloseButtonEndsTheOwnedModalDialogWithCancelThenCloses) {
    PlainWindow owner(nullptr, "Owner");
    PlainWindow dialog(nullptr, "Dialog");
    owner.ShowWindow();
    PostedAction close([&] { owner.OnCloseButton(); });
    close.Post(windows.get());
    // Blocks until the posted action presses the owner's close button. That ends the dialog's run
    // with the result 2 and then closes the owner.
    EXPECT_EQ(dialog.ShowModal(&owner), 2);
    // Both the native window and the control's own flag have to report the close.
    EXPECT_FALSE(owner.IsWindowVisible());
    EXPECT_FALSE(owner.GetFlags().IsShown());
}

TEST_F(TwWindowWalksTest, ClosingTheOwnerEndsTheRunOfItsModalDialog) {
    PlainWindow owner(nullptr, "Owner");
    PlainWindow dialog(nullptr, "Dialog");
    owner.ShowWindow();
    PostedAction close([&] { owner.Close(); });
    // Ends a run that the close left going, so that a fault fails instead of hanging.
    PostedAction rescue([&] { dialog.EndModal(-1); });
    close.Post(windows.get());
    // Posted second, so it runs after the close. If the run were still going, its result -1 would
    // fail the check for 2.
    rescue.Post(windows.get());
    EXPECT_EQ(dialog.ShowModal(&owner), 2);
    EXPECT_FALSE(owner.IsWindowVisible());
}

TEST_F(TwWindowWalksTest, ACloseThatIsNotConfirmedLeavesBothOpen) {
    const auto refuse = [](TwControl&, const TwString&) { return false; };
    // The question is shared by all windows, so the earlier one is kept and put back at the end;
    // otherwise later tests would run with closing refused.
    const TwControl::CloseQuestion before = TwControl::SetCloseQuestion(refuse);
    PlainWindow owner(nullptr, "Owner");
    PlainWindow dialog(nullptr, "Dialog");
    owner.GetFlags().SetConfirmClose(true);
    owner.ShowWindow();
    bool dialogOpen = false;
    PostedAction close([&] {
        owner.OnCloseButton();
        // Has to be read inside the modal run, as the dialog is gone once ShowModal has returned.
        dialogOpen = dialog.IsWindowVisible();
        // Ends the run with 1, which differs from the 2 of a cancelled dialog, so the result shows
        // that the refused close did not end it.
        dialog.EndModal(1);
    });
    close.Post(windows.get());
    EXPECT_EQ(dialog.ShowModal(&owner), 1);
    EXPECT_TRUE(dialogOpen);
    EXPECT_TRUE(owner.IsWindowVisible());
    TwControl::SetCloseQuestion(before);
}

TEST_F(TwWindowWalksTest, TheSystemsCloseRequestWaitsForTheModalWindowAbove) {
    PlainWindow owner(nullptr, "Owner");
    PlainWindow dialog(nullptr, "Dialog");
    owner.ShowWindow();
    bool ownerStayed = false;
    PostedAction requestOwner([&] {
        // Calls the client's handler directly, so the outcome can be read on the next line, while
        // the dialog is still up.
        TwTopWindow::Find(owner)->GetClient().OnCloseRequest();
        ownerStayed = owner.IsWindowVisible() && dialog.IsWindowVisible();
        // The same request to the topmost window is accepted and ends the modal run with 2.
        offscreen->SendCloseRequest(dialog.Handle());
    });
    requestOwner.Post(windows.get());
    EXPECT_EQ(dialog.ShowModal(&owner), 2);
    EXPECT_TRUE(ownerStayed) << "refused while the dialog is shown";

    offscreen->SendCloseRequest(owner.Handle());
    // No modal loop is running any more, so the test has to process the events itself.
    offscreen->ProcessEvents();
    EXPECT_FALSE(owner.IsWindowVisible()) << "with the dialog gone the owner closes";
}

TEST_F(TwWindowWalksTest, TheTopModalWindowIsFoundThroughOwnedWindows) {
    PlainWindow window(nullptr, "Window");
    PlainWindow tool(&window, "Tool");
    PlainWindow a(nullptr, "A");
    PlainWindow b(nullptr, "B");
    window.ShowWindow();
    tool.ShowWindow(); // owned, not modal: searched below it
    EXPECT_EQ(window.FindTopModalWindow(), nullptr);
    // Builds the chain window, tool, a, b, where tool is merely owned and the last two are modal.
    // FindShownModalWindow stops at the first modal window, a; FindTopModalWindow goes on to b.
    a.Show(&tool);
    b.Show(&a);
    EXPECT_EQ(window.FindShownModalWindow(), &a);
    EXPECT_EQ(window.FindTopModalWindow(), &b);
    EXPECT_EQ(tool.FindActivationWindow(), &b) << "up to the window, then the top modal";
    EXPECT_EQ(a.FindActivationWindow(), &b);
    EXPECT_FALSE(window.IsNotBlockedByModal());
    // A modal window can be blocked itself: a has b above it, and b alone is free.
    EXPECT_FALSE(a.IsNotBlockedByModal());
    EXPECT_TRUE(b.IsNotBlockedByModal());
    b.EndModal(1);
    // Once b has ended, the search gives a again, so the answer has to follow the windows that are
    // open now.
    EXPECT_EQ(window.FindTopModalWindow(), &a);
}

TEST_F(TwWindowWalksTest, TabStopsSkipWhatCannotTakeTheFocusAndComeBackToTheControl) {
    PlainWindow window(nullptr, "Window");
    auto* only = new TwControl(&window, "Only");
    auto* disabled = new TwControl(&window, "Disabled");
    auto* hidden = new TwControl(&window, "Hidden");
    auto* transparent = new TwControl(&window, "Transparent");
    // All four get the same tab stop flag and size, so a control that is skipped is skipped for
    // the one flag changed below.
    for (TwControl* control : {only, disabled, hidden, transparent}) {
        control->GetFlags().SetTabStop(true);
        control->SetSizeValue({10, 10});
    }
    disabled->GetFlags().SetEnabled(false);
    hidden->GetFlags().SetVisible(false);
    transparent->GetFlags().SetTakesMouseInput(false);
    window.BuildTabOrder();
    // Before the window is first shown, a hidden tab stop still counts.
    EXPECT_EQ(only->NextTabStop(), hidden);
    // Two stops remain, so next and previous meet at the same control.
    EXPECT_EQ(only->PreviousTabStop(), hidden);

    window.ShowWindow();
    // With one stop left the walk goes full circle and returns the starting control, not null.
    EXPECT_EQ(only->NextTabStop(), only);
    EXPECT_EQ(only->PreviousTabStop(), only);
    only->FocusNext();
    EXPECT_EQ(window.GetWindowState().GetFocusedControl(), only);
}

TEST_F(TwWindowWalksTest, OwnerAndKindReachTheNativeWindowOnlyOnAChange) {
    PlainWindow owner(nullptr, "Owner");
    PlainWindow other(nullptr, "Other");
    PlainWindow menu(&owner, "Menu");
    EXPECT_EQ(offscreen->GetOwnerWindow(menu.Handle()), owner.Handle());
    // The new owner is a child control, which has no native window to hand over; the native owner
    // becomes that of the window containing it.
    menu.SetOwner(new TwControl(&other, "Child"));
    EXPECT_EQ(offscreen->GetOwnerWindow(menu.Handle()), other.Handle());
    menu.SetOwner(nullptr);
    // Without an owner the native handle is 0.
    EXPECT_EQ(offscreen->GetOwnerWindow(menu.Handle()), 0u);
    menu.SetWindowKind(TwWindowKind::PopupMenu);
    EXPECT_EQ(offscreen->GetWindowKind(menu.Handle()), TwWindowKind::PopupMenu);
}

TEST_F(TwWindowWalksTest, DrawCallbacksFollowTheChildrenAndSkipHiddenSubtrees) {
    PlainWindow window(nullptr, "Window");
    window.SetSizeValue({100, 100});
    auto* shown = new TwControl(&window, "Shown");
    auto* hidden = new TwControl(&window, "Hidden");
    auto* inside = new TwControl(hidden, "Inside");
    for (TwControl* control : {shown, hidden, inside}) {
        control->SetSizeValue({20, 20});
    }
    DrawCounter counter;
    // The cast gives the list one element type, since the window is a PlainWindow and the others
    // are TwControl pointers.
    for (TwControl* control : {static_cast<TwControl*>(&window), shown, hidden, inside}) {
        TwControlTestPeer::GetDrawCallbacks(*control).AddHandler(&counter, &DrawCounter::OnDrawn);
    }
    window.ShowWindow();
    // Hidden after the window is shown; "Inside" keeps its own visible flag and is even marked
    // dirty, so what keeps it from being drawn is its hidden parent.
    hidden->SetVisible(false);
    inside->MarkAllDirty();
    // Drops the callbacks from showing the window, so the check sees just the PaintWindow call
    // that follows.
    counter.drawn.clear();
    window.PaintWindow();
    // The window comes last: a parent's callback runs after those of its children.
    EXPECT_EQ(counter.drawn, (std::vector<TwObject*>{shown, &window}));
}

} // namespace
