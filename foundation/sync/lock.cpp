// Simple locks, the scoped locker and the global framework lock.
#include "foundation/sync/lock.h"

#include "foundation/core/exception.h"

#include <atomic>
#include <cerrno>
#include <chrono>

// ---- TwLock ----------------------------------------------------------------------------------

TwLock::~TwLock() {
    // No thread may still hold the mutex here: destroying a locked pthread mutex is undefined.
    pthread_mutex_destroy(&mutex);
}

namespace {

std::uintptr_t CurrentThreadId() noexcept {
    return static_cast<std::uintptr_t>(pthread_self());
}

} // namespace

int TwLock::Lock(int timeoutMs) {
    const std::uintptr_t self = CurrentThreadId();
    // Only this thread ever stores its own id, so seeing it means this thread holds the lock.
    if (owner.load(std::memory_order_relaxed) == self) {
        // Refuses a further hold at the limit, since wrapping to 0 would lose count of the
        // nesting.
        if (holds == UINT32_MAX)
            return 1;
        ++holds;
        return 0;
    }
    const int result = timeoutMs == 0 ? pthread_mutex_trylock(&mutex) : pthread_mutex_lock(&mutex);
    if (result != 0)
        return 1;
    // Relaxed order is enough: other threads only compare this with their own id, and the pthread
    // mutex orders the protected data.
    owner.store(self, std::memory_order_relaxed);
    holds = 1;
    return 0;
}

void TwLock::Unlock() {
    if (owner.load(std::memory_order_relaxed) != CurrentThreadId())
        return; // not held by this thread: ignored
    if (--holds == 0) {
        // Clear the owner while the mutex is still held; afterwards, the store could erase the id
        // of the next holder.
        owner.store(0, std::memory_order_relaxed);
        pthread_mutex_unlock(&mutex);
    }
}

// ---- TwMutex ---------------------------------------------------------------------------------

TwMutex::TwMutex(bool createHandle) {
    if (createHandle)
        state = std::make_unique<State>();
}

TwMutex::~TwMutex() = default;

// The inner guard is held only while the ownership fields are read or changed, not for the whole
// hold. Waiters therefore sleep on the condition variable, which is what makes a real time-out
// possible.
int TwMutex::Lock(int timeoutMs) {
    if (!state)
        return 0;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(state->guard);
    if (state->owner == self) {
        if (state->ownerHolds == UINT32_MAX)
            return 1;
        ++state->ownerHolds;
        return 0;
    }
    const auto isFree = [this] { return state->owner == std::thread::id(); };
    // A negative value needs its own branch, because wait_for would treat it as already expired.
    // With 0, wait_for just tests whether the mutex is free.
    if (timeoutMs < 0) {
        state->released.wait(guard, isFree);
    } else if (!state->released.wait_for(guard, std::chrono::milliseconds(timeoutMs), isFree)) {
        return 1;
    }
    // Both waits return with the guard locked again, so no other thread can have claimed the mutex
    // since isFree was true.
    state->owner = self;
    state->ownerHolds = 1;
    return 0;
}

void TwMutex::Unlock() {
    if (!state)
        return;
    std::unique_lock<std::mutex> guard(state->guard);
    if (state->owner != std::this_thread::get_id())
        return;
    // After two Locks the first Unlock leaves ownerHolds at 1 and the owner in place; the second
    // frees the mutex.
    if (--state->ownerHolds == 0) {
        state->owner = std::thread::id();
        // Dropping the guard first spares the woken thread from blocking on it at once.
        guard.unlock();
        state->released.notify_one();
    }
}

// ---- TwSemaphore -----------------------------------------------------------------------------

TwSemaphore::TwSemaphore(int initialCount, int maximumCount)
    : count(initialCount < 0 ? 0 : initialCount),
      maximumCount(maximumCount < 1 ? 1 : maximumCount) {
    // Initial 5 with maximum 3 starts at 3. The parameter hides the member, hence this->, which
    // reads the already corrected maximum.
    if (count > this->maximumCount)
        count = this->maximumCount;
}

TwSemaphore::~TwSemaphore() = default;

int TwSemaphore::Lock(int timeoutMs) {
    std::unique_lock<std::mutex> lock(guard);
    const auto hasCount = [this] { return count > 0; };
    if (timeoutMs < 0) {
        available.wait(lock, hasCount);
    } else if (!available.wait_for(lock, std::chrono::milliseconds(timeoutMs), hasCount)) {
        return 1;
    }
    --count;
    return 0;
}

void TwSemaphore::Unlock() {
    {
        std::lock_guard<std::mutex> lock(guard);
        if (count >= maximumCount)
            return;
        ++count;
    }
    // One added count can satisfy one waiter, so waking one is enough.
    available.notify_one();
}

// ---- TwLocker --------------------------------------------------------------------------------

TwLocker::TwLocker(TwSynchronizer& synchronizer, int timeoutMs)
    : TwLocker(&synchronizer, timeoutMs) {}

TwLocker::TwLocker(TwSynchronizer* synchronizer, int timeoutMs) {
    if (synchronizer == nullptr)
        return;
    if (synchronizer->Lock(timeoutMs) != 0)
        TwThrowTranslated("Could not acquire mutex.");
    // Set only after a successful Lock, so the destructor unlocks exactly what was locked.
    held = synchronizer;
}

TwLocker::~TwLocker() {
    if (held != nullptr)
        held->Unlock();
}

// ---- Global framework lock -------------------------------------------------------------------

namespace {

// Null means the library's own default lock. Constant-initialised: no static constructor.
constinit std::atomic<TwSynchronizer*> replacedGlobalLock{nullptr};

// Holds the default lock without ever destroying it: static destructors of other objects may
// still take the global lock while the library unloads. The lock needs no clean-up of its own.
union DefaultLockHolder {
    // A union does not destroy its members by itself, so the empty destructor below leaves the
    // lock usable until the process ends.
    constexpr DefaultLockHolder() : lock() {}
    ~DefaultLockHolder() {}
    TwLock lock;
};

TwSynchronizer& DefaultGlobalLock() noexcept {
    // Constant-initialised: nothing runs when the library loads.
    constinit static DefaultLockHolder holder;
    return holder.lock;
}

} // namespace

TwSynchronizer& GetGlobalLock() noexcept {
    // Acquire pairs with the release store in SetGlobalLock, so a thread that sees the new pointer
    // also sees the lock object set up before it was published.
    TwSynchronizer* replaced = replacedGlobalLock.load(std::memory_order_acquire);
    return replaced != nullptr ? *replaced : DefaultGlobalLock();
}

void SetGlobalLock(TwSynchronizer* synchronizer) noexcept {
    replacedGlobalLock.store(synchronizer, std::memory_order_release);
}

TwSynchronizer& AcquireGlobalLock() {
    TwSynchronizer& lock = GetGlobalLock();
    lock.Lock(-1);
    // Returning the reference lets a caller such as TwGlobalLocker unlock this same object even if
    // the global lock is replaced meanwhile.
    return lock;
}

void ReleaseGlobalLock() {
    // Looks the lock up again, so it matches an earlier AcquireGlobalLock only if no replacement
    // happened in between.
    GetGlobalLock().Unlock();
}
