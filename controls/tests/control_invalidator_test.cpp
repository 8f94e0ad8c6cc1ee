// Tests of the control invalidator: recording on other threads, one repaint per pass on the GUI
// thread, nothing without a control or window system, and a worker that outlives failed passes.
#include "controls/core/control_invalidator.h"

#include "controls/core/control.h"
#include "controls/tests/control_test_fixture.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "testing/allocation_counter.h"
#include "testing/string_text.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr TwRect EmptyRect{0, 0, -1, -1};
constexpr TwRect WholeControl{0, 0, TwControlInvalidator::FarEdge, TwControlInvalidator::FarEdge};

// A realized top window of 60 x 30 over the recording window system.
class TwControlInvalidatorTest : public TwControlTest {
protected:
    TwControlInvalidatorTest() : native(MakeWindow(window)) {}

    TwTestControl window{nullptr, TwString("meter"), TwRect{0, 0, 59, 29}};
    TwFakeNativeWindow& native;
};

TEST_F(TwControlInvalidatorTest, ManyRequestsFromAnotherThreadGiveOneRepaint) {
    TwControlInvalidator invalidator(&window);
    native.invalidated.clear();

    // The other thread's burst: far shorter than one pass of the worker.
    std::thread audio([&] {
        for (int call = 0; call < 100; ++call) {
            invalidator.InvalidateAll();
        }
    });
    audio.join();
    EXPECT_EQ(invalidator.GetPendingRect(), WholeControl);
    EXPECT_TRUE(native.invalidated.empty()) << "the recording side never touches the window";

    // However many passes post meanwhile, the GUI side runs the calls one by one: the first
    // takes the request and repaints, the others find nothing. The dirty area is cleared between
    // them, so a second repaint would show.
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    EXPECT_GE(invalidator.notify.GetPendingCount(), 2);
    while (invalidator.notify.GetPendingCount() > 0) {
        window.dirtyRect = EmptyRect;
        window.dirty = 0;
        invalidator.notify.DispatchPending();
    }
    ASSERT_EQ(native.invalidated.size(), 1u);
    EXPECT_EQ(native.invalidated[0], (TwRect{0, 0, 59, 29}));
    EXPECT_EQ(invalidator.GetPendingRect(), EmptyRect);

    // Nothing pending: a pass posts nothing until the next request.
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    EXPECT_EQ(invalidator.notify.GetPendingCount(), 0);
}

TEST_F(TwControlInvalidatorTest, TheWorkerCarriesARequestToTheGuiThread) {
    TwControlInvalidator invalidator(&window);
    native.invalidated.clear();
    invalidator.InvalidateAll();
    // The module's worker posts within a pass; the bound is generous, not a measure of speed.
    for (int round = 0; round < 2000 && invalidator.notify.GetPendingCount() == 0; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(invalidator.notify.GetPendingCount(), 1);
    RunPostedEvents();
    EXPECT_EQ(native.invalidated.size(), 1u);
}

TEST_F(TwControlInvalidatorTest, RepaintIsClippedToTheSizeAtHandlingTime) {
    TwControlInvalidator invalidator(&window);
    invalidator.InvalidateAll();
    // The GUI thread shrinks the window after the request was recorded.
    window.size = TwPoint{20, 10};
    window.UpdateClipRects();
    native.invalidated.clear();
    window.dirtyRect = EmptyRect;
    window.dirty = 0;
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    RunPostedEvents();
    ASSERT_EQ(native.invalidated.size(), 1u);
    EXPECT_EQ(native.invalidated[0], (TwRect{0, 0, 19, 9}));
}

TEST_F(TwControlInvalidatorTest, RecordingAllocatesNothing) {
    TwControlInvalidator invalidator(&window);
    TwHeapAllocationCounter counter;
    for (int call = 0; call < 1000; ++call) {
        invalidator.InvalidateAll();
    }
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST_F(TwControlInvalidatorTest, NothingIsRecordedWithoutControlOrWindowSystem) {
    TwControlInvalidator unbound(nullptr);
    unbound.InvalidateAll();
    EXPECT_EQ(unbound.GetPendingRect(), EmptyRect);
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    EXPECT_EQ(unbound.notify.GetPendingCount(), 0);

    TwSetWindows(nullptr);
    TwControlInvalidator beforeWindows(&window);
    beforeWindows.InvalidateAll();
    EXPECT_EQ(beforeWindows.GetPendingRect(), EmptyRect);
}

TEST_F(TwControlInvalidatorTest, RegistrationFollowsTheInvalidatorsLifetime) {
    TwControlInvalidatorThread& thread = TwControlInvalidatorThread::GetInstance();
    const int before = thread.GetRegisteredCount();
    {
        TwControlInvalidator first(&window);
        TwControlInvalidator second(nullptr);
        EXPECT_EQ(thread.GetRegisteredCount(), before + 2);
        // The first registration started the module's worker.
        EXPECT_TRUE(thread.HasSystemThread());
    }
    EXPECT_EQ(thread.GetRegisteredCount(), before);
}

TEST_F(TwControlInvalidatorTest, DestroyedInvalidatorDropsItsPostedCalls) {
    auto invalidator = std::make_unique<TwControlInvalidator>(&window);
    invalidator->InvalidateAll();
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    EXPECT_GE(windows->GetQueuedEventCount(), 1);
    invalidator.reset();
    EXPECT_EQ(windows->GetQueuedEventCount(), 0);
    native.invalidated.clear();
    RunPostedEvents();
    EXPECT_TRUE(native.invalidated.empty());
}

// ---- the worker ----

std::mutex reportMutex;
std::vector<std::string> reports; // guarded by reportMutex

void RecordReport(const TwString& text) {
    std::lock_guard<std::mutex> lock(reportMutex);
    reports.push_back(Utf8(text));
}

// A worker whose first passes fail, one with a framework exception and one with another kind.
class FailingThread : public TwControlInvalidatorThread {
public:
    ~FailingThread() override { Stop(); }

    void ProcessInvalidators() override {
        const int pass = ++passes;
        if (pass == 1) {
            throw std::runtime_error("first pass");
        }
        if (pass == 2) {
            TwThrow("second pass");
        }
        std::lock_guard<std::mutex> lock(mutex);
        passed.notify_all();
    }

    // True once a pass after the failing ones has run (the wait is a generous bound, not a
    // measure of speed).
    bool WaitForThirdPass() {
        std::unique_lock<std::mutex> lock(mutex);
        return passed.wait_for(lock, std::chrono::seconds(20), [this] { return passes >= 3; });
    }

    std::atomic<int> passes{0};
    std::mutex mutex;
    std::condition_variable passed;
};

TEST(TwControlInvalidatorThreadTest, FailedPassesAreReportedAndTheWorkerGoesOn) {
    {
        std::lock_guard<std::mutex> lock(reportMutex);
        reports.clear();
    }
    const TwReportExceptionObserver previous = SetReportExceptionObserver(&RecordReport);
    {
        FailingThread thread;
        thread.Start();
        ASSERT_TRUE(thread.WaitForThirdPass());
        thread.Stop();
    }
    SetReportExceptionObserver(previous);
    std::lock_guard<std::mutex> lock(reportMutex);
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "SYSTEM EXCEPTION! TwControlInvalidatorThread::Thread", "second pass"}));
}

} // namespace
