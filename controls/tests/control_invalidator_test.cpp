// Tests of the control invalidator: recording on other threads, one repaint per pass on the GUI
// thread, nothing without a control or window system, and a worker that outlives failed passes.
#include "controls/core/control_invalidator.h"

#include "controls/core/control.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/control_test_peer.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "testing/allocation_counter.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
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
    TwJoin(audio);
    EXPECT_EQ(invalidator.GetPendingRect(), WholeControl);
    EXPECT_TRUE(native.invalidated.empty()) << "the recording side never touches the window";

    // However many passes post meanwhile, the GUI side runs the calls one by one: the first
    // takes the request and repaints, the others find nothing. The dirty area is cleared between
    // them, so a second repaint would show.
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    EXPECT_GE(invalidator.notify.GetPendingCount(), 2);
    while (invalidator.notify.GetPendingCount() > 0) {
        TwControlTestPeer::SetDirtyRect(window, EmptyRect);
        TwControlTestPeer::SetDirty(window, 0);
        invalidator.notify.DispatchPending();
    }
    ASSERT_EQ(native.invalidated.size(), 1u);
    EXPECT_EQ(native.invalidated[0], (TwRect{0, 0, 59, 29}));
    EXPECT_EQ(invalidator.GetPendingRect(), EmptyRect);

    // Nothing pending: later passes (the worker's too) repaint nothing until the next request.
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    RunPostedEvents();
    EXPECT_EQ(native.invalidated.size(), 1u);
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
    window.SetSizeValue(TwPoint{20, 10});
    window.UpdateClipRects();
    native.invalidated.clear();
    TwControlTestPeer::SetDirtyRect(window, EmptyRect);
    TwControlTestPeer::SetDirty(window, 0);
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

TEST_F(TwControlInvalidatorTest, RecordingBesideResizesOnTheGuiThread) {
    // The recording side never reads the size the GUI thread writes (ThreadSanitizer would
    // report it); every request still repaints the size in force when it is handled.
    TwControlInvalidator invalidator(&window);
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
    std::thread audio([&] {
        while (!done.load()) {
            invalidator.InvalidateAll();
            calls.fetch_add(1);
        }
    });
    // Resizes go on until the two threads have overlapped for a while.
    for (int step = 0; step < 200 || calls.load() < 1000; ++step) {
        window.SetSizeValue(TwPoint{40 + step % 20, 20 + step % 10});
        window.UpdateClipRects();
    }
    done.store(true);
    TwJoin(audio);
    native.invalidated.clear();
    TwControlTestPeer::SetDirtyRect(window, EmptyRect);
    TwControlTestPeer::SetDirty(window, 0);
    TwControlInvalidatorThread::GetInstance().ProcessInvalidators();
    RunPostedEvents();
    ASSERT_EQ(native.invalidated.size(), 1u);
    EXPECT_EQ(native.invalidated[0],
              (TwRect{0, 0, window.GetSizeValue().x - 1, window.GetSizeValue().y - 1}));
}

// The nice values of this process's threads.
std::vector<int> ThreadNiceValues() {
    std::vector<int> values;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        // Plain stdio: the stream buffer's iterators trip -Wnull-dereference at -O2.
        std::FILE* stat = std::fopen((task.path() / "stat").c_str(), "r");
        if (stat == nullptr) {
            continue;
        }
        char buffer[1024] = {};
        const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        const std::string text(buffer, read);
        // Fields after the command's closing parenthesis: state is field 3, nice field 19.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        for (int index = 3; index <= 19 && fields >> field; ++index) {
            if (index == 19) {
                values.push_back(std::stoi(field));
            }
        }
    }
    return values;
}

TEST_F(TwControlInvalidatorTest, WorkerRunsAtTheIdlePriority) {
    TwControlInvalidator invalidator(&window);
    ASSERT_TRUE(TwControlInvalidatorThread::GetInstance().HasSystemThread());
    // A new worker applies its priority itself as it starts: look again for a while (a
    // generous bound, not a measure of speed).
    bool idle = false;
    for (int round = 0; round < 400 && !idle; ++round) {
        const std::vector<int> values = ThreadNiceValues();
        idle = std::find(values.begin(), values.end(), 19) != values.end();
        if (!idle) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_TRUE(idle) << "no thread of the process runs at nice 19";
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
