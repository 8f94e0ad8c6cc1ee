// Scoped hold of the global framework lock that can be let go and taken again while it waits.
#pragma once

#include "foundation/sync/lock.h"

// Holds the global framework lock from construction until destruction or `Unlock`. It releases
// the very synchronizer it locked. Used for the short bookkeeping of events and the posted-event
// queue only; no handler ever runs while one of these is held.
class TwEventLock {
public:
    // Selects the constructor that only tries the lock.
    struct TryOnly {};

    TwEventLock() : synchronizer(AcquireGlobalLock()) {}
    // Takes the lock only when it is free at once (no waiting); see IsHeld.
    explicit TwEventLock(TryOnly) noexcept
        : synchronizer(GetGlobalLock()), held(synchronizer.Lock(0) == 0) {}
    ~TwEventLock() {
        if (held) {
            synchronizer.Unlock();
        }
    }
    TwEventLock(const TwEventLock&) = delete;
    TwEventLock& operator=(const TwEventLock&) = delete;

    bool IsHeld() const noexcept { return held; }

    // Gives the lock back early; the destructor then does nothing.
    void Unlock() noexcept {
        if (held) {
            synchronizer.Unlock();
            held = false;
        }
    }
    // Takes the same synchronizer again after `Unlock`.
    void Relock() {
        if (!held) {
            synchronizer.Lock(-1);
            held = true;
        }
    }

private:
    TwSynchronizer& synchronizer;
    bool held = true;
};
