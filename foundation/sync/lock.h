// Simple locks (critical section, mutex, semaphore), the scoped locker and the global framework
// lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>

// A simple lock. Deliberately without a virtual destructor: a host built on the same framework
// hands a loaded library its own lock through this interface, so the two slots below are the
// whole contract and nobody deletes a lock through it.
class TwSynchronizer {
public:
    // Waits for the lock. Returns 0 when it is now held, non-zero when it was not obtained.
    // A negative time-out waits without limit (the framework passes -1).
    virtual int Lock(int timeoutMs) = 0;
    // Gives the lock back.
    virtual void Unlock() = 0;

protected:
    TwSynchronizer() = default;
    ~TwSynchronizer() = default;
    TwSynchronizer(const TwSynchronizer&) = default;
    TwSynchronizer& operator=(const TwSynchronizer&) = default;
};

// Re-entrant lock for short critical sections. `Lock(0)` is a try-lock (1 when another thread
// holds it); every other time-out waits without limit and returns 0. An `Unlock` from a thread
// that does not hold the lock is ignored.
class TwLock final : public TwSynchronizer {
public:
    TwLock() noexcept = default;
    ~TwLock();
    TwLock(const TwLock&) = delete;
    TwLock& operator=(const TwLock&) = delete;

    int Lock(int timeoutMs) override;
    void Unlock() override;

    // Same as `Lock(-1)`, for std::lock_guard and friends.
    void lock() { Lock(-1); }
    void unlock() { Unlock(); }

private:
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    // The holding thread (pthread_self value, 0 when free) and its nested holds; holds are
    // touched by the owner only.
    std::atomic<std::uintptr_t> owner{0};
    std::uint32_t holds = 0;
};

// Re-entrant lock with a real time-out. A mutex constructed with `createHandle` false has no
// handle: `Lock` then returns 0 at once and `Unlock` does nothing. `Lock` returns 1 when the
// time-out passes first. An `Unlock` from a thread that does not own the mutex is ignored.
class TwMutex final : public TwSynchronizer {
public:
    explicit TwMutex(bool createHandle = true);
    ~TwMutex();
    TwMutex(const TwMutex&) = delete;
    TwMutex& operator=(const TwMutex&) = delete;

    int Lock(int timeoutMs) override;
    void Unlock() override;

    bool HasHandle() const noexcept { return state != nullptr; }

private:
    struct State {
        std::mutex guard;
        std::condition_variable released;
        std::thread::id owner;      // guarded by guard; default id = free
        std::uint32_t ownerHolds{}; // guarded by guard; nested holds of owner
    };
    std::unique_ptr<State> state;
};

// Counting semaphore. `Lock` waits for one count (0 = taken, 1 = time-out), `Unlock` adds exactly
// one count unless that would pass the maximum. Not an ownership lock: any thread may `Unlock`.
class TwSemaphore final : public TwSynchronizer {
public:
    static constexpr int DefaultMaximumCount = 0x7FFFFFFF;

    explicit TwSemaphore(int initialCount = 0, int maximumCount = DefaultMaximumCount);
    ~TwSemaphore();
    TwSemaphore(const TwSemaphore&) = delete;
    TwSemaphore& operator=(const TwSemaphore&) = delete;

    int Lock(int timeoutMs) override;
    void Unlock() override;

private:
    std::mutex guard;
    std::condition_variable available;
    int count;        // guarded by guard
    int maximumCount; // constant after construction
};

// Holds a synchronizer for its lifetime. Throws `TwException` "Could not acquire mutex." when the
// lock is not obtained within the time-out (the locker then holds nothing). A null pointer locks
// nothing and throws nothing.
class TwLocker {
public:
    explicit TwLocker(TwSynchronizer& synchronizer, int timeoutMs = -1);
    explicit TwLocker(TwSynchronizer* synchronizer, int timeoutMs = -1);
    ~TwLocker();
    TwLocker(const TwLocker&) = delete;
    TwLocker& operator=(const TwLocker&) = delete;

private:
    TwSynchronizer* held = nullptr;
};

// The global framework lock: taken innermost and only for list bookkeeping (event connections,
// pending posted calls); no handler, stream or network operation runs under it.
//
// Locks the current global lock without time-out and returns the synchronizer it locked (the
// pointer is read afresh on every call).
TwSynchronizer& AcquireGlobalLock();
// Unlocks the current global lock.
void ReleaseGlobalLock();
// The current global lock: the library's own default lock unless `SetGlobalLock` replaced it.
TwSynchronizer& GetGlobalLock() noexcept;
// Makes `synchronizer` the global lock of this library (the library entry does this with the
// lock its host hands in, so that all framework modules of a process share one lock); null
// restores the library's own default lock. Call it while no thread holds the global lock.
void SetGlobalLock(TwSynchronizer* synchronizer) noexcept;

// Scoped hold of the global framework lock. It releases the very synchronizer it locked, so a
// replacement of the global lock in between cannot unbalance either lock.
class TwGlobalLocker {
public:
    TwGlobalLocker() : held(AcquireGlobalLock()) {}
    ~TwGlobalLocker() { held.Unlock(); }
    TwGlobalLocker(const TwGlobalLocker&) = delete;
    TwGlobalLocker& operator=(const TwGlobalLocker&) = delete;

private:
    TwSynchronizer& held;
};
