// The progress window on the off-screen window system: the bars of one and of nested lines,
// the line count, the time estimates, and cancelling by the button, by a close request and not
// at all.
#include "layout/dialogs/progress_window.h"

#include "controls/basic/button.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"
#include "foundation/core/exception.h"
#include "layout/tests/message_box_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "testing/string_text.h"
#include "windows/virtual_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

// Builds a progress window per test on an off-screen GUI and drives it the way an operation and a
// user would. Reports such as SetPosition go straight to the window, while clicks, keys and posted
// events take effect through ProcessEvents, which is why tests with input pump afterwards. The
// windows are locals of the test bodies, so they are destroyed before the fixture's GUI. Helpers
// that wait are bounded in time, which turns a missing reaction into a failed check.
class TwProgressWindowTest : public testing::Test {
protected:
    // The range and the start position go in as given, and no caption is passed. Tests that check
    // the caption therefore see the window's own default.
    TwProgressWindow MakeWindow(double minimum, double maximum, double position, bool cancellable,
                                int lines) {
        return TwProgressWindow(TwContentRef::FromText("Downloading presets", 24), nullptr, minimum,
                                maximum, position, cancellable, lines, TwString());
    }

    // Lets the window system deliver input and posted events until the condition holds, for
    // at most five seconds.
    static bool PumpUntil(TwControl& window, const std::function<bool()>& done) {
        // A steady clock keeps the limit independent of changes to the system time. The limit is
        // looked at between two ProcessEvents calls, so it cannot interrupt a call that is still
        // running.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the first pass, so one that already holds returns true
        // without delivering anything.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            window.ProcessEvents();
        }
        return true;
    }

    // Needs a shown window with a visible button, because the click is aimed by coordinates: the
    // button's origin in the window plus half its size. Both events go to the native window, so
    // the normal hit test has to find the button.
    void ClickCancel(TwProgressWindow& window) {
        TwButton* button = window.GetCancelButton();
        TwSystemEvent event;
        event.x = button->GetWindowOrigin().x + button->GetSizeValue().x / 2;
        event.y = button->GetWindowOrigin().y + button->GetSizeValue().y / 2;
        event.type = TwSystemEvent::LeftButtonDown;
        // The modifiers tell which buttons are held: the left one during the press, none by the
        // time of the release. The same event object is reused, so both halves of the click share
        // one position.
        event.modifiers = TwSystemEvent::LeftButton;
        gui.system->SendInput(window.GetNativeWindow()->GetNativeHandle(), event);
        event.type = TwSystemEvent::LeftButtonUp;
        event.modifiers = 0;
        gui.system->SendInput(window.GetNativeWindow()->GetNativeHandle(), event);
    }

    // Clicks "Cancel" and answers the question with the button of that index (0 "Yes", 1 "No").
    void CancelAnswering(TwProgressWindow& window, int answer) {
        // The driver has to be running before the click is sent, since the question opens while
        // the click is being handled and needs someone to answer it.
        MessageBoxDriver driver(*gui.windows);
        driver.Then(MessageBoxDriver::Click(*gui.system, answer)).Start();
        ClickCancel(window);
        // A taken step alone could still leave the question on screen, so the wait also requires a
        // single top window, the progress window itself. A failing ASSERT returns from this helper
        // but not from the calling test, whose own checks still run.
        ASSERT_TRUE(PumpUntil(window, [&] {
            return driver.StepsTaken() == 1 && gui.windows->GetTopWindows().size() == 1;
        })) << "the question must open and close";
        EXPECT_FALSE(driver.TimedOutOnce());
    }

    // Turns the outcome of a report into text, so one comparison checks both that it threw and
    // what it said. Exceptions of other types pass through and fail the test.
    static std::string CancelMessage(const std::function<void()>& report) {
        try {
            report();
        } catch (const TwException& failure) {
            return Utf8(failure.GetMessage());
        }
        return "no exception";
    }

    // GoogleTest creates a new fixture object for each test, so no window or pending event carries
    // over from one test to the next.
    OffscreenGui gui{"TwProgressWindowTest"};
};

// Range 0 to 5 in steps of 1: the fifth step reaches the end and 100 percent.
TEST_F(TwProgressWindowTest, AddPositionFillsTheBarAndStopsAtItsEnd) {
    TwProgressWindow window = MakeWindow(0.0, 5.0, 0.0, false, 1);
    window.ShowNonModal();
    for (int step = 1; step <= 5; ++step) {
        window.AddPosition(1.0, 0);
        EXPECT_DOUBLE_EQ(window.GetBar(0)->GetPosition(), step);
    }
    EXPECT_EQ(window.GetBar(0)->GetPercentage(), 100);
    // A sixth step would give 5 + 1 = 6. Both the stored position and the bar must stay at 5, so
    // an operation that reports too many steps does no harm.
    window.AddPosition(1.0, 0);
    EXPECT_DOUBLE_EQ(window.GetLinePosition(0), 5.0) << "clamped to the range";
    EXPECT_DOUBLE_EQ(window.GetBar(0)->GetPosition(), 5.0);
}

TEST_F(TwProgressWindowTest, LowerLineAdvancesTheLineAboveUntilThatMoves) {
    TwProgressWindow window = MakeWindow(0.0, 5.0, 2.0, false, 2);
    window.ShowNonModal();
    window.SetPosition(2.5, 1);
    EXPECT_DOUBLE_EQ(window.GetBar(1)->GetPosition(), 2.5);
    EXPECT_DOUBLE_EQ(window.GetBar(0)->GetPosition(), 2.5) << "2 + half of line 1 x scale 1";
    EXPECT_DOUBLE_EQ(window.GetLinePosition(0), 2.0) << "the stored position stays";

    window.SetPosition(3.0, 0);
    EXPECT_DOUBLE_EQ(window.GetLinePosition(1), 0.0) << "line 1 restarts";
    EXPECT_DOUBLE_EQ(window.GetBar(1)->GetPosition(), 0.0);
    EXPECT_DOUBLE_EQ(window.GetBar(0)->GetPosition(), 3.0);

    window.SetPosition(-4.0, 1);
    EXPECT_DOUBLE_EQ(window.GetLinePosition(1), 0.0) << "clamped to the minimum";
}

TEST_F(TwProgressWindowTest, LowerLinesStartAtTheirMinimum) {
    TwProgressWindow window = MakeWindow(10.0, 20.0, 12.0, false, 3);
    window.ShowNonModal();
    EXPECT_DOUBLE_EQ(window.GetLinePosition(1), 10.0);
    EXPECT_DOUBLE_EQ(window.GetBar(1)->GetPosition(), 10.0);
    EXPECT_DOUBLE_EQ(window.GetBar(0)->GetPosition(), 12.0) << "nothing carried from below";
}

TEST_F(TwProgressWindowTest, LineCountIsClampedAndShowsThatManyLines) {
    struct Case {
        int asked;
        int shown;
    };
    // One window runs through all cases, so the count goes up and down (4, 1, 1, 2, 4) and lines
    // hidden by one case must come back in a later one.
    TwProgressWindow window = MakeWindow(0.0, 1.0, 0.0, false, 1);
    for (const Case& c : {Case{7, 4}, Case{0, 1}, Case{-3, 1}, Case{2, 2}, Case{4, 4}}) {
        window.SetLineCount(c.asked);
        EXPECT_EQ(window.GetLineCount(), c.shown) << c.asked;
        // Runs over all possible lines, not just the shown ones. GetInfo and GetBar must therefore
        // return a control for hidden lines as well.
        for (int line = 0; line < TwProgressWindow::MaxLines; ++line) {
            const bool visible = line < c.shown;
            EXPECT_EQ(window.GetInfo(line)->GetFlags().IsVisible(), visible) << c.asked;
            EXPECT_EQ(window.GetBar(line)->GetFlags().IsVisible(), visible) << c.asked;
        }
    }
}

// A worker posts its steps; the GUI thread reports them while it pumps.
struct StepReceiver : TwEventTarget {
    // Registers its own address as the handler, so a receiver must stay where it was created, and
    // it must be declared after the window it refers to.
    explicit StepReceiver(TwProgressWindow& window) : window(window) {
        step.AddHandler(this, &StepReceiver::OnStep);
    }
    // The amount to add travels in word1, so the worker never touches the window itself.
    void OnStep(const TwOnClickParams& params) {
        window.AddPosition(static_cast<double>(params.word1), 0);
    }
    TwProgressWindow& window;
    TwOnClick step;
};

TEST_F(TwProgressWindowTest, WorkerStepsPostedToTheGuiThreadFillTheBar) {
    TwProgressWindow window = MakeWindow(0.0, 5.0, 0.0, false, 1);
    window.ShowNonModal();
    StepReceiver receiver(window);
    // The lambda captures by reference; the receiver and the GUI must outlive the thread, which
    // the join below guarantees.
    std::thread worker([&] {
        for (int step = 0; step < 5; ++step) {
            TwOnClickParams params;
            params.word1 = 1;
            receiver.step.Post(gui.windows.get(), params);
        }
    });
    // Exact comparison is fine here, as 5 times 1.0 has no rounding in a double. The result is
    // kept rather than asserted at once: leaving the test before the join would destroy a joinable
    // thread and terminate the program.
    const bool filled = PumpUntil(window, [&] { return window.GetLinePosition(0) == 5.0; });
    worker.join();
    EXPECT_TRUE(filled);
    EXPECT_DOUBLE_EQ(window.GetBar(0)->GetPosition(), 5.0);
}

// Calls a static function, so neither a window nor the fixture is needed.
TEST(TwProgressWindowFormatTest, DurationsPickTheirTwoLargestUnits) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // The values sit on both sides of the unit changes, and what is smaller than the second unit
    // is dropped, not rounded. 90061 is 86400 + 3600 + 61, so the last 61 seconds vanish; 86399
    // stays at 59 minutes despite its 59 extra seconds.
    const Case cases[] = {
        {0, "0 min, 0 sec"},        {59, "0 min, 59 sec"},      {61, "1 min, 1 sec"},
        {3599, "59 min, 59 sec"},   {3600, "1 hours, 0 min"},   {86399, "23 hours, 59 min"},
        {86400, "1 days, 0 hours"}, {90061, "1 days, 1 hours"}, {864000, "10 days, 0 hours"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(TwProgressWindow::FormatDuration(c.seconds)), c.text) << c.seconds;
    }
}

TEST(TwProgressWindowFormatTest, EstimatesAppearOnceProgressIsMade) {
    struct Case {
        std::int64_t elapsed;
        double done;
        const char* text;
    };
    // The second number is the finished fraction. The total is elapsed / done and the rest is
    // total - elapsed: 60 / 0.25 = 240 s, leaving 180 s. At 0 there is nothing to divide by, and
    // at 1e-9 the total would be 30 billion seconds, so both leave the estimates blank.
    const Case cases[] = {
        {30, 0.0, "Elapsed: 0 min, 30 sec\nEstimated: \nRemaining: "},
        {30, 1e-9, "Elapsed: 0 min, 30 sec\nEstimated: \nRemaining: "},
        {60, 0.25, "Elapsed: 1 min, 0 sec\nEstimated: 4 min, 0 sec\nRemaining: 3 min, 0 sec"},
        // 7 / 0.3 = 23.3 s, truncated.
        {7, 0.3, "Elapsed: 0 min, 7 sec\nEstimated: 0 min, 23 sec\nRemaining: 0 min, 16 sec"},
        {3600, 0.5,
         "Elapsed: 1 hours, 0 min\nEstimated: 2 hours, 0 min\nRemaining: 1 hours, 0 min"},
        {90, 1.0, "Elapsed: 1 min, 30 sec\nEstimated: 1 min, 30 sec\nRemaining: 0 min, 0 sec"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(TwProgressWindow::FormatStatistics(c.elapsed, c.done)), c.text)
            << c.elapsed << " s at " << c.done;
    }
}

TEST_F(TwProgressWindowTest, StatisticsShowOnlyTheElapsedTimeBeforeProgress) {
    TwProgressWindow window = MakeWindow(0.0, 10.0, 0.0, false, 1);
    window.SetCustomStatistics("3 of 12 presets");
    window.ShowNonModal();
    window.UpdateStatistics();
    const std::string before = Utf8(window.GetStatisticsStatic()->GetContent().GetText());
    // The elapsed time comes from the real clock, so the test compares the start of the text and
    // leaves the seconds open. A result of 0 from rfind with start 0 means the text begins with
    // that prefix.
    EXPECT_EQ(before.rfind("Elapsed: 0 min, ", 0), 0U) << before;
    EXPECT_NE(before.find("\nEstimated: \nRemaining: "), std::string::npos) << before;
    EXPECT_EQ(Utf8(window.GetCustomStatisticsStatic()->GetContent().GetText()), "3 of 12 presets");

    // Half of the range is done now. SetPosition has to refresh the statistics itself, since
    // UpdateStatistics is not called again.
    window.SetPosition(5.0, 0);
    const std::string after = Utf8(window.GetStatisticsStatic()->GetContent().GetText());
    EXPECT_EQ(after.find("\nEstimated: \n"), std::string::npos) << after;
}

TEST_F(TwProgressWindowTest, CancelAnsweredNoChangesNothing) {
    TwProgressWindow window = MakeWindow(0.0, 5.0, 0.0, true, 1);
    window.ShowNonModal();
    // Checked with ASSERT because the click below is aimed at the button.
    ASSERT_TRUE(window.GetCancelButton()->GetFlags().IsVisible());
    CancelAnswering(window, 1);
    EXPECT_FALSE(window.IsCancelled());
    EXPECT_NO_THROW(window.AddPosition(1.0, 0));
}

TEST_F(TwProgressWindowTest, CancelAnsweredYesThrowsFromEveryNextReport) {
    // Two lines, so that reports on the lower line are seen to throw as well.
    TwProgressWindow window = MakeWindow(0.0, 5.0, 0.0, true, 2);
    window.ShowNonModal();
    CancelAnswering(window, 0);
    ASSERT_TRUE(window.IsCancelled());
    const char* cancelled = "Processing has been cancelled.";
    // Four different reports in a row must throw: the cancelled state lasts and is not used up by
    // the first exception.
    EXPECT_EQ(CancelMessage([&] { window.SetPosition(1.0, 0); }), cancelled);
    EXPECT_EQ(CancelMessage([&] { window.AddPosition(1.0, 1); }), cancelled);
    EXPECT_EQ(CancelMessage([&] { window.SetCaption(TwContentRef::FromText("x", 24), 0); }),
              cancelled);
    EXPECT_EQ(CancelMessage([&] { window.RefreshProgress(); }), cancelled);
    // SetPosition(1.0, 0) above threw before storing its value, so the line is still at its start.
    EXPECT_DOUBLE_EQ(window.GetLinePosition(0), 0.0) << "a cancelled report changes nothing";
}

TEST_F(TwProgressWindowTest, CloseRequestCountsAsCancelButEscapeDoesNothing) {
    TwProgressWindow window = MakeWindow(0.0, 5.0, 0.0, true, 1);
    window.ShowNonModal();
    TwSystemEvent escape;
    escape.key = TwVirtualKey::Escape;
    escape.type = TwSystemEvent::KeyDown;
    gui.system->SendInput(window.GetNativeWindow()->GetNativeHandle(), escape);
    escape.type = TwSystemEvent::KeyUp;
    gui.system->SendInput(window.GetNativeWindow()->GetNativeHandle(), escape);
    // Nothing is expected to happen, so there is no condition for PumpUntil to wait for; a fixed
    // number of passes delivers the keys instead.
    window.ProcessEvents();
    window.ProcessEvents();
    EXPECT_TRUE(window.IsWindowVisible()) << "Escape must not close the window";
    EXPECT_FALSE(window.IsCancelled());

    // The refusal and the cancel go together: the call returns false, so the window stays, yet the
    // next report throws. No message box driver runs here, so the request counts without a
    // question.
    EXPECT_FALSE(window.QueryClose()) << "the operation closes the window, not the request";
    EXPECT_TRUE(window.IsCancelled());
    EXPECT_THROW(window.AddPosition(1.0, 0), TwException);
}

TEST_F(TwProgressWindowTest, WindowSystemCloseRequestCountsAsCancel) {
    TwProgressWindow window = MakeWindow(0.0, 5.0, 0.0, true, 1);
    window.ShowNonModal();
    gui.system->SendCloseRequest(window.GetNativeWindow()->GetNativeHandle());
    // Unlike a direct QueryClose call, this request arrives through the window system and takes
    // effect while events are pumped.
    ASSERT_TRUE(PumpUntil(window, [&] { return window.IsCancelled(); }));
    EXPECT_EQ(CancelMessage([&] { window.AddPosition(1.0, 0); }), "Processing has been cancelled.");
}

TEST_F(TwProgressWindowTest, WindowWithoutCancelShowsNoButtonAndNeverThrows) {
    TwProgressWindow window = MakeWindow(0.0, 5.0, 0.0, false, 1);
    window.ShowNonModal();
    EXPECT_FALSE(window.GetCancelButton()->GetFlags().IsVisible());
    // The request is refused here too, as in a cancellable window; the difference is that
    // IsCancelled stays false and reports go on working.
    EXPECT_FALSE(window.QueryClose());
    EXPECT_FALSE(window.IsCancelled());
    EXPECT_NO_THROW(window.AddPosition(1.0, 0));
    EXPECT_NO_THROW(window.SetCaption(TwContentRef::FromText("Next", 24), 0));
}

TEST_F(TwProgressWindowTest, EmptyCaptionAsksToWait) {
    TwProgressWindow window = MakeWindow(0.0, 1.0, 0.0, false, 1);
    EXPECT_EQ(Utf8(window.GetCaption()), "Wait please...");
    // This flag is what keeps Escape from closing the window.
    EXPECT_FALSE(window.GetFlags().IsCloseOnEscape());
    EXPECT_FALSE(window.GetFlags().IsAutoSaveState());
}

} // namespace
