// The re-entrant shared/exclusive lock with writer preference that guards a window tree.
#pragma once

#include "foundation/sync/synchronization_object.h"

#include <cstdint>

// Mode 0 (`Shared`) reads, any other mode (`Exclusive`, the framework passes 1) changes. A thread
// may re-enter in either mode, take shared holds inside its exclusive hold, and upgrade a shared
// hold to exclusive once every other reader has left. A new reader waits behind a waiting writer,
// but a thread that already reads may read again while writers wait.
//
// Used through `TwSyncObjectLocker`; any thread may use it. The fast path is one inner-lock enter
// and leave around a few integer tests and one thread-local table look-up; no allocation.
class TwERWLock final : public TwSynchronizationObject {
public:
    static constexpr int Shared = 0;
    static constexpr int Exclusive = 1;

    TwERWLock();
    ~TwERWLock() override;

    // Snapshots of the bookkeeping, read under the inner lock (for diagnostics and tests).
    int GetSharedCount();
    int GetExclusiveCount();
    int GetWaitingWriters();
    int GetSharedHeldByWaitingWriters();
    // The calling thread's own holds.
    std::uint32_t GetOwnSharedHolds();
    std::uint32_t GetOwnExclusiveHolds();

protected:
    void BeginWait(int mode) override;
    bool CanAcquire(int mode) override;
    void OnAcquired(int mode) override;
    void EndWait(bool acquired, int mode) override;
    bool DoRelease(int mode) override;

private:
    // All guarded by innerLock.
    int sharedCount = 0;                // shared holds of all threads together
    int exclusiveCount = 0;             // exclusive holds (of one thread at most)
    int waitingWriters = 0;             // exclusive acquisitions begun and not yet ended
    int sharedHeldByWaitingWriters = 0; // own shared holds of those waiting writers

    // Key of this lock in each thread's table of holds; unique for the life of the process, so
    // a lock made at the address of a destroyed one never sees stale counts.
    const std::uint64_t key;
};
