// The posted-event queue of the window system and its run on the GUI thread.
#include "foundation/event/event_processor.h"

#include "foundation/event/detail/event_lock.h"
#include "foundation/event/event.h"

TwEventProcessor::~TwEventProcessor() {
    TwEventLock lock;
    while (!queue.IsEmpty()) {
        queue.PopFront().event->DropCallsTo(this);
    }
}

void TwEventProcessor::RequestWakeUp() {}

void TwEventProcessor::ExecutePendingEvents() {
    std::uint64_t end = 0;
    {
        TwEventLock lock;
        end = nextSequence;
    }
    for (;;) {
        TwEventLock lock;
        if (queue.IsEmpty() || queue.Front().sequence >= end) {
            const bool more = !queue.IsEmpty();
            lock.Unlock();
            if (more) {
                RequestWakeUp();
            }
            return;
        }
        TwEventBase* event = queue.PopFront().event;
        event->DispatchFromQueue(lock);
    }
}

int TwEventProcessor::GetQueuedEventCount() const {
    TwEventLock lock;
    return queue.Count();
}

void TwEventProcessor::ReserveQueue(int count) {
    TwEventLock lock;
    queue.Reserve(count);
}

void TwEventProcessor::QueuePendingEvent(TwEventBase* event) {
    TwEventLock lock;
    queue.PushBack(QueueEntry{event, nextSequence});
    ++nextSequence;
}

bool TwEventProcessor::TryQueuePendingEvent(TwEventBase* event) noexcept {
    if (!queue.HasRoom()) {
        return false;
    }
    queue.PushBack(QueueEntry{event, nextSequence});
    ++nextSequence;
    return true;
}

void TwEventProcessor::RemovePostedEvents(TwEventBase* event) noexcept {
    TwEventLock lock;
    queue.RemoveIf([event](const QueueEntry& entry) { return entry.event == event; });
}

void TwEventProcessor::RemoveOldestPostedEvent(TwEventBase* event) noexcept {
    TwEventLock lock;
    queue.RemoveFirstIf([event](const QueueEntry& entry) { return entry.event == event; });
}
