// Hooks of the re-entrant shared/exclusive lock and the per-thread table of its holds.
#include "foundation/sync/erw_lock.h"

#include "foundation/core/exception.h"

#include <atomic>

namespace {

// One thread's holds of one lock.
struct OwnHolds {
    std::uint64_t key;
    std::uint32_t shared;
    std::uint32_t exclusive;
};

// Each thread keeps its holds of every lock in one table instead of one system thread-local slot
// per lock (slots are few and shared with the host). The table lists only the locks the thread
// holds at the moment (and, during an acquisition, the one it waits for), so a look-up scans one
// or two entries; a window tree has one lock. Trivially destructible: a thread's exit needs no
// destructor registration in the library.
constexpr int OwnHoldsCapacity = 32;
struct OwnHoldsTable {
    int used;
    OwnHolds entries[OwnHoldsCapacity];
};
thread_local OwnHoldsTable ownHolds;

constinit std::atomic<std::uint64_t> nextLockKey{1};

// The calling thread's entry for key, or null when it has none.
OwnHolds* FindOwnHolds(std::uint64_t key) noexcept {
    for (int index = 0; index < ownHolds.used; ++index) {
        if (ownHolds.entries[index].key == key)
            return &ownHolds.entries[index];
    }
    return nullptr;
}

// The calling thread's entry for key, added when it has none. Throws when the thread already
// holds as many different locks as the table has entries.
OwnHolds& ObtainOwnHolds(std::uint64_t key) {
    if (OwnHolds* entry = FindOwnHolds(key))
        return *entry;
    if (ownHolds.used == OwnHoldsCapacity)
        TwThrowTranslated("Could not create thread local storage.");
    OwnHolds& added = ownHolds.entries[ownHolds.used++];
    added = OwnHolds{key, 0, 0};
    return added;
}

// Removes the calling thread's entry for key when it holds nothing any more.
void DropOwnHoldsIfEmpty(std::uint64_t key) noexcept {
    OwnHolds* entry = FindOwnHolds(key);
    if (entry != nullptr && entry->shared == 0 && entry->exclusive == 0)
        *entry = ownHolds.entries[--ownHolds.used];
}

std::uint32_t OwnShared(std::uint64_t key) noexcept {
    const OwnHolds* entry = FindOwnHolds(key);
    return entry != nullptr ? entry->shared : 0;
}

std::uint32_t OwnExclusive(std::uint64_t key) noexcept {
    const OwnHolds* entry = FindOwnHolds(key);
    return entry != nullptr ? entry->exclusive : 0;
}

} // namespace

TwERWLock::TwERWLock() : key(nextLockKey.fetch_add(1, std::memory_order_relaxed)) {}

TwERWLock::~TwERWLock() = default;

void TwERWLock::BeginWait(int mode) {
    // Makes sure the thread has a slot for this lock before any counter changes (throws when its
    // table is full); nothing else runs on this thread until `OnAcquired` uses it.
    ObtainOwnHolds(key);
    if (mode == Shared)
        return;
    ++waitingWriters;
    sharedHeldByWaitingWriters += static_cast<int>(OwnShared(key));
}

bool TwERWLock::CanAcquire(int mode) {
    if (OwnExclusive(key) > 0)
        return true;
    if (mode == Shared) {
        if (OwnShared(key) > 0)
            return true;
        return exclusiveCount == 0 && waitingWriters == 0;
    }
    // Free for a writer once every remaining reader is itself waiting to write.
    return exclusiveCount == 0 && sharedCount == sharedHeldByWaitingWriters;
}

void TwERWLock::OnAcquired(int mode) {
    // Cannot throw: `BeginWait` made sure of the slot.
    OwnHolds& own = ObtainOwnHolds(key);
    if (mode == Shared) {
        ++sharedCount;
        ++own.shared;
    } else {
        ++exclusiveCount;
        ++own.exclusive;
    }
}

void TwERWLock::EndWait(bool, int mode) {
    if (mode != Shared) {
        --waitingWriters;
        sharedHeldByWaitingWriters -= static_cast<int>(OwnShared(key));
    }
    DropOwnHoldsIfEmpty(key); // the entry `BeginWait` added for an attempt that failed
}

bool TwERWLock::DoRelease(int mode) {
    OwnHolds* own = FindOwnHolds(key);
    // A release of a mode this thread does not hold is ignored: counting it would corrupt the
    // counters of every other thread.
    if (own == nullptr)
        return false;
    if (mode == Shared) {
        if (own->shared == 0)
            return false;
        --own->shared;
        --sharedCount;
    } else {
        if (own->exclusive == 0)
            return false;
        --own->exclusive;
        --exclusiveCount;
    }
    DropOwnHoldsIfEmpty(key);
    return sharedCount == 0 && exclusiveCount == 0;
}

int TwERWLock::GetSharedCount() {
    TwLocker hold(innerLock);
    return sharedCount;
}

int TwERWLock::GetExclusiveCount() {
    TwLocker hold(innerLock);
    return exclusiveCount;
}

int TwERWLock::GetWaitingWriters() {
    TwLocker hold(innerLock);
    return waitingWriters;
}

int TwERWLock::GetSharedHeldByWaitingWriters() {
    TwLocker hold(innerLock);
    return sharedHeldByWaitingWriters;
}

std::uint32_t TwERWLock::GetOwnSharedHolds() {
    return OwnShared(key);
}

std::uint32_t TwERWLock::GetOwnExclusiveHolds() {
    return OwnExclusive(key);
}
