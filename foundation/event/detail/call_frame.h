// Records of handler walks in progress, so that events, callbacks and targets can die safely.
#pragma once

#include "foundation/event/detail/event_lock.h"

#include <thread>

class TwEventTarget;

// One walk over a handler list (a fire, a dispatch of a posted call, a callback call) that is
// running on some thread. Every walk in progress is linked into one process-wide list guarded
// by the global framework lock:
// - an event or callback that dies while another thread walks it waits for that walk to end;
//   one that dies inside its own walk (a handler deleting the owner) marks the walk, which then
//   stops without touching the dead object;
// - a target that dies while another thread runs one of its handlers waits for that call.
struct TwEventCallFrame {
    const void* owner = nullptr;     // the event or callback walked
    TwEventTarget* target = nullptr; // target of the handler running now (or last run), or null
    std::thread::id thread;          // the walking thread
    bool linked = false;
    bool ownerGone = false; // set when the owner was destroyed by the walking thread
    TwEventCallFrame* previous = nullptr;
    TwEventCallFrame* next = nullptr;
};

// The frame of one walk, linked for the walk's lifetime.
class TwCallWalk {
public:
    TwCallWalk() noexcept = default;
    // Takes the global lock and unlinks the frame unless its owner already did.
    ~TwCallWalk();
    TwCallWalk(const TwCallWalk&) = delete;
    TwCallWalk& operator=(const TwCallWalk&) = delete;

    // Global lock held: links the frame as a walk of `owner` by the calling thread.
    void Link(const void* owner) noexcept;
    // Global lock held: whether the owner was destroyed during the walk.
    bool OwnerGone() const noexcept { return frame.ownerGone; }
    // Global lock held: the target whose handler is about to run.
    void SetTarget(TwEventTarget* target) noexcept { frame.target = target; }

private:
    TwEventCallFrame frame;
};

// For a dying event or callback, with `lock` taken once by the caller: waits (letting the lock
// go while it yields) until no other thread walks `owner`, then marks and unlinks the calling
// thread's own walks of it. The lock is held again on return. Never call it while the global
// lock is held a second time further up the stack: the other thread could not finish.
void TwRetireCallOwner(const void* owner, TwEventLock& lock) noexcept;

// For a dying target, with `lock` taken once: waits until no other thread runs a handler of
// `target`, and forgets the target in the calling thread's own walks.
void TwWaitForTargetCalls(const TwEventTarget* target, TwEventLock& lock) noexcept;
