// Spin-and-yield acquisition of the emulated synchronisation objects.
#include "foundation/sync/synchronization_object.h"

#include "foundation/core/exception.h"

#include <chrono>
#include <cstdint>
#include <sched.h>

namespace {

// Monotonic millisecond clock; callers compare unsigned 32-bit differences, so wrap-around is
// harmless.
std::uint32_t MillisecondClock() noexcept {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void YieldProcessor() noexcept {
    sched_yield();
}

} // namespace

TwSynchronizationObject::~TwSynchronizationObject() = default;

void TwSynchronizationObject::BeginWait(int) {}
void TwSynchronizationObject::OnAcquired(int) {}
void TwSynchronizationObject::EndWait(bool, int) {}
bool TwSynchronizationObject::DoRelease(int) {
    return false;
}

int TwSynchronizationObject::Acquire(int mode, int timeoutMs) {
    mode &= ModeMask;
    // The wait begins and the first attempt is made in one hold of the inner lock, so an
    // uncontended acquisition costs a single enter and leave.
    innerLock.Lock(-1);
    try {
        BeginWait(mode);
        const std::uint32_t start = MillisecondClock();
        while (!CanAcquire(mode)) {
            innerLock.Unlock();
            YieldProcessor();
            const bool timedOut = timeoutMs >= 0 && MillisecondClock() - start >=
                                                        static_cast<std::uint32_t>(timeoutMs);
            innerLock.Lock(-1);
            if (timedOut) {
                EndWait(false, mode);
                innerLock.Unlock();
                return 1;
            }
        }
        OnAcquired(mode);
        EndWait(true, mode);
    } catch (...) {
        innerLock.Unlock();
        throw;
    }
    innerLock.Unlock();
    return 0;
}

void TwSynchronizationObject::Release(int mode) {
    bool becameFree;
    {
        TwLocker hold(innerLock);
        becameFree = DoRelease(mode & ModeMask);
    }
    if (becameFree && (mode & NoYield) == 0)
        YieldProcessor();
}

TwSyncObjectLocker::TwSyncObjectLocker(TwSynchronizationObject* object, int mode, int timeoutMs)
    : mode(mode) {
    if (object == nullptr)
        return;
    if (object->Acquire(mode, timeoutMs) != 0)
        TwThrowTranslated("Could not acquire emulated synchronization object.");
    this->object = object;
}

TwSyncObjectLocker::~TwSyncObjectLocker() {
    if (object != nullptr)
        object->Release(mode);
}
