// Tests of the global framework lock and its replacement by a host's lock.
#include "foundation/sync/lock.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A host's lock: a plain TwLock that counts its calls.
class CountingSynchronizer final : public TwSynchronizer {
public:
    int Lock(int timeoutMs) override {
        ++locks;
        return inner.Lock(timeoutMs);
    }
    void Unlock() override {
        ++unlocks;
        inner.Unlock();
    }
    TwLock inner;
    int locks = 0;   // guarded by inner
    int unlocks = 0; // guarded by inner
};

// Restores the default global lock however a test ends.
struct GlobalLockRestorer {
    ~GlobalLockRestorer() { SetGlobalLock(nullptr); }
};

} // namespace

TEST(TwGlobalLockTest, DefaultLockIsReentrantAndExcludesOthers) {
    TwSynchronizer& lock = AcquireGlobalLock();
    EXPECT_EQ(&lock, &GetGlobalLock());
    AcquireGlobalLock();
    int otherResult = -1;
    TwJoin(std::thread([&] { otherResult = GetGlobalLock().Lock(0); }));
    EXPECT_EQ(otherResult, 1);
    ReleaseGlobalLock();
    ReleaseGlobalLock();
    TwJoin(std::thread([&] {
        otherResult = GetGlobalLock().Lock(0);
        if (otherResult == 0)
            ReleaseGlobalLock();
    }));
    EXPECT_EQ(otherResult, 0);
}

TEST(TwGlobalLockTest, ReplacementReceivesAllCallsUntilRestored) {
    GlobalLockRestorer restorer;
    TwSynchronizer& defaultLock = GetGlobalLock();
    CountingSynchronizer host;
    SetGlobalLock(&host);
    EXPECT_EQ(&GetGlobalLock(), &host);
    AcquireGlobalLock();
    ReleaseGlobalLock();
    { TwGlobalLocker hold; }
    EXPECT_EQ(host.locks, 2);
    EXPECT_EQ(host.unlocks, 2);
    SetGlobalLock(nullptr);
    EXPECT_EQ(&GetGlobalLock(), &defaultLock);
}

TEST(TwGlobalLockTest, ScopedHoldReleasesTheLockItTook) {
    GlobalLockRestorer restorer;
    CountingSynchronizer host;
    {
        TwGlobalLocker hold; // takes the default lock
        SetGlobalLock(&host);
    }
    EXPECT_EQ(host.unlocks, 0);
    SetGlobalLock(nullptr);
    int otherResult = -1;
    TwJoin(std::thread([&] {
        otherResult = GetGlobalLock().Lock(0);
        if (otherResult == 0)
            ReleaseGlobalLock();
    }));
    EXPECT_EQ(otherResult, 0) << "the default lock was released";
}

TEST(TwGlobalLockTest, SerialisesSeveralThreads) {
    long counter = 0;
    constexpr int threadCount = 6;
    constexpr int rounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                TwGlobalLocker hold;
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        TwJoin(thread);
    EXPECT_EQ(counter, long{threadCount} * rounds);
}
