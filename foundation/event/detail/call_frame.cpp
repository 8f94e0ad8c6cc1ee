// The process-wide list of handler walks in progress and the waits of dying objects.
#include "foundation/event/detail/call_frame.h"

#include <chrono>

namespace {

// Head of the walks in progress; guarded by the global framework lock. Constant-initialised.
TwEventCallFrame* firstFrame = nullptr;

void LinkFrame(TwEventCallFrame& frame) noexcept {
    frame.previous = nullptr;
    frame.next = firstFrame;
    if (firstFrame != nullptr) {
        firstFrame->previous = &frame;
    }
    firstFrame = &frame;
    frame.linked = true;
}

void UnlinkFrame(TwEventCallFrame& frame) noexcept {
    if (!frame.linked) {
        return;
    }
    if (frame.previous != nullptr) {
        frame.previous->next = frame.next;
    } else {
        firstFrame = frame.next;
    }
    if (frame.next != nullptr) {
        frame.next->previous = frame.previous;
    }
    frame.previous = nullptr;
    frame.next = nullptr;
    frame.linked = false;
}

// Lets the lock go, gives the other thread time to finish its handler, takes the lock again.
// The first rounds only yield; later ones sleep briefly so that a long handler costs no
// processor time.
void WaitOneRound(TwEventLock& lock, int round) noexcept {
    // Rounds that only yield before the waiter starts to sleep.
    constexpr int YieldingRounds = 64;
    lock.Unlock();
    if (round < YieldingRounds) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    try {
        lock.Relock();
    } catch (...) {
        // The framework lock does not fail a wait without time-out.
    }
}

template <typename Matches>
bool AnyOtherThread(Matches matches, std::thread::id self) noexcept {
    for (const TwEventCallFrame* frame = firstFrame; frame != nullptr; frame = frame->next) {
        if (frame->thread != self && matches(*frame)) {
            return true;
        }
    }
    return false;
}

} // namespace

TwCallWalk::~TwCallWalk() {
    TwEventLock lock;
    UnlinkFrame(frame);
}

void TwCallWalk::Link(const void* owner) noexcept {
    frame.owner = owner;
    frame.thread = std::this_thread::get_id();
    LinkFrame(frame);
}

void TwRetireCallOwner(const void* owner, TwEventLock& lock) noexcept {
    const std::thread::id self = std::this_thread::get_id();
    const auto walksOwner = [owner](const TwEventCallFrame& frame) { return frame.owner == owner; };
    for (int round = 0; AnyOtherThread(walksOwner, self); ++round) {
        WaitOneRound(lock, round);
    }
    TwEventCallFrame* frame = firstFrame;
    while (frame != nullptr) {
        TwEventCallFrame* next = frame->next;
        if (frame->owner == owner) {
            frame->ownerGone = true;
            UnlinkFrame(*frame);
        }
        frame = next;
    }
}

void TwWaitForTargetCalls(const TwEventTarget* target, TwEventLock& lock) noexcept {
    const std::thread::id self = std::this_thread::get_id();
    const auto callsTarget = [target](const TwEventCallFrame& frame) {
        return frame.target == target;
    };
    for (int round = 0; AnyOtherThread(callsTarget, self); ++round) {
        WaitOneRound(lock, round);
    }
    for (TwEventCallFrame* frame = firstFrame; frame != nullptr; frame = frame->next) {
        if (frame->target == target) {
            frame->target = nullptr;
        }
    }
}
