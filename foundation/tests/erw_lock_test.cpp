// Tests of the emulated synchronisation objects: the shared/exclusive lock and its scoped locker.
#include "foundation/sync/erw_lock.h"

#include "foundation/core/exception.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the lock from several threads and reads its counters to see who holds it and who waits. A
// test usually brings one thread into a known state, uses WaitUntil on a counter or flag to be
// sure it got there, and only then acts from another thread. Holds are counted per thread, so
// whether a stranger may enter has to be asked through TryFromOtherThread; the same question from
// a holder would test re-entry instead. Helper threads are joined before the final counters are
// checked.
constexpr int Shared = TwERWLock::Shared;
constexpr int Exclusive = TwERWLock::Exclusive;

// Polls condition until it holds or two seconds have passed.
template <typename Condition>
bool WaitUntil(Condition condition) {
    // The steady clock is not moved by changes of the system time. The limit turns a thread that
    // never arrives into a failed check instead of an endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Tries the lock once from a thread that holds nothing of it.
int TryFromOtherThread(TwERWLock& lock, int mode) {
    // Neither a success nor a refusal by the lock, which are 0 and 1.
    int result = -1;
    // The thread works on local variables by reference, which is valid because it is joined before
    // the function returns.
    TwJoin(std::thread([&] {
        result = lock.Acquire(mode, 0);
        // A successful try is undone at once, so the probe leaves the lock as it found it.
        if (result == 0)
            lock.Release(mode);
    }));
    return result;
}

// The order in which threads reached their marks.
class Journal {
public:
    void Add(const std::string& mark) {
        std::lock_guard<std::mutex> hold(guard);
        text += mark + ";";
    }
    std::string Text() {
        // The text is copied while the mutex is held, so a thread adding a mark cannot change it
        // halfway through.
        std::lock_guard<std::mutex> hold(guard);
        return text;
    }

private:
    std::mutex guard;
    std::string text;
};

} // namespace

TEST(TwERWLockTest, ExclusiveHolderReentersInBothModes) {
    TwERWLock lock;
    ASSERT_EQ(lock.Acquire(Exclusive, -1), 0);
    ASSERT_EQ(lock.Acquire(Shared, 0), 0);
    ASSERT_EQ(lock.Acquire(Exclusive, 0), 0);
    // Holds of the two modes are counted separately, so the nested shared hold does not raise the
    // exclusive count.
    EXPECT_EQ(lock.GetExclusiveCount(), 2);
    EXPECT_EQ(lock.GetSharedCount(), 1);
    EXPECT_EQ(lock.GetOwnExclusiveHolds(), 2u);
    EXPECT_EQ(TryFromOtherThread(lock, Shared), 1);

    // Holds need not be released in the reverse order of taking them. One of two exclusive holds
    // goes first, then the shared one, and the lock stays closed to others until the last
    // exclusive hold is gone.
    lock.Release(Exclusive);
    lock.Release(Shared);
    EXPECT_EQ(TryFromOtherThread(lock, Shared), 1) << "one exclusive hold is left";
    EXPECT_EQ(TryFromOtherThread(lock, Exclusive), 1);
    // NoYield is a flag beside the mode and must not change which hold is released.
    lock.Release(Exclusive | TwSynchronizationObject::NoYield);
    EXPECT_EQ(lock.GetExclusiveCount(), 0);
    EXPECT_EQ(lock.GetSharedCount(), 0);
    EXPECT_EQ(TryFromOtherThread(lock, Exclusive), 0);
}

TEST(TwERWLockTest, ReaderReentersWhileWriterWaitsAndNewReaderQueuesBehindWriter) {
    TwERWLock lock;
    Journal journal;
    ASSERT_EQ(lock.Acquire(Shared, -1), 0);

    std::thread writer([&] {
        TwSyncObjectLocker hold(&lock, Exclusive);
        journal.Add("writer");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    // The reader's hold keeps the writer out, so the writer is certain to be waiting from here on.
    ASSERT_TRUE(WaitUntil([&] { return lock.GetWaitingWriters() == 1; }));

    // Refusing this would be a deadlock for a caller that waits: the writer needs this thread to
    // leave, and this thread would be queued behind the writer.
    EXPECT_EQ(lock.Acquire(Shared, 0), 0) << "re-entry while a writer waits";
    EXPECT_EQ(TryFromOtherThread(lock, Shared), 1) << "writer preference";
    EXPECT_EQ(lock.GetWaitingWriters(), 1);

    std::atomic<bool> readerWaiting{false};
    std::thread reader([&] {
        // Set before the lock is requested, so it proves only that the thread has started. The
        // short sleep below gives it time to reach the lock.
        readerWaiting = true;
        TwSyncObjectLocker hold(&lock, Shared);
        journal.Add("reader");
    });
    ASSERT_TRUE(WaitUntil([&] { return readerWaiting.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(journal.Text(), "");

    // One release for each of this thread's two shared holds; the writer can enter only after the
    // second.
    lock.Release(Shared);
    lock.Release(Shared);
    TwJoin(writer);
    TwJoin(reader);
    EXPECT_EQ(journal.Text(), "writer;reader;");
    EXPECT_EQ(lock.GetSharedCount(), 0);
    EXPECT_EQ(lock.GetWaitingWriters(), 0);
}

TEST(TwERWLockTest, ReaderUpgradesOnceOtherReadersLeave) {
    TwERWLock lock;
    std::atomic<bool> otherMayLeave{false};
    std::thread otherReader([&] {
        TwSyncObjectLocker hold(&lock, Shared);
        WaitUntil([&] { return otherMayLeave.load(); });
    });
    ASSERT_TRUE(WaitUntil([&] { return lock.GetSharedCount() == 1; }));

    std::atomic<bool> upgraded{false};
    // The shared hold is kept during the upgrade. The lockers are destroyed in reverse order, so
    // the exclusive hold ends before the shared one.
    std::thread upgrader([&] {
        TwSyncObjectLocker shared(&lock, Shared);
        TwSyncObjectLocker exclusive(&lock, Exclusive);
        upgraded = true;
        EXPECT_EQ(lock.GetSharedCount(), 1) << "own shared hold kept";
        EXPECT_EQ(lock.GetExclusiveCount(), 1);
    });
    ASSERT_TRUE(WaitUntil([&] { return lock.GetWaitingWriters() == 1; }));
    // Of the two shared holds, one belongs to the waiting writer itself. That leaves 2 - 1 = 1
    // foreign reader to wait for; without this sum the upgrader would wait for its own hold.
    EXPECT_EQ(lock.GetSharedHeldByWaitingWriters(), 1);
    EXPECT_EQ(lock.GetSharedCount(), 2);
    EXPECT_FALSE(upgraded);

    otherMayLeave = true;
    TwJoin(otherReader);
    TwJoin(upgrader);
    EXPECT_TRUE(upgraded);
    EXPECT_EQ(lock.GetSharedHeldByWaitingWriters(), 0);
    EXPECT_EQ(lock.GetSharedCount(), 0);
}

TEST(TwERWLockTest, TwoUpgradingReadersTakeTurns) {
    TwERWLock lock;
    std::atomic<int> holdingShared{0};
    std::atomic<int> insideExclusive{0};
    std::atomic<int> upgrades{0};
    auto upgrade = [&] {
        TwSyncObjectLocker shared(&lock, Shared);
        ++holdingShared;
        // Both threads must have their shared hold before either asks for the exclusive one. Each
        // would then wait for the other for ever if the shared holds of waiting writers still
        // blocked an upgrade.
        WaitUntil([&] { return holdingShared.load() == 2; });
        TwSyncObjectLocker exclusive(&lock, Exclusive);
        // The other thread still has its shared hold here, but it must not be inside its exclusive
        // section.
        EXPECT_EQ(++insideExclusive, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --insideExclusive;
        ++upgrades;
    };
    std::thread first(upgrade);
    std::thread second(upgrade);
    TwJoin(first);
    TwJoin(second);
    EXPECT_EQ(upgrades, 2);
    EXPECT_EQ(lock.GetWaitingWriters(), 0);
    EXPECT_EQ(lock.GetSharedCount(), 0);
}

TEST(TwERWLockTest, ZeroTimeOutOnBusyLockFailsAndChangesNothing) {
    TwERWLock lock;
    std::atomic<bool> release{false};
    std::thread holder([&] {
        TwSyncObjectLocker hold(&lock, Shared);
        WaitUntil([&] { return release.load(); });
    });
    // Makes sure the other thread's hold is in place, since without it the upgrade below would
    // succeed.
    ASSERT_TRUE(WaitUntil([&] { return lock.GetSharedCount() == 1; }));
    ASSERT_EQ(lock.Acquire(Shared, -1), 0);

    // This thread holds one shared hold; its failed upgrade must take it out of the waiting sums.
    EXPECT_EQ(lock.Acquire(Exclusive, 0), 1);
    EXPECT_EQ(lock.GetWaitingWriters(), 0);
    EXPECT_EQ(lock.GetSharedHeldByWaitingWriters(), 0);
    EXPECT_EQ(lock.GetExclusiveCount(), 0);
    EXPECT_EQ(lock.GetOwnExclusiveHolds(), 0u);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lock.Acquire(Exclusive, 20), 1);
    // The lock reads a whole-millisecond clock, so up to one millisecond less may pass.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));

    // The locker turns a refused lock into an exception. Its constructor does not finish, so its
    // destructor does not run and releases nothing; the shared count below is still 2.
    try {
        TwSyncObjectLocker hold(&lock, Exclusive, 0);
        ADD_FAILURE() << "no exception";
    } catch (const TwException& e) {
        EXPECT_EQ(e.GetMessage(), TwString("Could not acquire emulated synchronization object."));
    }
    EXPECT_EQ(lock.GetSharedCount(), 2);
    lock.Release(Shared);
    release = true;
    TwJoin(holder);
    EXPECT_EQ(lock.GetSharedCount(), 0);
}

TEST(TwERWLockTest, ReleaseOfModeNotHeldIsIgnored) {
    TwERWLock lock;
    std::atomic<bool> release{false};
    std::thread holder([&] {
        TwSyncObjectLocker hold(&lock, Exclusive);
        WaitUntil([&] { return release.load(); });
    });
    ASSERT_TRUE(WaitUntil([&] { return lock.GetExclusiveCount() == 1; }));
    // This thread holds nothing, so neither release may touch the other thread's exclusive hold or
    // push a count below zero.
    lock.Release(Exclusive);
    lock.Release(Shared);
    EXPECT_EQ(lock.GetExclusiveCount(), 1);
    EXPECT_EQ(lock.GetSharedCount(), 0);
    release = true;
    TwJoin(holder);
    EXPECT_EQ(lock.GetExclusiveCount(), 0);
}

TEST(TwERWLockTest, ModeWordHighBitsAreIgnored) {
    TwERWLock lock;
    // The bits above the mode differ between taking and releasing, yet both calls must refer to
    // the same exclusive hold.
    ASSERT_EQ(lock.Acquire(0x10000000 | Exclusive, -1), 0);
    EXPECT_EQ(lock.GetExclusiveCount(), 1);
    lock.Release(0x20000000 | Exclusive);
    EXPECT_EQ(lock.GetExclusiveCount(), 0);
    ASSERT_EQ(lock.Acquire(0x10000000, -1), 0) << "0x10000000 is mode 0, shared";
    EXPECT_EQ(lock.GetSharedCount(), 1);
    lock.Release(Shared | TwSynchronizationObject::NoYield);
}

TEST(TwERWLockTest, LocksKeepSeparateCountsPerThread) {
    TwERWLock first;
    TwERWLock second;
    TwSyncObjectLocker holdFirst(&first, Exclusive);
    // Holding one lock must not look like holding the other, although both are asked from the same
    // thread.
    EXPECT_EQ(second.GetOwnExclusiveHolds(), 0u);
    EXPECT_EQ(TryFromOtherThread(second, Exclusive), 0);
    EXPECT_EQ(TryFromOtherThread(first, Shared), 1);
}

TEST(TwERWLockTest, ThreadHoldingTooManyLocksFailsCleanly) {
    std::vector<std::unique_ptr<TwERWLock>> locks;
    for (int i = 0; i < 40; ++i)
        locks.push_back(std::make_unique<TwERWLock>());
    // Declared outside the try block because it is needed afterwards. When Acquire throws, the
    // increment is skipped, so held is both the number of locks taken and the index of the one
    // that failed.
    int held = 0;
    try {
        for (; held < 40; ++held)
            ASSERT_EQ(locks[held]->Acquire(held % 2 == 0 ? Shared : Exclusive, -1), 0);
        ADD_FAILURE() << "every lock was taken";
    } catch (const TwException& e) {
        EXPECT_EQ(e.GetMessage(), TwString("Could not create thread local storage."));
    }
    // Only a lower bound is checked, so the size of the per-thread table may change without
    // breaking the test.
    ASSERT_GE(held, 8) << "a thread holds at least a few locks at once";
    // The failed Acquire must leave no trace in its lock, neither a hold nor a waiting writer.
    EXPECT_EQ(locks[held]->GetSharedCount() + locks[held]->GetExclusiveCount(), 0);
    EXPECT_EQ(locks[held]->GetWaitingWriters(), 0);
    // The mode must follow the same even and odd pattern as above, since a release of a mode not
    // held is ignored.
    for (int i = 0; i < held; ++i)
        locks[i]->Release(i % 2 == 0 ? Shared : Exclusive);
    // Released locks leave the thread's table, so it can take others again.
    for (int i = held; i < 40; ++i) {
        ASSERT_EQ(locks[i]->Acquire(Exclusive, 0), 0);
        locks[i]->Release(Exclusive);
    }
}

TEST(TwERWLockTest, ReadersAndWritersNeverOverlap) {
    TwERWLock lock;
    std::atomic<int> readersInside{0};
    std::atomic<int> writersInside{0};
    std::atomic<int> faults{0};
    // A plain variable on purpose of the check: if two writers overlapped, additions could be lost
    // and the final sum would be too small.
    long sharedValue = 0; // written only under the exclusive hold
    constexpr int threadCount = 6;
    constexpr int rounds = 1500;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                // Every third round writes. Adding the thread number shifts the pattern, so in the
                // same round some threads write while others read.
                if ((i + t) % 3 == 0) {
                    TwSyncObjectLocker hold(&lock, Exclusive);
                    // Takes a shared hold inside the exclusive one, so re-entry is tested under
                    // load as well.
                    TwSyncObjectLocker nested(&lock, Shared);
                    // The counters are atomic and are changed only while the lock is held, so a
                    // second writer or a reader seen here means that the lock let both in.
                    if (++writersInside != 1 || readersInside != 0)
                        ++faults;
                    ++sharedValue;
                    --writersInside;
                } else {
                    TwSyncObjectLocker hold(&lock, Shared);
                    ++readersInside;
                    if (writersInside != 0)
                        ++faults;
                    --readersInside;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        TwJoin(thread);
    EXPECT_EQ(faults, 0);
    // 1500 rounds hold 500 writes for each thread whatever its shift, so six threads make 3000.
    EXPECT_EQ(sharedValue, long{threadCount} * rounds / 3);
    EXPECT_EQ(lock.GetSharedCount(), 0);
    EXPECT_EQ(lock.GetExclusiveCount(), 0);
    EXPECT_EQ(lock.GetWaitingWriters(), 0);
}

TEST(TwSyncObjectLockerTest, NullObjectDoesNothing) {
    // With no object there is nothing to acquire, even with a time-out of 0, and nothing to
    // release when the temporary is destroyed.
    EXPECT_NO_THROW(TwSyncObjectLocker(nullptr, Exclusive, 0));
}
