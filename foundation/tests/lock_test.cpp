// Tests of the re-entrant lock and the scoped locker.
#include "foundation/sync/lock.h"

#include "foundation/core/exception.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Runs function on another thread and returns its result.
template <typename Function>
auto OnOtherThread(Function function) {
    decltype(function()) result{};
    std::thread other([&] { result = function(); });
    TwJoin(other);
    return result;
}

// A synchronizer that refuses every lock and counts the unlocks it gets.
class RefusingSynchronizer final : public TwSynchronizer {
public:
    int Lock(int) override { return 1; }
    void Unlock() override { ++unlocks; }
    int unlocks = 0;
};

} // namespace

TEST(TwLockTest, TryLockFailsOnlyForOtherThreads) {
    TwLock lock;
    ASSERT_EQ(lock.Lock(-1), 0);
    EXPECT_EQ(lock.Lock(0), 0) << "re-entry of the owner";
    EXPECT_EQ(OnOtherThread([&] { return lock.Lock(0); }), 1);
    lock.Unlock();
    EXPECT_EQ(OnOtherThread([&] { return lock.Lock(0); }), 1) << "still held once";
    lock.Unlock();
    EXPECT_EQ(OnOtherThread([&] {
                  const int result = lock.Lock(0);
                  if (result == 0)
                      lock.Unlock();
                  return result;
              }),
              0);
}

TEST(TwLockTest, PositiveTimeOutWaitsUntilFree) {
    TwLock lock;
    lock.Lock(-1);
    std::thread other([&] {
        EXPECT_EQ(lock.Lock(5), 0);
        lock.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock.Unlock();
    TwJoin(other);
}

TEST(TwLockTest, UnlockByOtherThreadIsIgnored) {
    TwLock lock;
    lock.Lock(-1);
    TwJoin(std::thread([&] { lock.Unlock(); }));
    EXPECT_EQ(OnOtherThread([&] { return lock.Lock(0); }), 1);
    lock.Unlock();
}

TEST(TwLockTest, SerialisesSeveralThreads) {
    TwLock lock;
    long counter = 0;
    constexpr int threadCount = 6;
    constexpr int rounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                TwLocker hold(lock);
                TwLocker again(&lock); // re-entry inside the hold
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        TwJoin(thread);
    EXPECT_EQ(counter, long{threadCount} * rounds);
}

TEST(TwLockerTest, NullLocksNothing) {
    EXPECT_NO_THROW(TwLocker(static_cast<TwSynchronizer*>(nullptr), -1));
}

TEST(TwLockerTest, FailedLockThrowsAndReleasesNothing) {
    RefusingSynchronizer refusing;
    try {
        TwLocker hold(refusing, 10);
        FAIL() << "no exception";
    } catch (const TwException& e) {
        EXPECT_EQ(e.GetMessage(), TwString("Could not acquire mutex."));
        EXPECT_EQ(e.GetContext(), TwString());
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(refusing.unlocks, 0);
}

TEST(TwLockerTest, TimedOutTryLockThrows) {
    TwLock lock;
    lock.Lock(-1);
    bool threw = false;
    TwJoin(std::thread([&] {
        try {
            TwLocker hold(lock, 0);
        } catch (const TwException&) {
            threw = true;
        }
    }));
    lock.Unlock();
    EXPECT_TRUE(threw);
}
