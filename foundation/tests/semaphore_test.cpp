// Tests of the counting semaphore.
#include "foundation/sync/lock.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Checks that a semaphore stores releases as a count which later Lock calls use up, returning 0
// for a count taken and 1 for a time-out.
TEST(TwSemaphoreTest, CountsReleases) {
    TwSemaphore semaphore;
    EXPECT_EQ(semaphore.Lock(0), 1);
    semaphore.Unlock();
    semaphore.Unlock();
    // Two releases were stored while nobody waited, so two Locks succeed and a third times out.
    EXPECT_EQ(semaphore.Lock(0), 0);
    EXPECT_EQ(semaphore.Lock(-1), 0);
    EXPECT_EQ(semaphore.Lock(0), 1);
}

TEST(TwSemaphoreTest, TimeOutAndInitialCount) {
    TwSemaphore semaphore(1);
    // Uses up the initial count, so that the next Lock has to wait out its 20 ms.
    EXPECT_EQ(semaphore.Lock(0), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(semaphore.Lock(20), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST(TwSemaphoreTest, MaximumCountIsNeverPassed) {
    TwSemaphore semaphore(0, 2);
    // Starting from 0 with a maximum of 2, five releases leave a count of 2; the other three are
    // dropped.
    for (int i = 0; i < 5; ++i)
        semaphore.Unlock();
    EXPECT_EQ(semaphore.Lock(0), 0);
    EXPECT_EQ(semaphore.Lock(0), 0);
    EXPECT_EQ(semaphore.Lock(0), 1);
}

TEST(TwSemaphoreTest, EachReleaseWakesOneWaiter) {
    TwSemaphore semaphore;
    constexpr int waiterCount = 5;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < waiterCount; ++i) {
        waiters.emplace_back([&] {
            if (semaphore.Lock(2000) == 0)
                ++woken;
        });
    }
    for (int i = 0; i < waiterCount; ++i)
        semaphore.Unlock(); // from a thread that never waited: not an ownership lock
    for (std::thread& waiter : waiters)
        TwJoin(waiter);
    EXPECT_EQ(woken, waiterCount);
    // Five releases met five waiters, so no count may be left over.
    EXPECT_EQ(semaphore.Lock(0), 1);
}
