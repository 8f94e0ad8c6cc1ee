// Top windows on the off-screen window system: becoming a window, showing modelessly and
// modally, ending, closing with owned windows, owners, embedding, and the state saved on hide.
#include "controls/core/top_window.h"
#include "controls/tests/control_test_peer.h"

#include "controls/tests/flat_test_style.h"
#include "controls/tests/top_window_fixture.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Ends a window's run from a posted event, as a button's click handler does.
class Ender : public TwEventTarget {
public:
    // Connecting the handler ends nothing yet; the window is closed when the posted click is
    // delivered. The window is held by reference and has to outlive this object.
    Ender(TwControl& window, std::int32_t result) : window(window), result(result) {
        click.AddHandler(this, &Ender::OnClick);
    }
    // ShowModal blocks its caller, so a test queues the click first and the modal run delivers it
    // from its own event processing.
    void Post(TwEventProcessor* processor) { click.Post(processor, TwOnClickParams{}); }
    void OnClick(const TwOnClickParams&) {
        ++calls;
        window.EndModal(result);
    }

    TwControl& window;
    std::int32_t result;
    int calls = 0;
    TwOnClick click;
};

// Counts the closed callbacks of a window.
class ClosedCounter : public TwEventTarget {
public:
    void OnClosed(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

// Compares addresses, so it finds this very control and not one with the same name.
bool Contains(const std::vector<TwControl*>& list, const TwControl* control) {
    return std::find(list.begin(), list.end(), control) != list.end();
}

class TwTopWindowTest : public TopWindowFixture {};

struct TypeCase {
    std::int32_t before;
    std::int32_t after;
};

class TwInitWindowTypeTest : public TopWindowFixture,
                             public testing::WithParamInterface<TypeCase> {};

TEST_P(TwInitWindowTypeTest, PlainTypesBecomeWindowsOthersStay) {
    TwControl window(nullptr, "Typed");
    // The type has to be in place before InitWindow, which decides from it whether to change it:
    // Control becomes Window, while Panel stays Panel.
    window.SetControlTypeValue(GetParam().before);
    window.InitWindow(nullptr, "Caption", 0, TwPoint{0, 0}, TwSize{10, 10}, 0);
    EXPECT_EQ(window.GetControlType(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Types, TwInitWindowTypeTest,
                         testing::Values(TypeCase{TwControlType::Empty, TwControlType::Window},
                                         TypeCase{TwControlType::NoBackground,
                                                  TwControlType::Window},
                                         TypeCase{TwControlType::Control, TwControlType::Window},
                                         TypeCase{TwControlType::Panel, TwControlType::Panel},
                                         TypeCase{TwControlType::Static, TwControlType::Static}));

TEST_F(TwTopWindowTest, InitWindowMakesAHiddenNativeWindow) {
    TwControl window(nullptr, "Main");
    // Switched on so that the IsTabStop check below shows InitWindow clearing it, rather than a
    // flag that was off from the start.
    window.GetFlags().SetTabStop(true);
    window.InitWindow(nullptr, "Main window", 0, TwPoint{30, 40}, TwSize{0, 0}, 0);

    EXPECT_TRUE(window.GetFlags().HasNativeWindow());
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(window.GetNativeWindow(), nullptr);
    EXPECT_FALSE(window.GetNativeWindow()->IsVisible());
    EXPECT_EQ(offscreen->GetWindowCount(), 1);
    EXPECT_EQ(window.GetCaption(), TwString("Main window"));
    EXPECT_EQ(window.GetCaptionType(), TwCaptionType::Large);
    EXPECT_EQ(window.GetPositionValue(), (TwPoint{30, 40}));
    EXPECT_EQ(window.GetSizeValue(), (TwPoint{1, 1})) << "a window is at least 1 x 1";
    EXPECT_FALSE(window.GetFlags().IsTabStop());
    EXPECT_TRUE(Contains(windows->GetTopWindows(), &window));
    // The window is entered as a receiver of its own unhandled events, besides being listed among
    // the top windows.
    EXPECT_TRUE(Contains(window.GetWindowState().GetUnhandledEventReceivers(), &window));
    EXPECT_THROW(window.InitWindow(nullptr, "Again", 0, TwPoint{}, TwSize{1, 1}, 0), TwException)
        << "a second InitWindow would lose the lock";
}

TEST_F(TwTopWindowTest, DestroyingAWindowRemovesItsNativeWindow) {
    {
        TwWindow window(nullptr, "Short", "Short-lived");
        EXPECT_EQ(offscreen->GetWindowCount(), 1);
    }
    EXPECT_EQ(offscreen->GetWindowCount(), 0);
    EXPECT_TRUE(windows->GetTopWindows().empty());
}

TEST_F(TwTopWindowTest, ModelessShowEndsWithTheResultAndCloses) {
    TwWindow window(nullptr, "Modeless", "Modeless");
    // Hiding a window stores its state, which this test has no use for.
    window.GetFlags().SetAutoSaveState(false);
    ClosedCounter closed;
    window.GetClosedCallback().AddHandler(&closed, &ClosedCounter::OnClosed);

    // Unlike ShowModal, Show returns while the window is still open. IsOpenModal is true here as
    // well, so it takes IsModeless to tell this from a blocking run.
    window.Show(nullptr);
    EXPECT_TRUE(window.GetWindowState().IsOpenModal());
    EXPECT_TRUE(window.GetWindowState().IsModeless());
    EXPECT_TRUE(window.GetFlags().IsVisible());
    EXPECT_TRUE(window.IsWindowVisible());

    // The window closes inside this call: no events are processed before the checks, and the
    // closed callback has already run once.
    window.EndModal(1);
    EXPECT_EQ(window.GetWindowState().GetModalResult(), 1);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_FALSE(window.GetFlags().IsVisible());
    EXPECT_FALSE(window.GetFlags().IsShown());
    EXPECT_EQ(closed.count, 1);
}

TEST_F(TwTopWindowTest, EndModalOnAWindowNeverOpenedOnlyClosesIt) {
    TwWindow window(nullptr, "Plain", "Plain");
    window.GetFlags().SetAutoSaveState(false);
    // A result planted through the peer. EndModal(1) has to leave the 5 alone, as there is no run
    // whose result it could set.
    TwControlTestPeer::WindowPart(window).SetModalResult(5);
    // ShowWindow makes the window visible without opening a run, which is the difference from Show
    // that this test rests on.
    window.ShowWindow();
    ASSERT_TRUE(window.IsWindowVisible());

    window.EndModal(1);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(window.GetWindowState().GetModalResult(), 5);
}

TEST_F(TwTopWindowTest, ModalRunEndsWithTheValueAndHidesTheWindow) {
    TwWindow owner(nullptr, "Owner", "Owner");
    TwWindow dialog(nullptr, "Dialog", "Dialog");
    owner.GetFlags().SetAutoSaveState(false);
    dialog.GetFlags().SetAutoSaveState(false);
    owner.ShowWindow();
    // Any value but 0 will do; it makes the reset after the dialog visible.
    TwControlTestPeer::WindowPart(owner).SetModalResult(9);

    Ender ender(dialog, 7);
    // Posted before ShowModal, which doesn't return until something ends the run.
    ender.Post(windows.get());
    EXPECT_EQ(dialog.ShowModal(&owner), 7);

    EXPECT_EQ(ender.calls, 1);
    EXPECT_EQ(dialog.GetWindowState().GetOwnerWindow(), &owner);
    EXPECT_FALSE(dialog.GetWindowState().IsOpenModal());
    EXPECT_FALSE(dialog.GetFlags().IsShown());
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(owner.GetWindowState().GetModalResult(), 0)
        << "the owner's result is reset after its dialog ran";
}

// A dialog whose key handler fails with the exception a case names.
class FailingDialog : public TwWindow {
public:
    explicit FailingDialog(bool frameworkException)
        : TwWindow(nullptr, "Failing", "Failing"), frameworkException(frameworkException) {
        GetFlags().SetAutoSaveState(false);
    }
    // Key presses are counted before the throw, so failures tells how often the handler ran even
    // though it never returns normally. Other events go to the base class, which keeps the window
    // working.
    std::int32_t OnEvent(const TwSystemEvent& event) override {
        if (event.type == TwSystemEvent::KeyDown) {
            ++failures;
            if (frameworkException) {
                throw TwException(TwString(), TwString("handler failed"));
            }
            throw std::runtime_error("handler failed");
        }
        return TwWindow::OnEvent(event);
    }

    bool frameworkException;
    int failures = 0;
};

// Presses a key over a window from a posted event, then keeps posting itself until the
// deadline, where it ends the run with TimedOut: a run nothing else ends still returns.
class KeyPresser : public TwEventTarget {
public:
    // Differs from the result the test expects, so a run that ended by the deadline shows up as a
    // wrong result and not as a pass.
    static constexpr std::int32_t TimedOut = 99;
    KeyPresser(TwWindows& windows, TwWindowSystemOffscreen& system, TwControl& window)
        : windows(windows), system(system), window(window) {
        tick.AddHandler(this, &KeyPresser::OnTick);
    }
    // Call this right before ShowModal: the 10 seconds start here, and the first tick is delivered
    // once the run processes events. A tick that finds no open run stops the chain, and no key
    // would be pressed.
    void Start() {
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        tick.Post(&windows, TwOnClickParams{});
    }
    // Each tick posts the next one, so the chain lasts as long as the run. It stops when the
    // window is no longer open or when the deadline has passed.
    void OnTick(const TwOnClickParams&) {
        if (!window.GetWindowState().IsOpenModal()) {
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            window.EndModal(TimedOut);
            return;
        }
        // Set before the key is sent, so a tick arriving during the send can't press it again; the
        // test counts on exactly one failure.
        if (!pressed) {
            pressed = true;
            TwSystemEvent event;
            event.type = TwSystemEvent::KeyDown;
            event.key = 'A';
            // The key goes in through the native handle and so takes the window system's path to
            // the handler, where the exception is caught. A direct call of OnEvent would throw
            // into this tick instead.
            system.SendInput(window.GetNativeWindow()->GetNativeHandle(), event);
        }
        // Keeps the chain of posted ticks from spinning at full speed while it waits for the run
        // to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        tick.Post(&windows, TwOnClickParams{});
    }

    TwWindows& windows;
    TwWindowSystemOffscreen& system;
    TwControl& window;
    std::chrono::steady_clock::time_point deadline;
    bool pressed = false;
    TwOnClick tick;
};

// The observer is a plain function with no object to write to, so its reports collect here and
// have to be cleared between cases.
std::vector<std::string> reports;

void RecordReport(const TwString& text) {
    reports.push_back(Utf8(text));
}

TEST_F(TwTopWindowTest, AHandlerFailingInAModalRunEndsTheRunAsAClose) {
    struct Case {
        bool frameworkException;
        std::vector<std::string> reports; // a framework exception is dropped unreported
    };
    for (const Case& tested :
         {Case{true, {}}, Case{false, {"SYSTEM EXCEPTION! TwWindowProc (messages)"}}}) {
        reports.clear();
        // The observer is shared beyond this test, so the previous one is put back as soon as the
        // run returns, before a check can fail.
        const TwReportExceptionObserver previous = SetReportExceptionObserver(&RecordReport);
        FailingDialog dialog(tested.frameworkException);
        // Declared after the dialog it refers to, so it is destroyed first.
        KeyPresser presser(*windows, *offscreen, dialog);
        presser.Start();
        const std::int32_t result = dialog.ShowModal(nullptr);
        SetReportExceptionObserver(previous);
        // The failure ends the run with 2, which the saved-state test below treats as not
        // accepted. A 99 here would mean that the deadline ended the run.
        EXPECT_EQ(result, 2) << "framework exception " << tested.frameworkException;
        EXPECT_EQ(dialog.failures, 1);
        EXPECT_FALSE(dialog.GetWindowState().IsOpenModal());
        EXPECT_FALSE(dialog.IsWindowVisible());
        EXPECT_EQ(reports, tested.reports);
    }
}

TEST_F(TwTopWindowTest, ModalRunEndsOnceEvenWithTheResultZero) {
    TwWindow dialog(nullptr, "Dialog", "Dialog");
    dialog.GetFlags().SetAutoSaveState(false);
    // With 0 and then 4 queued, both handlers run, but the 4 is dropped. A run that took 0 for
    // "not ended yet" would return 4, so the end has to be recorded apart from the value.
    Ender first(dialog, 0);
    Ender second(dialog, 4);
    first.Post(windows.get());
    second.Post(windows.get());
    // The second end arrives while the first is pending: the run ends with the first.
    EXPECT_EQ(dialog.ShowModal(nullptr), 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(dialog.GetWindowState().GetModalResult(), 0);
}

TEST_F(TwTopWindowTest, ShowOwnerArgumentKeepsMovesOrDetaches) {
    TwWindow first(nullptr, "First", "First");
    TwWindow second(nullptr, "Second", "Second");
    TwWindow dialog(&first, "Dialog", "Dialog");
    for (TwControl* window : {static_cast<TwControl*>(&first), static_cast<TwControl*>(&second),
                              static_cast<TwControl*>(&dialog)}) {
        window->GetFlags().SetAutoSaveState(false);
    }
    ASSERT_EQ(dialog.GetWindowState().GetOwnerWindow(), &first);

    // A marker distinct from nullptr: it leaves the owner as it is, while nullptr further down
    // removes it.
    dialog.Show(TwControl::KeepCurrentOwner());
    EXPECT_EQ(dialog.GetWindowState().GetOwnerWindow(), &first);
    dialog.EndModal(1);

    auto* child = new TwControl(&second, "Child");
    dialog.Show(child);
    EXPECT_EQ(dialog.GetWindowState().GetOwnerWindow(), &second)
        << "a control means its top window";
    // Ownership is recorded on both sides, in the dialog and in its owner's list, and the two have
    // to change together. A stale entry would leave the first window still acting on the dialog.
    EXPECT_FALSE(Contains(first.GetWindowState().GetOwnedWindows(), &dialog));
    EXPECT_TRUE(Contains(second.GetWindowState().GetOwnedWindows(), &dialog));
    dialog.EndModal(1);

    dialog.Show(nullptr);
    EXPECT_EQ(dialog.GetWindowState().GetOwnerWindow(), nullptr);
    EXPECT_FALSE(Contains(second.GetWindowState().GetOwnedWindows(), &dialog));
    dialog.EndModal(1);
}

TEST_F(TwTopWindowTest, OwnedWindowsFollowTheirOwner) {
    TwWindow owner(nullptr, "Owner", "Owner");
    TwWindow tool(&owner, "Tool", "Tool");
    owner.GetFlags().SetAutoSaveState(false);
    tool.GetFlags().SetAutoSaveState(false);
    owner.ShowWindow();
    tool.ShowWindow();

    // Hiding is temporary for the owned window: it disappears with the owner and returns with it.
    // Close further down is final, as it also clears the shown flag and calls the closed callback.
    owner.HideWindow();
    EXPECT_FALSE(tool.IsWindowVisible()) << "owned windows hide with their owner";
    owner.ShowWindow();
    EXPECT_TRUE(tool.IsWindowVisible()) << "a window that was shown comes back with its owner";

    ClosedCounter closed;
    // Connected after the hide and show above, so the count covers the close alone.
    tool.GetClosedCallback().AddHandler(&closed, &ClosedCounter::OnClosed);
    owner.Close();
    EXPECT_FALSE(owner.IsWindowVisible());
    EXPECT_FALSE(tool.IsWindowVisible());
    EXPECT_FALSE(tool.GetFlags().IsShown());
    EXPECT_EQ(closed.count, 1);
}

TEST_F(TwTopWindowTest, EmbeddingMarksTheWindowAndItsOwnedWindowsNotFree) {
    TwWindow editor(nullptr, "Editor", "Editor");
    TwWindow tool(&editor, "Tool", "Tool");
    constexpr TwNativeWindow::Handle HostWindow = 0x400001;

    editor.EmbedInHostWindow(HostWindow);
    EXPECT_TRUE(editor.GetWindowState().IsEmbedded());
    EXPECT_EQ(editor.GetNativeWindow()->GetHostWindow(), HostWindow);
    EXPECT_FALSE(editor.IsFreeWindow());
    // The tool itself was never embedded, so IsFreeWindow has to look along the chain of owners
    // and not just at the window's own state.
    EXPECT_FALSE(tool.IsFreeWindow()) << "an owner up the chain is embedded";

    // A handle of 0 undoes the embedding, and the tool becomes free again without being touched
    // itself.
    editor.EmbedInHostWindow(0);
    EXPECT_FALSE(editor.GetWindowState().IsEmbedded());
    EXPECT_EQ(editor.GetNativeWindow()->GetHostWindow(), 0u);
    EXPECT_TRUE(tool.IsFreeWindow());
}

TEST_F(TwTopWindowTest, ACancelledWindowStoresNoStateWhenOnlyAcceptedCounts) {
    struct Case {
        std::int32_t result;
        bool saved;
    };
    for (const Case tested : {Case{2, false}, Case{1, true}}) {
        // Both cases share one data folder and one window name, so a file left behind would decide
        // the wrong case. Removing a file that doesn't exist is no error.
        std::filesystem::remove(StateFile("Accepting"));
        TwWindow window(nullptr, "Accepting", "Accepting");
        // Automatic saving is left as it is here, unlike in the tests around this one, because the
        // file is what gets checked. Result 2 leaves no file and result 1 writes one.
        window.GetFlags().SetSaveStateOnlyIfAccepted(true);
        Ender ender(window, tested.result);
        ender.Post(windows.get());
        EXPECT_EQ(window.ShowModal(nullptr), tested.result);
        EXPECT_EQ(std::filesystem::exists(StateFile("Accepting")), tested.saved)
            << "result " << tested.result;
    }
}

TEST_F(TwTopWindowTest, AWindowTakesTheExplicitStyleOfItsOwner) {
    // Declared before the windows, so it is destroyed after the ones that point to it.
    FlatTestStyle explicitStyle;
    TwWindow styled(nullptr, "Styled", "Styled");
    TwWindow plain(nullptr, "Plain", "Plain");
    styled.GetFlags().SetAutoSaveState(false);
    plain.GetFlags().SetAutoSaveState(false);
    // Set before the owned window is created, since the checks expect the style to be there
    // straight after construction.
    styled.SetStyle(&explicitStyle);

    TwWindow fromStyled(&styled, "FromStyled", "From styled");
    TwWindow fromPlain(&plain, "FromPlain", "From plain");
    // The peer reads the stored pointer, where nullptr stands for the default style.
    EXPECT_EQ(TwControlTestPeer::GetStyleValue(fromStyled), &explicitStyle);
    EXPECT_EQ(TwControlTestPeer::GetStyleValue(fromPlain), nullptr)
        << "an owner on the default style passes none on";
}

TEST_F(TwTopWindowTest, QueryCloseAsksOnlyWhenConfirmationIsWanted) {
    // The question handler is a lambda without captures, so what it records has to be static.
    // Statics outlive a run of the test, hence the reset of the counter.
    static int questions = 0;
    static std::string asked;
    questions = 0;
    // The question is set for TwControl as a whole and not for one window, so the previous one is
    // put back at the end. Returning false is the answer no.
    const auto previous = TwControl::SetCloseQuestion([](TwControl&, const TwString& text) {
        ++questions;
        asked = Utf8(text);
        return false;
    });
    TwWindow window(nullptr, "Closing", "Closing");
    EXPECT_TRUE(window.QueryClose());
    EXPECT_EQ(questions, 0);
    window.GetFlags().SetConfirmClose(true);
    EXPECT_FALSE(window.QueryClose()) << "the user said no";
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(asked, "Are you sure you want to close the application?");
    TwControl::SetCloseQuestion(previous);
}

TEST_F(TwTopWindowTest, TheNativeTimerTicksTheControlsThatRunATimer) {
    struct Ticking : TwControl {
        using TwControl::TwControl;
        void OnTimer() override { ++ticks; }
        int ticks = 0;
    };
    TwWindow window(nullptr, "Timed", "Timed");
    window.GetFlags().SetAutoSaveState(false);
    auto* child = new Ticking(&window, "Child");
    // Has the same override but no timer, so it shows that a tick reaches just the controls that
    // asked for one.
    auto* idle = new Ticking(&window, "Idle");
    child->SetTimer(1);
    // Waiting for a second tick shows that the timer repeats. The round limit ends the wait if
    // none comes: 1000 rounds of at least 2 milliseconds are 2 seconds or more.
    for (int round = 0; round < 1000 && child->ticks < 2; ++round) {
        offscreen->ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(child->ticks, 2);
    EXPECT_EQ(idle->ticks, 0);
    child->KillTimer();
}

// A double click that no control takes reaches the control under the pointer as a press, the
// second click of a control that only reacts to presses (as a button or check box does).
TEST_F(TwTopWindowTest, AnUnusedDoubleClickReachesTheControlUnderThePointerAsAPress) {
    struct PressTaker : TwControl {
        using TwControl::TwControl;
        std::int32_t OnEvent(const TwSystemEvent& event) override {
            if (event.type == TwSystemEvent::LeftButtonDown) {
                ++presses;
                // A nonzero result marks the press as taken. A double click isn't handled here and
                // goes to the base class, which leaves it unused.
                return 1;
            }
            return TwControl::OnEvent(event);
        }
        int presses = 0;
    };
    TwWindow window(nullptr, "Clicked", "Clicked");
    window.GetFlags().SetAutoSaveState(false);
    window.SetSizeValue({200, 100});
    auto* panel = new TwControl(&window, "Panel");
    panel->SetPositionValue({10, 10});
    panel->SetSizeValue({100, 60});
    auto* taker = new PressTaker(panel, "Taker");
    taker->SetPositionValue({10, 10});
    taker->SetSizeValue({40, 20});
    window.Show(nullptr);
    // Events carry window coordinates, so the point is built from the control's origin in the
    // window. An offset of 5 lies inside its 40 x 20 area.
    const TwPoint at{taker->GetWindowOrigin().x + 5, taker->GetWindowOrigin().y + 5};
    const auto handle = window.GetNativeWindow()->GetNativeHandle();
    // Sends press, release, double click, release. The double click stands in place of a second
    // press, so the count is 2 if it is passed on as a press and would stay at 1 otherwise.
    for (const int press : {TwSystemEvent::LeftButtonDown, TwSystemEvent::LeftDoubleClick}) {
        // The elements of a braced list in a range-based for must have one type, and press is an
        // int, hence the cast.
        for (const int type : {press, static_cast<int>(TwSystemEvent::LeftButtonUp)}) {
            TwSystemEvent event;
            event.type = type;
            event.x = at.x;
            event.y = at.y;
            offscreen->SendInput(handle, event);
        }
    }
    offscreen->ProcessEvents();
    EXPECT_EQ(taker->presses, 2);
    EXPECT_EQ(TwControlTestPeer::GetCaptureChild(window), nullptr)
        << "the release ends the capture";
    window.EndModal(1);
}

} // namespace
