// Control input: mouse routing (press and release pairs, capture, hover, wheel), the focus path
// of key events, resize edges, window drags, timers and dropped files.
#include "controls/core/control.h"
#include "controls/core/top_window.h"
#include "controls/tests/control_test_peer.h"

#include "controls/core/layout.h"

#include "controls/tests/control_test_fixture.h"
#include "testing/string_text.h"
#include "windows/virtual_keys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

// Feeds hand-made system events into the top window's DispatchEvent and compares what came out:
// the events each control's own handler logged, the events left to the window's fallbacks, the
// calls recorded by the fake native window, and the click events. Clicks are posted rather than
// raised at once, so a test that checks them has to run the event queue first. Most tests share
// one small control tree, rebuilt for each test, so capture, hover and focus start fresh. Mouse
// points are in window coordinates, and rectangles include their right and bottom edges.
constexpr int KeyX = 0x58;

// Names the controls whose click events were posted ("A:click", "B:right", "A:double").
class TwClickRecorder : public TwEventTarget {
public:
    // The controls keep handlers that point back at this recorder, so they have to be disconnected
    // before either side is destroyed; the fixture's destructor does that.
    void Watch(TwControl& control) {
        control.GetLeftClickEvent().AddHandler(this, &TwClickRecorder::OnLeft);
        control.GetRightClickEvent().AddHandler(this, &TwClickRecorder::OnRight);
        control.GetLeftDoubleClickEvent().AddHandler(this, &TwClickRecorder::OnDouble);
    }
    void OnLeft(const TwOnClickParams& params) { Record(params, ":click"); }
    void OnRight(const TwOnClickParams& params) { Record(params, ":right"); }
    void OnDouble(const TwOnClickParams& params) { Record(params, ":double"); }

    // Entries stand in the order in which the posted events ran, so a test can also check that a
    // double click comes before the click of its release.
    std::vector<std::string> clicks;

private:
    void Record(const TwOnClickParams& params, const char* kind) {
        // word1 carries the address of the clicked control. The name is read only when the posted
        // event runs, so the control must still be alive then.
        clicks.push_back(Utf8(reinterpret_cast<TwControl*>(params.word1)->GetName()) + kind);
    }
};

// A window W (200 x 100, no frame) holding A at (10, 10) with A1 inside it, and B at (100, 10).
class TwInputTest : public TwControlTest {
protected:
    // The body runs after all members are built, so A, A1 and B already hang in the tree when the
    // native window is made and the tab order is computed. The size is set before MakeWindow so
    // that the native window starts with it.
    TwInputTest() {
        window.SetSizeValue({200, 100});
        native = &MakeWindow(window);
        // Lets the window log, in its unhandled list, the events that fall through to the
        // fallbacks; the routing cases and the drag test read that list.
        TwControlTestPeer::AddUnhandledEventReceiver(window);
        window.BuildTabOrder();
        for (TwControl* control : std::initializer_list<TwControl*>{&window, a, a1, b}) {
            recorder.Watch(*control);
        }
    }
    // The destructor body runs before any member is destroyed, so the handlers are removed while
    // the controls and the recorder all still exist.
    ~TwInputTest() override { recorder.DisconnectEvents(); }

    // The mouse and key events a control's own handler saw (enter, leave and focus left out).
    static std::vector<int> Routed(const TwTestControl& control) {
        std::vector<int> types;
        for (const auto& seen : control.seen) {
            // Rests on the numeric order of the event types: the mouse events up to Wheel come
            // first, and the key events form one run from KeyDown to Character. Reordering the
            // types would change what this lets through.
            if (seen.type <= TwSystemEvent::Wheel ||
                (seen.type >= TwSystemEvent::KeyDown && seen.type <= TwSystemEvent::Character)) {
                types.push_back(seen.type);
            }
        }
        return types;
    }

    TwTestControl window{nullptr, "W"};
    // Covers 10 to 49 in both directions, which is 40 x 40 pixels. The fixture hands the control
    // to its parent and never deletes it itself.
    TwTestControl* a = new TwTestControl(&window, "A", {10, 10, 49, 49});
    // The rectangle is relative to A, so in window coordinates A1 covers 15 to 24: the point (20,
    // 20) is over A1, while (40, 40) is over A alone.
    TwTestControl* a1 = new TwTestControl(a, "A1", {5, 5, 14, 14});
    TwTestControl* b = new TwTestControl(&window, "B", {100, 10, 139, 49});
    TwFakeNativeWindow* native = nullptr;
    TwClickRecorder recorder;
};

// One input sequence with everything it should cause. results holds one dispatch answer per event;
// window, a and b are the routed event types each control saw; windowUnhandled holds just the
// mouse events that reached the fallbacks.
struct RouteCase {
    const char* description;
    std::vector<TwSystemEvent> events;
    std::vector<std::int32_t> results;
    std::vector<int> window;
    std::vector<int> a;
    std::vector<int> b;
    std::vector<int> windowUnhandled;
    std::vector<std::string> clicks;
    std::int32_t aAnswers = 0; // what A's own handler returns
};

TwSystemEvent At(int type, int x, int y) {
    TwSystemEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

using E = TwSystemEvent;
// A complete left press, not only a point. It lies inside A but beyond A1, so A is the control
// that gets it.
const TwSystemEvent OnA = At(E::LeftButtonDown, 40, 40);

class TwMouseRoutingTest : public TwInputTest, public ::testing::WithParamInterface<RouteCase> {};

// Dispatches the whole sequence before checking anything, so the lists show the order across all
// events of the case. A1 must stay empty because no case uses a point inside 15 to 24.
TEST_P(TwMouseRoutingTest, ReachesTheRightControls) {
    const RouteCase& route = GetParam();
    a->answer = route.aAnswers;
    std::vector<std::int32_t> results;
    for (const TwSystemEvent& event : route.events) {
        results.push_back(window.DispatchEvent(event));
    }
    // The recorder sees clicks only when the queue runs; without this call its list would still be
    // empty at the comparison below.
    RunPostedEvents();
    EXPECT_EQ(results, route.results);
    EXPECT_EQ(Routed(window), route.window);
    EXPECT_EQ(Routed(*a), route.a);
    EXPECT_EQ(Routed(*b), route.b);
    std::vector<int> unhandled;
    for (const auto& seen : window.unhandled) {
        if (seen.type <= E::Wheel) {
            unhandled.push_back(seen.type);
        }
    }
    EXPECT_EQ(unhandled, route.windowUnhandled);
    EXPECT_EQ(recorder.clicks, route.clicks);
    EXPECT_TRUE(Routed(*a1).empty());
    // Every press was paired with its release: nothing holds the mouse afterwards.
    if (!route.events.empty() && route.events.back().type == E::LeftButtonUp) {
        EXPECT_FALSE(native->captured);
        EXPECT_EQ(TwControlTestPeer::GetCaptureChild(window), nullptr);
        EXPECT_FALSE(a->GetFlags().IsLeftDown());
    }
}

// After the events, each row lists results, window, A, B, unhandled and clicks. In the first row
// A's handler returns 0, yet the press is answered with 1; the release is answered with 0 and goes
// on to the fallbacks. In the second row A holds the capture, so it gets the move and release at
// (120, 30) although B lies there, and no click follows. In the last row A returns 1, so the
// release is answered with 1 and nothing reaches the fallbacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwMouseRoutingTest,
    ::testing::Values(RouteCase{"press and release on a control click it",
                                {OnA, At(E::LeftButtonUp, 40, 40)},
                                {1, 0},
                                {},
                                {E::LeftButtonDown, E::LeftButtonUp},
                                {},
                                {E::LeftButtonUp},
                                {"A:click"}},
                      RouteCase{"a release outside the pressed control posts no click",
                                {OnA, At(E::MouseMove, 120, 30), At(E::LeftButtonUp, 120, 30)},
                                {1, 0, 0},
                                {},
                                {E::LeftButtonDown, E::MouseMove, E::LeftButtonUp},
                                {},
                                {E::MouseMove, E::LeftButtonUp},
                                {}},
                      RouteCase{"a right release never pressed is handled by nobody",
                                {At(E::RightButtonUp, 120, 30)},
                                {0},
                                {},
                                {},
                                {},
                                {E::RightButtonUp},
                                {}},
                      RouteCase{"the capturing control gets a press elsewhere",
                                {At(E::RightButtonDown, 40, 40), At(E::LeftButtonDown, 120, 30),
                                 At(E::RightButtonUp, 120, 30)},
                                {1, 1, 0},
                                {},
                                {E::RightButtonDown, E::LeftButtonDown, E::RightButtonUp},
                                {},
                                {E::RightButtonUp},
                                {}},
                      RouteCase{"the wheel goes to the control under the point, then up",
                                {At(E::Wheel, 120, 30)},
                                {0},
                                {E::Wheel},
                                {},
                                {E::Wheel},
                                {E::Wheel},
                                {}},
                      RouteCase{"a press on the background reaches the window and its fallbacks",
                                {At(E::LeftButtonDown, 80, 80), At(E::LeftButtonUp, 80, 80)},
                                {1, 0},
                                {E::LeftButtonDown, E::LeftButtonUp},
                                {},
                                {},
                                {E::LeftButtonDown, E::LeftButtonUp},
                                {"W:click"}},
                      RouteCase{
                          "a handled double click posts the double click, its release the click",
                          {At(E::LeftDoubleClick, 40, 40), At(E::LeftButtonUp, 40, 40)},
                          {1, 1},
                          {},
                          {E::LeftDoubleClick, E::LeftButtonUp},
                          {},
                          {},
                          {"A:double", "A:click"},
                          1}));

TEST_F(TwInputTest, HoverFollowsTheMouseWithEnterAndLeave) {
    window.DispatchEvent(At(E::MouseMove, 40, 40));
    EXPECT_EQ(TwControlTestPeer::GetHoverChild(window), a);
    EXPECT_TRUE(a->GetFlags().IsMouseInside());
    EXPECT_EQ(a->Types(), (std::vector<int>{E::MouseEnter, E::MouseMove}));
    // Emptied so that the next comparison shows only what the move to B causes in A: a single
    // leave, with no further move.
    a->seen.clear();
    window.DispatchEvent(At(E::MouseMove, 120, 30));
    EXPECT_EQ(TwControlTestPeer::GetHoverChild(window), b);
    EXPECT_FALSE(a->GetFlags().IsMouseInside());
    EXPECT_EQ(a->Types(), std::vector<int>{E::MouseLeave});
    EXPECT_EQ(b->Types(), (std::vector<int>{E::MouseEnter, E::MouseMove}));
    EXPECT_TRUE(native->trackingLeave);
    // Going from A to B changes the hovered child but never leaves the window, so the window must
    // not be entered a second time.
    const auto windowEnters =
        std::count_if(window.seen.begin(), window.seen.end(),
                      [](const auto& seen) { return seen.type == E::MouseEnter; });
    EXPECT_EQ(windowEnters, 1) << "the container is entered once";

    // Clears the whole hover chain at once: the window's hovered child, that child's inside flag
    // and the window's own flag.
    window.ResetHover();
    EXPECT_EQ(TwControlTestPeer::GetHoverChild(window), nullptr);
    EXPECT_FALSE(b->GetFlags().IsMouseInside());
    EXPECT_FALSE(window.GetFlags().IsMouseInside());
}

TEST_F(TwInputTest, HighlightedControlsRepaintAsTheMouseEntersAndPresses) {
    a->GetFlags().SetHighlightOnHover(true);
    window.DispatchEvent(At(E::MouseMove, 40, 40));
    EXPECT_EQ(a->GetDrawState() & TwDrawStateHighlighted, TwDrawStateHighlighted);
    // Entering A may already have asked for a repaint; clearing the record makes the next check
    // prove that the press asks for one too.
    native->invalidated.clear();
    window.DispatchEvent(OnA);
    EXPECT_FALSE(native->invalidated.empty());
    EXPECT_EQ(a->GetDrawState() & TwDrawStatePressed, TwDrawStatePressed);
}

TEST_F(TwInputTest, KeyEventsFollowTheFocusPath) {
    a1->SetFocus();
    EXPECT_TRUE(a1->HasFocus());
    EXPECT_TRUE(a1->IsOnFocusPath());
    EXPECT_FALSE(b->IsOnFocusPath());
    // A container knows only its direct child on the focus path, so the window names A although
    // the focus is in A1. The key below still goes straight to A1, and neither A nor the window
    // sees it.
    EXPECT_EQ(TwControlTestPeer::GetFocusChild(window), a);
    window.DispatchEvent(Key(E::KeyDown, KeyX));
    EXPECT_EQ(Routed(*a1), std::vector<int>{E::KeyDown});
    EXPECT_TRUE(Routed(*a).empty());
    EXPECT_TRUE(Routed(window).empty());

    EXPECT_EQ(window.DispatchEvent(Key(E::KeyDown, TwVirtualKey::Tab)), 1);
    EXPECT_EQ(window.GetWindowState().GetFocusedControl(), b);
    // The Tab press has already moved the focus, so its release arrives at B. The Shift+Tab press
    // that follows also reaches B first and only then moves the focus back, which gives the order
    // checked at the end: gained, key up, key down, lost.
    EXPECT_EQ(window.DispatchEvent(Key(E::KeyUp, TwVirtualKey::Tab)), 1);
    EXPECT_EQ(window.DispatchEvent(Key(E::KeyDown, TwVirtualKey::Tab, E::Shift)), 1);
    EXPECT_EQ(window.GetWindowState().GetFocusedControl(), a1);
    // The focus moves were announced to the controls concerned.
    EXPECT_EQ(b->Types(), (std::vector<int>{E::FocusGained, E::KeyUp, E::KeyDown, E::FocusLost}));
}

// Covers two ways of being passed over: A1 is disabled, while B and the window are no tab stops.
// With no candidate left the focus stays on A instead of being lost, and it moves to B as soon as
// B is a tab stop again.
TEST_F(TwInputTest, FocusSkipsControlsThatCannotTakeIt) {
    a->SetFocus();
    a1->GetFlags().SetEnabled(false);
    b->GetFlags().SetTabStop(false);
    window.GetFlags().SetTabStop(false);
    a->FocusNext();
    EXPECT_EQ(window.GetWindowState().GetFocusedControl(), a); // nobody else can take it
    b->GetFlags().SetTabStop(true);
    a->FocusNext();
    EXPECT_EQ(window.GetWindowState().GetFocusedControl(), b);
}

TEST_F(TwInputTest, ChildrenOfADisabledParentAreNotEnabledInTheTree) {
    a->GetFlags().SetEnabled(false);
    EXPECT_FALSE(a1->IsEnabledInTree());
    // This flag overrides only the parent's refusal to enable its children, not a parent that is
    // itself disabled. So A1 is still off here, turns on once A is enabled with
    // SetEnablesChildren(false), and turns off again when the flag is removed.
    a1->GetFlags().SetIgnoresParentEnabling(true);
    EXPECT_FALSE(a1->IsEnabledInTree()); // the parent itself is still disabled
    a->GetFlags().SetEnabled(true);
    a->GetFlags().SetEnablesChildren(false);
    EXPECT_TRUE(a1->IsEnabledInTree());
    a1->GetFlags().SetIgnoresParentEnabling(false);
    EXPECT_FALSE(a1->IsEnabledInTree());
    // A disabled control under the point takes no mouse input: the window gets the press.
    a->GetFlags().SetEnabled(false);
    window.DispatchEvent(OnA);
    EXPECT_TRUE(Routed(*a).empty());
    EXPECT_EQ(Routed(window), std::vector<int>{E::LeftButtonDown});
}

TEST_F(TwInputTest, EscapeClosesOnlyWindowsThatCloseOnEscape) {
    // No modal loop runs in the test, so the open state is set directly. The modal result then
    // shows the outcome: 0 while Escape is ignored, 2 once it closes the window.
    TwControlTestPeer::WindowPart(window).SetOpenModal(true);
    TwControlTestPeer::WindowPart(window).SetModeless(true);
    window.GetFlags().SetCloseOnEscape(false);
    EXPECT_EQ(window.DispatchEvent(Key(E::KeyDown, TwVirtualKey::Escape)), 0);
    EXPECT_EQ(window.GetWindowState().GetModalResult(), 0);
    window.GetFlags().SetCloseOnEscape(true);
    EXPECT_EQ(window.DispatchEvent(Key(E::KeyDown, TwVirtualKey::Escape)), 1);
    EXPECT_EQ(window.GetWindowState().GetModalResult(), 2);
}

TEST_F(TwInputTest, F1AsksTheControlUnderThePointerForHelpOnlyWithTheHelpKey) {
    // The key event carries an older point (over no control); the pointer is over A1 now.
    TwSystemEvent help = Key(E::KeyDown, TwVirtualKey::F1);
    // If the lookup used the event's own point, A1 would never be asked. The native cursor at (20,
    // 20) is inside A1's 15 to 24, so a request counted there proves that the current pointer
    // position decides.
    help.x = 190;
    help.y = 90;
    native->SetCursorPos({20, 20});
    window.GetFlags().SetHelpKey(false);
    window.DispatchEvent(help);
    EXPECT_EQ(a1->helpRequests, 0);
    window.GetFlags().SetHelpKey(true);
    window.DispatchEvent(help);
    EXPECT_EQ(a1->helpRequests, 1);
    EXPECT_EQ(window.helpRequests, 1); // passed on to the top window
}

// edges is a bit mask: 2 is the right side, 8 the bottom, and 1 | 4 the top-left corner. A value
// of 0 means that the point starts no resize.
struct EdgeCase {
    const char* description;
    int x;
    int y;
    bool embedded;
    std::uint8_t edges;
};

class TwResizeEdgeTest : public TwControlTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(TwResizeEdgeTest, EdgesNearTheBorderOfAWindow) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({200, 100});
    // Reaches the right border on purpose: (198, 50) would count as the right edge, but the child
    // covers it, so the answer there must be 0.
    new TwTestControl(&window, "Child", {150, 40, 199, 59});
    MakeWindow(window);
    TwControlTestPeer::WindowPart(window).SetEmbedded(GetParam().embedded);
    // Starts with all bits set, so a call that left the output untouched would fail, above all in
    // the cases that expect 0.
    std::uint8_t edges = 0xFF;
    EXPECT_EQ(window.GetResizeEdges(edges, GetParam().x, GetParam().y), GetParam().edges);
    EXPECT_EQ(edges, GetParam().edges);
}

// The width is 200 and the height 100. (180, 80) is 20 short of both and still counts as the
// corner, while (190, 30) is 10 short of the right side alone and gives 0; (195, 30) is 5 short
// and gives 2.
INSTANTIATE_TEST_SUITE_P(
    Points, TwResizeEdgeTest,
    ::testing::Values(EdgeCase{"bottom-right corner", 199, 99, false, 2 | 8},
                      EdgeCase{"corner grip is four borders wide", 180, 80, false, 2 | 8},
                      EdgeCase{"top-left corner", 20, 20, false, 1 | 4},
                      EdgeCase{"right side within the border", 195, 30, false, 2},
                      EdgeCase{"ten pixels from one side only", 190, 30, false, 0},
                      EdgeCase{"middle", 100, 50, false, 0},
                      EdgeCase{"a child under the point", 198, 50, false, 0},
                      EdgeCase{"embedded: no left or top edge", 3, 3, true, 0},
                      EdgeCase{"embedded: right and bottom stay", 199, 99, true, 2 | 8}));

TEST_F(TwInputTest, HitCodesOfTheWindowBorderAndOfLinks) {
    TwCursor* override = nullptr;
    EXPECT_EQ(window.HitTest(199, 99, override), TwStdCursor::Size);
    EXPECT_EQ(window.HitTest(197, 50, override), TwStdCursor::ArrowLeftRight);
    EXPECT_EQ(window.HitTest(100, 98, override), TwStdCursor::ArrowUpDown);
    EXPECT_EQ(window.HitTest(100, 50, override), TwStdCursor::Arrow);
    a->GetFlags().SetLink(true);
    EXPECT_EQ(a->HitTest(1, 1, override), TwStdCursor::Link);
    // A1 is no link itself; the link code it now returns comes from A, to which it passes the hit
    // test.
    a1->GetFlags().SetHitTestsToParent(true);
    EXPECT_EQ(a1->HitTest(1, 1, override), TwStdCursor::Link);
    EXPECT_EQ(override, nullptr);
}

TEST_F(TwInputTest, DraggingTheCaptionMovesTheWindow) {
    window.SetCaptionTypeValue(TwCaptionType::Small);
    window.UpdateClipRects();
    // Places the native window at (300, 200) with its 200 x 100 size. The drag by (10, 3) has to
    // shift all four edges equally, giving 310, 203, 509 and 302.
    native->rect = {300, 200, 499, 299};
    window.DispatchEvent(At(E::LeftButtonDown, 80, 8)); // in the caption, below the border
    EXPECT_TRUE(window.GetWindowState().IsMoving());
    // Drops the press from both logs, so that the checks below see the drag's move alone.
    window.seen.clear();
    window.unhandled.clear();
    // The mouse moved by (10, 3): the drag consumes the move, which reaches no handler of the
    // window but its fallbacks, and the dispatch answers what they answer.
    EXPECT_EQ(window.DispatchEvent(At(E::MouseMove, 90, 11)), 0);
    EXPECT_EQ(native->rect, (TwRect{310, 203, 509, 302}));
    EXPECT_TRUE(Routed(window).empty());
    ASSERT_EQ(window.unhandled.size(), 1u);
    EXPECT_EQ(window.unhandled[0].type, E::MouseMove);
    // The release must undo everything the press set up: the moving state, the drag capture, the
    // native capture and the left button flag. Any one left behind would keep later presses from
    // A.
    window.DispatchEvent(At(E::LeftButtonUp, 80, 5));
    EXPECT_FALSE(window.GetWindowState().IsMoving());
    EXPECT_FALSE(window.GetWindowState().IsWindowDragCapture());
    EXPECT_FALSE(native->captured);
    EXPECT_FALSE(window.GetFlags().IsLeftDown());
    // After the drag the children get their presses again.
    window.DispatchEvent(OnA);
    window.DispatchEvent(At(E::LeftButtonUp, 40, 40));
    EXPECT_EQ(Routed(*a), (std::vector<int>{E::LeftButtonDown, E::LeftButtonUp}));
}

// Lets its owner grow both ways, so that a relayout keeps the window's dragged size.
class TwStretchBothWays : public TwLayout {
public:
    using TwLayout::TwLayout;
    std::uint8_t GetAdaptFlags() override { return AdaptX | AdaptY; }
};

TEST_F(TwInputTest, DraggingTheRightEdgeResizesLiveWithinTheLimits) {
    new TwStretchBothWays(&window);
    window.GetFlags().SetMinimalSizeFixed(true);
    window.SetMinimalSize({150, 50});
    TwControlTestPeer::SetMaximalSize(window, {250, 400});
    window.DispatchEvent(At(E::LeftButtonDown, 198, 50));
    EXPECT_EQ(window.GetWindowState().GetDragEdges(), 2);
    // The right edge goes to the pointer's x: the width becomes 220, not 200 plus the 22 pixels
    // moved since the press. The height stays at 100 because only the right edge is dragged.
    window.DispatchEvent(At(E::MouseMove, 220, 50));
    EXPECT_EQ(window.GetSizeValue(), (TwPoint{220, 100}));
    window.DispatchEvent(At(E::MouseMove, 400, 50));
    EXPECT_EQ(window.GetSizeValue(), (TwPoint{250, 100}));
    // The release applies its own position as well: x = 20 would make the window 20 wide, so the
    // minimum of 150 takes over from the 250 reached before.
    window.DispatchEvent(At(E::LeftButtonUp, 20, 50));
    EXPECT_EQ(window.GetSizeValue(), (TwPoint{150, 100}));
    EXPECT_EQ(window.GetWindowState().GetDragEdges(), 0);
    EXPECT_EQ(native->rect.right - native->rect.left + 1, 150);
}

TEST_F(TwInputTest, ControlsShareTheWindowsTimer) {
    a->SetTimer(50);
    b->SetTimer(1);
    // The native timer is set again with each request and runs at the shortest interval in use: 50
    // for A alone, then 1 once B joins. Removing B brings back 50, and removing A leaves 0, which
    // stops it.
    EXPECT_EQ(native->timerIntervals, (std::vector<int>{50, 1}));
    // Longer than B's interval of 1 and meant to be well short of A's 50, so that the single tick
    // below is due for B only.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    TwControlTestPeer::WindowPart(window).DispatchTimerTick();
    EXPECT_EQ(b->ticks, 1);
    EXPECT_EQ(a->ticks, 0);
    b->KillTimer();
    EXPECT_EQ(native->timerIntervals.back(), 50);
    a->KillTimer();
    EXPECT_EQ(native->timerIntervals.back(), 0);
    EXPECT_FALSE(a->GetFlags().IsTimerRunning());
}

TEST_F(TwInputTest, DroppedFilesGoToTheFirstAcceptingControlUpward) {
    // DispatchDroppedFiles is given no point, so the native cursor decides where the search
    // starts. A1 does not accept files, so they go up to A, and the call returns true because a
    // taker was found.
    native->cursor = {20, 20}; // over A1
    a->GetFlags().SetAcceptsDroppedFiles(true);
    EXPECT_TRUE(window.DispatchDroppedFiles({"/tmp/one.wav"}));
    EXPECT_EQ(a->dropped, std::vector<TwString>{"/tmp/one.wav"});
    EXPECT_TRUE(a1->dropped.empty());
}

} // namespace
