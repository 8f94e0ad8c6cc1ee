// Emulated synchronisation objects that spin and yield instead of blocking, and their scoped
// locker.
#pragma once

#include "foundation/core/object.h"
#include "foundation/sync/lock.h"

// Base of the emulated synchronisation objects. A subclass says through its hooks when a mode can
// be acquired; `Acquire` tests, yields the processor and tests again until it can (no kernel wait
// object). All hooks run with the inner lock held.
//
// The mode word of `Acquire` and `Release`: the low 28 bits (`ModeMask`) are the mode the hooks
// see; `NoYield` is looked at by `Release` only; the remaining high bits are ignored.
class TwSynchronizationObject : public TwObject {
public:
    static constexpr int ModeMask = 0x0FFFFFFF;
    static constexpr int NoYield = 0x40000000;

    TwSynchronizationObject() = default;
    ~TwSynchronizationObject() override;
    TwSynchronizationObject(const TwSynchronizationObject&) = delete;
    TwSynchronizationObject& operator=(const TwSynchronizationObject&) = delete;

    // Returns 0 when acquired, 1 when timeoutMs passed first; a negative time-out (the framework
    // passes -1) waits without limit. A time-out of 0 makes one attempt, yields once and fails.
    int Acquire(int mode, int timeoutMs);
    // Gives back one acquisition made in the same mode. When the object became free and the mode
    // word lacks `NoYield`, yields once so that a spinning waiter can take it.
    void Release(int mode);

protected:
    // A waiting acquisition in this mode begins.
    virtual void BeginWait(int mode);
    virtual bool CanAcquire(int mode) = 0;
    virtual void OnAcquired(int mode);
    // The acquisition that `BeginWait` started ends, acquired or not.
    virtual void EndWait(bool acquired, int mode);
    // Returns true when the object became free.
    virtual bool DoRelease(int mode);

    // Guards the bookkeeping of the subclass; held around every hook.
    TwLock innerLock;
};

// Acquires an emulated synchronisation object for its lifetime and releases the same mode.
// Throws `TwException` "Could not acquire emulated synchronization object." when the time-out
// passes (the locker then holds nothing). A null object is neither acquired nor released.
class TwSyncObjectLocker {
public:
    TwSyncObjectLocker(TwSynchronizationObject* object, int mode, int timeoutMs = -1);
    ~TwSyncObjectLocker();
    TwSyncObjectLocker(const TwSyncObjectLocker&) = delete;
    TwSyncObjectLocker& operator=(const TwSyncObjectLocker&) = delete;

private:
    TwSynchronizationObject* object = nullptr;
    int mode;
};
