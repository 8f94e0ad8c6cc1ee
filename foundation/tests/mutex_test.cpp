// Tests of the re-entrant mutex with time-outs.
#include "foundation/sync/lock.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Tries the mutex from a fresh thread, since a call on the test's own thread could succeed through
// re-entrancy alone. The result is 0 when the lock was taken, in which case it is given back at
// once, and 1 on a time-out. The thread writes a plain int by reference, so it must be joined
// before the value is returned.
int LockOnOtherThread(TwMutex& mutex, int timeoutMs) {
    int result = -1;
    TwJoin(std::thread([&] {
        result = mutex.Lock(timeoutMs);
        if (result == 0)
            mutex.Unlock();
    }));
    return result;
}

} // namespace

TEST(TwMutexTest, WithoutHandleNothingWaits) {
    TwMutex mutex(false);
    EXPECT_FALSE(mutex.HasHandle());
    // This hold is still open when the other thread tries with time-out 0 and also gets 0, so a
    // mutex without a handle excludes nobody.
    EXPECT_EQ(mutex.Lock(-1), 0);
    EXPECT_EQ(LockOnOtherThread(mutex, 0), 0);
    mutex.Unlock();
    mutex.Unlock();
}

TEST(TwMutexTest, ReentrantForOwnerAndTimesOutForOthers) {
    TwMutex mutex;
    ASSERT_TRUE(mutex.HasHandle());
    ASSERT_EQ(mutex.Lock(-1), 0);
    // The owner's second Lock adds a hold instead of blocking, so it takes two Unlocks before
    // another thread gets 0.
    ASSERT_EQ(mutex.Lock(0), 0);
    EXPECT_EQ(LockOnOtherThread(mutex, 0), 1);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(LockOnOtherThread(mutex, 30), 1);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    mutex.Unlock();
    EXPECT_EQ(LockOnOtherThread(mutex, 0), 1) << "one hold left";
    mutex.Unlock();
    EXPECT_EQ(LockOnOtherThread(mutex, 0), 0);
}

TEST(TwMutexTest, WaiterGetsItWhenReleased) {
    TwMutex mutex;
    mutex.Lock(-1);
    std::atomic<int> result{-1};
    std::thread waiter([&] {
        result = mutex.Lock(2000);
        if (result == 0)
            mutex.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The main thread still owns the mutex here, so -1 is right whether the waiter is blocked or
    // has not started yet.
    EXPECT_EQ(result, -1);
    mutex.Unlock();
    TwJoin(waiter);
    EXPECT_EQ(result, 0);
}

TEST(TwMutexTest, UnlockByNonOwnerIsIgnored) {
    TwMutex mutex;
    mutex.Lock(-1);
    TwJoin(std::thread([&] { mutex.Unlock(); }));
    // A time-out here shows that the foreign Unlock left the main thread's hold in place.
    EXPECT_EQ(LockOnOtherThread(mutex, 0), 1);
    mutex.Unlock();
}

TEST(TwMutexTest, SerialisesSeveralThreads) {
    TwMutex mutex;
    long counter = 0;
    constexpr int threadCount = 6;
    constexpr int rounds = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                TwLocker hold(mutex);
                // The counter is a plain long, so 6 * 5000 = 30000 comes out reliably only if the
                // mutex keeps the increments apart.
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        TwJoin(thread);
    EXPECT_EQ(counter, long{threadCount} * rounds);
}
