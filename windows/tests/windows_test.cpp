// Tests of the process-wide GUI object: posted events and the force-execute thread's wake-ups,
// and the mouse block after a hide.
#include "windows/windows.h"

#include "foundation/event/event.h"
#include "testing/bounded_wait.h"
#include "windows/window_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A window system without windows that counts its wake-ups.
class CountingWindowSystem : public TwWindowSystem {
public:
    // The counter belongs to the fixture and is held by reference, so it must outlive this object.
    explicit CountingWindowSystem(std::atomic<int>& wakeUps) : wakeUps(wakeUps) {}
    int GetSystemType() override { return 0; }
    TwString GetDescription() override { return TwString(); }
    void RegisterWindowClass(TwWindows*) override { ++registrations; }
    TwRect GetWorkArea() override { return TwRect{}; }
    void EnableInput(bool, bool) override {}
    bool IsMouseInputEnabled() override { return true; }
    bool IsKeyboardInputEnabled() override { return true; }
    std::unique_ptr<TwNativeWindow> CreateNativeWindow(const TwWindowCreation&) override {
        return nullptr;
    }
    int ProcessEvents() override { return 0; }
    // The force-execute thread calls this while the test thread reads the counter, hence the
    // atomic.
    void PostEvent() override { ++wakeUps; }
    TwPoint GetCursorPos() override { return TwPoint{}; }
    std::uint8_t GetInputState() override { return 0; }
    EventDescriptors GetEventDescriptors() override { return EventDescriptors{}; }
    bool SetClipboardText(const TwString&) override { return false; }
    TwString GetClipboardText() override { return TwString(); }
    bool SetClipboardData(const TwString&, const std::string&) override { return false; }
    bool GetClipboardData(const TwString&, std::string&) override { return false; }

    int registrations = 0;

private:
    std::atomic<int>& wakeUps;
};

// Keeps the words in order of arrival. The list has no lock: handlers run inside
// ExecutePendingEvents, on the test's own thread.
class Receiver : public TwEventTarget {
public:
    void OnClick(const TwOnClickParams& params) { order.push_back(params.word1); }
    std::vector<std::intptr_t> order;
};

TwOnClickParams Click(std::intptr_t word) {
    TwOnClickParams params;
    params.word1 = word;
    return params;
}

class TwWindowsTest : public ::testing::Test {
protected:
    // Passing wakeUps here relies on the order of the members: it is declared before windows, so
    // it is constructed earlier and destroyed later than the object whose window system refers to
    // it.
    TwWindowsTest() : windows(nullptr, std::make_unique<CountingWindowSystem>(wakeUps)) {}

    // Waits until the force-execute thread has sent `count` wake-ups (or 2 s passed).
    void WaitForWakeUps(int count) {
        // At most 200 rounds of 10 ms. Running out of time is not reported here, so callers have
        // to check the counter themselves.
        for (int round = 0; round < 200 && wakeUps.load() < count; ++round) {
            std::this_thread::sleep_for(10ms);
        }
    }

    std::atomic<int> wakeUps{0};
    TwWindows windows;
};

TEST_F(TwWindowsTest, EventsPostedByAWorkerRunInOrderAfterOneWakeUp) {
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    std::thread worker([&] {
        for (int word : {1, 2, 3}) {
            EXPECT_TRUE(click.Post(&windows, Click(word)));
        }
    });
    TwJoin(worker);
    WaitForWakeUps(1);
    // One wake-up is the least that three posts must cause; more are accepted, as the posts may
    // fall into different rounds.
    ASSERT_GE(wakeUps.load(), 1);
    EXPECT_TRUE(receiver.order.empty()) << "posted events run only on the GUI thread's call";
    windows.ExecutePendingEvents();
    EXPECT_EQ(receiver.order, (std::vector<std::intptr_t>{1, 2, 3}));
}

TEST_F(TwWindowsTest, TenRequestsInOneRoundGiveOneWakeUp) {
    for (int request = 0; request < 10; ++request) {
        windows.ForceExecuteEvents();
    }
    WaitForWakeUps(1);
    // Five more intervals give a surplus wake-up time to show itself; without the wait the next
    // check could pass too early.
    std::this_thread::sleep_for(5 * std::chrono::milliseconds(TwWindows::ForceExecuteIntervalMs));
    EXPECT_EQ(wakeUps.load(), 1);
    EXPECT_EQ(windows.GetWakeUpCount(), 1u);
}

TEST_F(TwWindowsTest, NoRequestNoWakeUp) {
    std::this_thread::sleep_for(3 * std::chrono::milliseconds(TwWindows::ForceExecuteIntervalMs));
    EXPECT_EQ(wakeUps.load(), 0);
}

// Idle, the thread sleeps through many rounds' time; a request still wakes the GUI thread, and
// after it the thread sleeps again.
TEST_F(TwWindowsTest, TheThreadSleepsWhileNothingIsRequested) {
    // Answers how many rounds the thread counted during ten intervals. Zero means that it slept
    // throughout instead of waking at each interval to look.
    const auto idleRounds = [&] {
        const std::uint64_t before = windows.GetRoundCount();
        std::this_thread::sleep_for(10 *
                                    std::chrono::milliseconds(TwWindows::ForceExecuteIntervalMs));
        return windows.GetRoundCount() - before;
    };
    EXPECT_EQ(idleRounds(), 0u);
    windows.ForceExecuteEvents();
    WaitForWakeUps(1);
    EXPECT_EQ(wakeUps.load(), 1);
    // The round of that request ends within this wait, and one round counts no more.
    EXPECT_LE(idleRounds(), 1u);
    EXPECT_EQ(idleRounds(), 0u);
}

TEST_F(TwWindowsTest, ClicksAreBlockedForAMomentAfterAHideAcrossTheClockWrap) {
    struct Case {
        std::uint32_t hiddenAt;
        std::uint32_t askedAt;
        bool allowed;
    };
    // The askedAt values lie 50 ms and 150 ms after the hide. Across the wrap only the unsigned
    // difference gives that: 0x22 - 0xFFFFFFF0 is 0x32, or 50, while a plain comparison would put
    // the question before the hide.
    const Case cases[] = {{1000, 1050, false},
                          {1000, 1150, true},
                          {0xFFFFFFF0u, 0x00000022u, false}, // 50 ms later, wrapped
                          {0xFFFFFFF0u, 0x00000086u, true}}; // 150 ms later, wrapped
    for (const Case& c : cases) {
        windows.BlockMouseInputAt(c.hiddenAt);
        EXPECT_EQ(windows.IsMouseInputAllowedAt(c.askedAt), c.allowed) << c.askedAt;
    }
    // Time 0 is only 16 ms after the last hide at 0xFFFFFFF0 and would be blocked by the clock
    // alone. The question at 0x86 has already ended that block, so asking changes state and the
    // order of the questions matters.
    EXPECT_TRUE(windows.IsMouseInputAllowedAt(0)) << "an ended block stays ended";
}

} // namespace
