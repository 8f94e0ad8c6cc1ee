// Tests of the worker thread: start, priorities, stop, wait, failures and the finished event.
#include "foundation/thread/thread.h"

#include "foundation/core/report.h"
#include "foundation/thread/process_detaching.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Polls condition until it holds or two seconds have passed.
template <typename Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds returns true without
        // a sleep.
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// On Linux the nice value belongs to a thread, so passing the calling thread's own id reads that
// thread alone and not the whole process.
int OwnNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// A body chosen per test; the thread records what happened.
class TestThread : public TwThread {
public:
    enum class Body { ReturnSeven, LoopUntilStopped, ThrowTwException, ThrowOther };

    explicit TestThread(Body body) : body(body) {}
    // Stops here and not only in the base class, because the body uses the counters and the Thread
    // override of this class, which are gone once the base destructor runs.
    ~TestThread() override { Stop(); }

    std::atomic<int> bodyRuns{0};
    std::atomic<int> threadEnds{0};
    std::atomic<int> rounds{0};
    // Starts outside the nice range of -20 to 19, so an expected value can only come from the
    // body.
    std::atomic<int> nice{100};
    std::atomic<bool> sleeping{false};
    // Not atomic, so a test changes it before Start and leaves it alone afterwards.
    int sleepMs = 10000;

protected:
    int Thread() override {
        ++bodyRuns;
        // Stored before the switch, so the bodies that return or throw at once record their
        // priority too.
        nice = OwnNice();
        switch (body) {
        case Body::ReturnSeven:
            return 7;
        case Body::ThrowTwException:
            TwThrow("body failed");
        case Body::ThrowOther:
            throw std::runtime_error("body failed");
        case Body::LoopUntilStopped:
            break;
        }
        // A stop seen before the first round gives 0, while a stopped loop gives 3 after at least
        // one round.
        if (IsStopRequested())
            return 0;
        do {
            ++rounds;
            nice = OwnNice();
            // Set just before the wait: a test that sees true knows the body is past its first
            // stop check, though it may not be asleep yet.
            sleeping = true;
            WaitForWakeUp(sleepMs);
            sleeping = false;
        } while (!IsStopRequested());
        return 3;
    }
    void OnThreadEnd() override { ++threadEnds; }

private:
    const Body body;
};

// Stands in for the window system: the test's own thread is its GUI thread.
class TestGuiProcessor final : public TwEventProcessor {
public:
    // Atomic because the request can come from the worker while the test's thread reads the count.
    void RequestWakeUp() override { ++wakeUps; }
    std::atomic<int> wakeUps{0};
};

// Receives the finished event.
class FinishedListener final : public TwEventTarget {
public:
    // The fields are plain because the handler runs inside ExecutePendingEvents, on the same
    // thread that later reads them.
    void OnFinished(const TwOnThreadNotifyParams& params) {
        ++calls;
        windowSystem = params.windowSystem;
        thread = params.thread;
        handlerThread = std::this_thread::get_id();
    }
    int calls = 0;
    TwEventProcessor* windowSystem = nullptr;
    TwThread* thread = nullptr;
    std::thread::id handlerThread;
};

// The observer gets only the text and no object, so the count is global and the test using it sets
// it back to 0 first.
std::atomic<int> reportCount{0};
void CountReport(const TwString&) {
    ++reportCount;
}

} // namespace

TEST(TwThreadTest, WaitWithoutSystemThreadReturnsAtOnce) {
    TestThread thread(TestThread::Body::ReturnSeven);
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_EQ(thread.GetExitCode(), TwThread::NoExitCode);
}

TEST(TwThreadTest, BodyResultUntilWaitResetsTheObject) {
    TestThread thread(TestThread::Body::ReturnSeven);
    thread.RequestStop(); // cleared by Start
    thread.Start();
    // Polls instead of calling Wait, because a successful Wait clears the exit codes that are
    // checked next.
    ASSERT_TRUE(WaitUntil([&] { return thread.GetSystemExitCode().has_value(); }));
    EXPECT_EQ(thread.GetSystemExitCode(), 7);
    EXPECT_EQ(thread.GetExitCode(), 7);
    // Checked right after the exit code appears, so OnThreadEnd has to run before that code
    // becomes visible.
    EXPECT_EQ(thread.threadEnds, 1);

    EXPECT_TRUE(thread.Wait(2000));
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_EQ(thread.GetExitCode(), TwThread::NoExitCode);
    EXPECT_FALSE(thread.IsStopRequested());

    thread.Start(); // a new system thread
    EXPECT_TRUE(thread.Wait(2000));
    // The counter belongs to the object, so it adds up the runs of both system threads.
    EXPECT_EQ(thread.bodyRuns, 2);
}

TEST(TwThreadTest, WaitTimesOutWhileBodyRuns) {
    TestThread thread(TestThread::Body::LoopUntilStopped);
    thread.Start();
    // On a loaded machine the body may not have begun yet; a stop before it begins skips it.
    ASSERT_TRUE(WaitUntil([&] { return thread.sleeping.load(); }));
    // The body sleeps for 10 s, so 20 ms must run out; the timed-out wait leaves the system thread
    // in place.
    EXPECT_FALSE(thread.Wait(20));
    EXPECT_TRUE(thread.HasSystemThread());
    thread.RequestStop();
    {
        // Wait(-1) has no limit of its own, so the bound keeps a thread that fails to stop from
        // hanging the run. The block confines it to this one wait.
        TwWaitBound stopping("a wait without limit for a stopped thread");
        EXPECT_TRUE(thread.Wait(-1));
    }
    EXPECT_EQ(thread.bodyRuns, 1);
    EXPECT_EQ(thread.threadEnds, 1);
}

TEST(TwThreadTest, WakeUpEndsOneSleepEarly) {
    TestThread thread(TestThread::Body::LoopUntilStopped);
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return thread.sleeping.load(); }));
    thread.WakeUp();
    // Round 2 begins only after the first sleep has ended. That sleep lasts 10 s and the poll
    // gives up after 2 s, so only the wake-up can explain it.
    ASSERT_TRUE(WaitUntil([&] { return thread.rounds >= 2; }));
    // A wake-up is no stop request: the loop goes on and the thread stays.
    EXPECT_TRUE(thread.HasSystemThread());
}

TEST(TwThreadTest, StopWakesSleepingBodyPromptly) {
    // Taken before the thread exists, so the measured time covers start-up, the poll and the Stop
    // in the destructor.
    const Clock::time_point start = Clock::now();
    {
        TestThread thread(TestThread::Body::LoopUntilStopped);
        thread.Start();
        ASSERT_TRUE(WaitUntil([&] { return thread.sleeping.load(); }));
    } // the sleep lasts 10 s unless the stop releases it
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
}

TEST(TwThreadTest, SuspendedThreadRunsOnlyAfterStartAtTheSetPriority) {
    TestThread thread(TestThread::Body::ReturnSeven);
    // Setting a priority before Start already creates the system thread, but holds it back from
    // the body.
    thread.SetPriority(TwThread::Idle);
    EXPECT_TRUE(thread.HasSystemThread());
    // Gives a body that wrongly runs before Start the time to show itself in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(thread.bodyRuns, 0);
    thread.Start();
    ASSERT_TRUE(thread.Wait(2000));
    EXPECT_EQ(thread.bodyRuns, 1);
    // The body reads its nice value first thing, so the priority must be in force before the body
    // begins.
    EXPECT_EQ(thread.nice, 19);
}

TEST(TwThreadTest, StoppingANeverStartedThreadRunsNoBody) {
    TestGuiProcessor gui;
    TestThread thread(TestThread::Body::ReturnSeven);
    thread.SetNotifyWindows(&gui);
    FinishedListener listener;
    thread.finished.AddHandler(&listener, &FinishedListener::OnFinished);
    // Creates the suspended system thread, so that Stop has one to end.
    thread.SetPriority(TwThread::Normal);
    // The held thread must end without passing through the body, OnThreadEnd or the finished
    // event.
    thread.Stop();
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_EQ(thread.bodyRuns, 0);
    EXPECT_EQ(thread.threadEnds, 0);
    EXPECT_EQ(gui.GetQueuedEventCount(), 0);
}

TEST(TwThreadTest, PrioritiesSetNiceValuesOfTheRunningThread) {
    // The expected values are absolute. From an inherited nice of 5, for example, the first case
    // would be a raise to 0, which an ordinary user may not be allowed to make.
    if (OwnNice() != 0)
        GTEST_SKIP() << "the test process does not run at nice 0";
    TestThread thread(TestThread::Body::LoopUntilStopped);
    // The body samples its nice value once a round. With the default sleep of 10 s, the 2 s poll
    // would miss the change.
    thread.sleepMs = 1;
    thread.Start();
    struct Case {
        TwThread::Priority priority;
        int nice;
    };
    // Only lowerings, which every user may make.
    const Case cases[] = {
        {TwThread::Normal, 0}, {TwThread::Low, 5}, {TwThread::Lowest, 10}, {TwThread::Idle, 19}};
    for (const Case& c : cases) {
        thread.SetPriority(c.priority);
        EXPECT_TRUE(WaitUntil([&] { return thread.nice == c.nice; }))
            << "priority " << c.priority << " gave nice " << thread.nice;
    }
    // A raise is made or clamped, never an error.
    EXPECT_NO_THROW(thread.SetPriority(TwThread::Critical));
    // This may still be the 19 sampled before the raise, so only the valid range is checked.
    const int raised = thread.nice;
    EXPECT_LE(raised, 19);
    EXPECT_GE(raised, -20);
}

TEST(TwThreadTest, FailingBodyStillEndsAndPostsFinishedEvent) {
    TestGuiProcessor gui;
    FinishedListener listener;
    TestThread thread(TestThread::Body::ThrowTwException);
    thread.SetNotifyWindows(&gui);
    thread.finished.AddHandler(&listener, &FinishedListener::OnFinished);
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return thread.GetSystemExitCode().has_value(); }));
    // A failed body leaves -1 as the system exit code, while GetExitCode keeps NoExitCode because
    // the body returned no value.
    EXPECT_EQ(thread.GetSystemExitCode(), -1);
    EXPECT_EQ(thread.GetExitCode(), TwThread::NoExitCode);
    EXPECT_EQ(thread.threadEnds, 1);
    EXPECT_GE(gui.wakeUps, 1);

    EXPECT_EQ(listener.calls, 0) << "handlers run on the GUI thread only";
    // The worker only queues the event and asks for a wake-up; the handler runs when the GUI
    // thread, here the test's own, empties the queue.
    gui.ExecutePendingEvents();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.windowSystem, &gui);
    EXPECT_EQ(listener.thread, &thread);
    EXPECT_EQ(listener.handlerThread, std::this_thread::get_id());
    EXPECT_TRUE(thread.Wait(2000));
}

TEST(TwThreadTest, UnexpectedExceptionIsReported) {
    reportCount = 0;
    const TwReportExceptionObserver previous = SetReportExceptionObserver(&CountReport);
    TestGuiProcessor gui;
    FinishedListener listener;
    TestThread thread(TestThread::Body::ThrowOther);
    thread.SetNotifyWindows(&gui);
    thread.finished.AddHandler(&listener, &FinishedListener::OnFinished);
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return thread.GetSystemExitCode().has_value(); }));
    // Restored once the exit code is seen. The report has to come before that code, or the count
    // below could miss it.
    SetReportExceptionObserver(previous);
    EXPECT_EQ(thread.GetSystemExitCode(), -1);
    EXPECT_EQ(reportCount, 1);
    // Unlike a TwException, any other exception skips both OnThreadEnd and the finished event.
    EXPECT_EQ(thread.threadEnds, 0);
    EXPECT_EQ(gui.GetQueuedEventCount(), 0);
}

TEST(TwThreadTest, SeveralWorkersStartStopAndWait) {
    std::vector<std::unique_ptr<TestThread>> threads;
    for (int i = 0; i < 6; ++i) {
        threads.push_back(std::make_unique<TestThread>(TestThread::Body::LoopUntilStopped));
        threads.back()->sleepMs = 1;
        threads.back()->Start();
    }
    // Three rounds from each worker show that all six are looping before the first stop is
    // requested.
    for (auto& thread : threads)
        ASSERT_TRUE(WaitUntil([&] { return thread->rounds >= 3; }));
    // All stops are requested before the first wait, so the workers wind down side by side and not
    // one after another.
    for (auto& thread : threads)
        thread->RequestStop();
    for (auto& thread : threads) {
        EXPECT_TRUE(thread->Wait(2000));
        EXPECT_EQ(thread->threadEnds, 1);
    }
}

TEST(TwThreadTest, SleepMillisecondsSleeps) {
    const Clock::time_point start = Clock::now();
    SleepMilliseconds(5);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(5));
    // A negative time must simply return.
    SleepMilliseconds(-1);
}

namespace {

// Globals and not members, because the body still reads and writes them after its object has been
// destroyed.
std::atomic<bool> stubbornRunning{false};
std::atomic<bool> stubbornMayEnd{false};
std::atomic<bool> stubbornEnded{false};

// A body that ignores stop requests until the test lets it go; it never touches its object
// after the stop, so it may outlive it.
class StubbornThread final : public TwThread {
protected:
    int Thread() override {
        stubbornRunning = true;
        while (!stubbornMayEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stubbornEnded = true;
        return 0;
    }
};

// Runs in a child process: the detaching flag never goes back to false.
void StopWhileDetaching() {
    // Covers every wait in the child, including the one without limit.
    TwWaitBound child("the detaching child's waits");
    SetProcessDetaching();

    TestThread polite(TestThread::Body::LoopUntilStopped);
    polite.Start();
    if (!WaitUntil([&] { return polite.sleeping.load(); }))
        std::exit(2);
    // Nobody has asked this thread to stop and its sleep lasts 10 s. While the process is
    // detaching, Wait itself must bring the body to its end, exactly once.
    if (!polite.Wait(-1) || polite.HasSystemThread() || polite.threadEnds != 1)
        std::exit(3);

    Clock::time_point start;
    {
        StubbornThread stubborn;
        stubborn.Start();
        if (!WaitUntil([] { return stubbornRunning.load(); }))
            std::exit(6);
        // Taken just before the block closes, so the elapsed time is that of the destructor alone.
        start = Clock::now();
    }
    const auto elapsed = Clock::now() - start;
    // The destructor must give the body about TerminateWaitMs to end, with 10 ms of slack for
    // timing, and then give up on it. Each failure in this function has its own exit code, which
    // tells the step that failed.
    if (elapsed < std::chrono::milliseconds(TwThread::TerminateWaitMs - 10) ||
        elapsed > std::chrono::milliseconds(900))
        std::exit(4);
    stubbornMayEnd = true;
    // The body can set this flag only if its thread outlived the object and was not killed.
    if (!WaitUntil([] { return stubbornEnded.load(); }))
        std::exit(5);
    // std::exit does not destroy local objects, so the destructor of polite does not run.
    std::exit(0);
}

} // namespace

TEST(TwThreadDeathTest, DetachingProcessDoesNotWaitForThreads) {
    // This style runs the test program anew for the child instead of carrying on from a bare fork,
    // which matters once threads are in use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StopWhileDetaching(), testing::ExitedWithCode(0), "");
    EXPECT_FALSE(IsProcessDetaching()) << "the flag was set in the child only";
}
