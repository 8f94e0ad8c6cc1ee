// Tests of the pending editor updates and the automation update thread that hands them to the
// GUI thread.
#include "plugin/automation_update_thread.h"

#include "plugin/automation_adapter.h"
#include "plugin/editor_hosting.h"
#include "testing/allocation_counter.h"

#include "testing/bounded_wait.h"
#include "testing/open_audio_plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A window system whose posted calls the test thread runs by hand (it plays the GUI thread).
class ManualWindows : public TwEventProcessor {
public:
    void RequestWakeUp() override { wakeUps.fetch_add(1); }
    std::atomic<int> wakeUps{0};
};

ManualWindows* currentWindows = nullptr;

// A parameter that asks for an editor update on every non-quiet write and counts the control
// updates it receives; it can run a check while its controls are being set.
class ShownParameter : public TwAudioPlugin::AutomationAdapter {
public:
    void SetValue(int, double x, bool quiet) override {
        value.store(x);
        if (!quiet) {
            RequestEditorUpdate();
        }
    }
    double GetValue(int) override { return value.load(); }
    void UpdateControl() override {
        controlUpdates.fetch_add(1);
        if (duringUpdate) {
            duringUpdate();
        }
    }

    std::atomic<double> value{0.0};
    std::atomic<int> controlUpdates{0};
    std::function<void()> duringUpdate;
};

class ShownPlugin : public TwOpenAudioPlugin {
public:
    explicit ShownPlugin(int parameterCount) {
        for (int i = 0; i < parameterCount; ++i) {
            auto* parameter = new ShownParameter();
            parameter->SetOwner(this);
            parameters.push_back(parameter);
            AddAutomationAdapter(parameter);
        }
        UpdateAutomationAdapters();
    }
    int PendingCount() { return GetQueuedEditorUpdateCount(); }
    std::vector<ShownParameter*> parameters; // owned by the plug-in
};

// Waits at most `limit` for the window system to have a queued call.
bool WaitForQueuedCall(TwEventProcessor& windows, std::chrono::milliseconds limit = 800ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (windows.GetQueuedEventCount() > 0) {
            return true;
        }
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

class TwAutomationUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        currentWindows = &windows;
        TwEditorWindowSystemAccess access;
        access.createWindowSystem = []() -> TwEventProcessor* { return currentWindows; };
        TwSetEditorWindowSystemAccess(access);
    }
    void TearDown() override {
        TwSetEditorWindowSystemAccess(TwEditorWindowSystemAccess());
        currentWindows = nullptr;
    }
    ManualWindows windows;
};

} // namespace

TEST_F(TwAutomationUpdateTest, PendingListHoldsEachAdapterOnce) {
    ShownPlugin plugin(3);
    ASSERT_TRUE(plugin.CreateEditor());
    // Host automation on the audio thread while the editor is open: the requests only raise
    // flags, they neither allocate nor wait for the GUI side.
    TwHeapAllocationCounter counter;
    for (int round = 0; round < 50; ++round) {
        plugin.SetParameter(0, 0.01 * round, 0);
        plugin.SetParameter(2, 0.01 * round, 0);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    plugin.SetParameter(1, 0.5, TwParameterQuiet); // quiet writes ask for nothing
    EXPECT_EQ(plugin.PendingCount(), 2);
    EXPECT_EQ(plugin.NeedUpdateEditor(nullptr), 0);
    EXPECT_EQ(plugin.PendingCount(), 2);
}

TEST_F(TwAutomationUpdateTest, BurstBetweenTwoPassesUpdatesEachControlOnce) {
    ShownPlugin plugin(4);
    ASSERT_TRUE(plugin.CreateEditor());
    // Updates from several threads at once, like host automation and the GUI.
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&plugin, w] {
            for (int i = 0; i < 500; ++i) {
                plugin.SetParameter(w % 3, (i % 100) * 0.01, 0);
            }
        });
    }
    for (std::thread& writer : writers) {
        TwJoin(writer);
    }
    ASSERT_TRUE(WaitForQueuedCall(windows));
    EXPECT_GT(windows.wakeUps.load(), 0);
    // Give the thread more passes: while its call waits it posts no second one.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(windows.GetQueuedEventCount(), 1);

    windows.ExecutePendingEvents();
    EXPECT_EQ(plugin.parameters[0]->controlUpdates.load(), 1);
    EXPECT_EQ(plugin.parameters[1]->controlUpdates.load(), 1);
    EXPECT_EQ(plugin.parameters[2]->controlUpdates.load(), 1);
    EXPECT_EQ(plugin.parameters[3]->controlUpdates.load(), 0);
    EXPECT_EQ(plugin.PendingCount(), 0);

    // Nothing pending: further passes post nothing.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(windows.GetQueuedEventCount(), 0);

    // A later change is delivered by a later pass.
    plugin.SetParameter(3, 0.7, 0);
    ASSERT_TRUE(WaitForQueuedCall(windows));
    windows.ExecutePendingEvents();
    EXPECT_EQ(plugin.parameters[3]->controlUpdates.load(), 1);
    EXPECT_EQ(plugin.parameters[0]->controlUpdates.load(), 1);
}

TEST_F(TwAutomationUpdateTest, UpdatesQueuedBeforeTheFirstEditorAreDelivered) {
    ShownPlugin plugin(2);
    plugin.SetParameter(1, 0.3, 0);
    ASSERT_TRUE(plugin.CreateEditor());
    ASSERT_TRUE(WaitForQueuedCall(windows));
    windows.ExecutePendingEvents();
    EXPECT_EQ(plugin.parameters[1]->controlUpdates.load(), 1);
}

TEST_F(TwAutomationUpdateTest, ControlsAreSetWithoutTheProcessingLockHeld) {
    ShownPlugin plugin(1);
    ASSERT_TRUE(plugin.CreateEditor());
    std::atomic<int> lockResult{-1};
    plugin.parameters[0]->duringUpdate = [&] {
        // Another thread can take the processing lock at once, and queue a new update meanwhile.
        std::thread other([&] {
            lockResult = plugin.ProcessingLock().Lock(0);
            if (lockResult == 0) {
                plugin.ProcessingLock().Unlock();
            }
            plugin.SetParameter(0, 0.9, 0);
        });
        TwJoin(other);
    };
    plugin.SetParameter(0, 0.1, 0);
    ASSERT_TRUE(WaitForQueuedCall(windows));
    windows.ExecutePendingEvents();
    EXPECT_EQ(lockResult.load(), 0);
    EXPECT_EQ(plugin.parameters[0]->controlUpdates.load(), 1);
    // The update queued during the handler is kept for the next pass.
    plugin.parameters[0]->duringUpdate = nullptr;
    EXPECT_EQ(plugin.PendingCount(), 1);
    ASSERT_TRUE(WaitForQueuedCall(windows));
    windows.ExecutePendingEvents();
    EXPECT_EQ(plugin.parameters[0]->controlUpdates.load(), 2);
}

TEST_F(TwAutomationUpdateTest, DestroyingThePluginWithdrawsItsPostedCall) {
    auto plugin = std::make_unique<ShownPlugin>(1);
    ASSERT_TRUE(plugin->CreateEditor());
    plugin->SetParameter(0, 0.4, 0);
    ASSERT_TRUE(WaitForQueuedCall(windows));
    plugin.reset(); // the thread is waiting for its next pass
    EXPECT_EQ(windows.GetQueuedEventCount(), 0);
    windows.ExecutePendingEvents(); // nothing left that could reach the freed plug-in
}

TEST_F(TwAutomationUpdateTest, CancelledCallIsNotRunAndTheNextChangePostsAgain) {
    ShownPlugin plugin(1);
    ASSERT_TRUE(plugin.CreateEditor());
    plugin.SetParameter(0, 0.4, 0);
    ASSERT_TRUE(WaitForQueuedCall(windows));
    plugin.automationUpdateThread->CancelPendingUpdate();
    EXPECT_EQ(windows.GetQueuedEventCount(), 0);
    // The request is still raised: a later pass posts again and delivers it.
    ASSERT_TRUE(WaitForQueuedCall(windows));
    windows.ExecutePendingEvents();
    EXPECT_EQ(plugin.parameters[0]->controlUpdates.load(), 1);
}

TEST(TwAutomationUpdateThreadTest, StopsPromptlyWhileWaiting) {
    ManualWindows windows;
    TwOpenAudioPlugin plugin;
    TwAudioPlugin::AutomationUpdateRequestThread thread;
    thread.Bind(&plugin, &windows);
    thread.Start();
    std::this_thread::sleep_for(20ms); // inside its 100 ms wait
    const auto before = std::chrono::steady_clock::now();
    thread.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 90ms);
    EXPECT_EQ(thread.GetExitCode(), TwThread::NoExitCode); // reset after the stop
    EXPECT_EQ(windows.GetQueuedEventCount(), 0);           // nothing was requested
}
