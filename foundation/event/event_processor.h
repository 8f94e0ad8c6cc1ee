// TwEventProcessor: the queue of posted events that the window system runs on its GUI thread.
#pragma once

#include "foundation/event/detail/ring_queue.h"

#include <cstdint>

class TwEventBase;

// The base of the window system. Its queue holds one entry per posted call, naming the event,
// oldest first; the GUI thread runs the calls with `ExecutePendingEvents`. The queue is guarded
// by the global framework lock, which is never held while a handler runs.
//
// Destroying a processor drops the calls still queued to it (their events forget it), so an
// event may outlive the processor it posted to.
class TwEventProcessor {
public:
    TwEventProcessor() noexcept = default;
    virtual ~TwEventProcessor();
    TwEventProcessor(const TwEventProcessor&) = delete;
    TwEventProcessor& operator=(const TwEventProcessor&) = delete;

    // Asks for the GUI thread to run `ExecutePendingEvents` soon. Called by `TwEvent::Post`
    // after every successful post, from any thread (the audio thread too), without the global
    // lock held; the base does nothing. An override must return quickly, must not allocate or
    // block, and must not run the queue itself.
    virtual void RequestWakeUp();

    // GUI thread: runs the posted calls that were queued when it began, oldest first, each
    // through its event (the global lock is held only while an entry and its call are taken).
    // Calls posted while it runs wait for the next run; when some are left it requests a
    // wake-up. A handler's exception leaves this function; the calls behind it stay queued.
    void ExecutePendingEvents();

    // Number of queued calls, all events together (any thread).
    int GetQueuedEventCount() const;

    // Makes room for `count` queued calls so that posting that many allocates nothing in the
    // queue (see also `TwEvent::ReservePending`).
    void ReserveQueue(int count);

    // Called by the events (global lock held by the caller or taken here):
    // appends one entry naming the event; an event posted n times is listed n times.
    void QueuePendingEvent(TwEventBase* event);
    // Global lock held: appends the entry only when the queue has room; false otherwise.
    // Never allocates.
    bool TryQueuePendingEvent(TwEventBase* event) noexcept;
    // Removes every entry naming the event.
    void RemovePostedEvents(TwEventBase* event) noexcept;
    // Removes the oldest entry naming the event (its oldest call was run directly).
    void RemoveOldestPostedEvent(TwEventBase* event) noexcept;

private:
    struct QueueEntry {
        TwEventBase* event = nullptr;
        std::uint64_t sequence = 0; // posting order; bounds one run of the queue
    };

    TwRingQueue<QueueEntry> queue;  // guarded by the global lock
    std::uint64_t nextSequence = 0; // guarded by the global lock
};
