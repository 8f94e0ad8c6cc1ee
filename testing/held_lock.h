// Whether an operation waits for a lock: the call runs on the test's thread while a second
// thread holds the lock, as a running block holds the processing lock; and GUI-side updates
// run beside blocks on another thread.
#pragma once

#include "foundation/sync/lock.h"

#include <atomic>
#include <chrono>
#include <thread>

// How long the holder keeps the lock at most, far beyond what an operation that does not wait
// needs on a loaded machine; an operation that waits returns after it.
inline constexpr std::chrono::seconds TwLockHoldBound{10};

// Runs `call` while another thread holds `lock`; true when it returned before the holder let go,
// that is, without waiting for the lock. The holder lets go as soon as the call returned, or
// after TwLockHoldBound, so a call that waits ends too. `lock` must take Lock(0) as a try-lock
// (TwLock does); false when the holder could not take it within the bound.
template <typename Call>
bool TwReturnsWhileLockHeld(TwSynchronizer& lock, Call&& call) {
    std::atomic<bool> held{false};
    std::atomic<bool> returned{false};
    std::atomic<bool> released{false};
    std::atomic<bool> failed{false};
    std::thread holder([&] {
        // Lock(0) tries once: a lock that stays taken elsewhere ends the wait at the bound.
        const auto taken = std::chrono::steady_clock::now() + TwLockHoldBound;
        while (lock.Lock(0) != 0) {
            if (std::chrono::steady_clock::now() >= taken) {
                failed.store(true);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        held.store(true);
        const auto deadline = std::chrono::steady_clock::now() + TwLockHoldBound;
        while (!returned.load() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        released.store(true);
        lock.Unlock();
    });
    while (!held.load() && !failed.load()) {
        std::this_thread::yield();
    }
    if (failed.load()) {
        holder.join();
        return false;
    }
    call();
    const bool early = !released.load();
    returned.store(true);
    holder.join();
    return early;
}

// Runs `blocks` on a thread of its own (as the audio thread runs blocks) and `update` on this
// one over and over until `blocks` returned; at least one `update` runs.
template <typename Blocks, typename Update>
void TwUpdateBesideBlocks(Blocks&& blocks, Update&& update) {
    std::atomic<bool> done{false};
    std::thread audio([&] {
        blocks();
        done.store(true);
    });
    do {
        update();
    } while (!done.load());
    audio.join();
}
