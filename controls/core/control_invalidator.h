// TwControlInvalidator and its worker thread: repaint requests for a control from threads that
// must not touch the window (the audio thread among them), carried to the GUI thread.
#pragma once

#include "foundation/event/event.h"
#include "foundation/sync/lock.h"
#include "foundation/thread/thread.h"
#include "windows/geometry.h"

#include <cstdint>
#include <limits>
#include <vector>

class TwControl;

// Bound to one control for its whole life. Other threads record with `InvalidateAll`; the
// module's invalidator thread posts `notify` at most once per pass; the handler on the GUI thread
// invalidates what was recorded. Made and destroyed by the control's owner on the GUI thread,
// after the control exists and before it goes.
class TwControlInvalidator : public TwEventTarget {
public:
    // The right and bottom of a pending rectangle that reaches the control's far edge: the
    // recording side never reads the control's size (the GUI thread may be changing it), the
    // handler clips to the size on the GUI thread.
    static constexpr std::int32_t FarEdge = std::numeric_limits<std::int32_t>::max();

    // Registers with the module's invalidator thread (starting it on first use). A null control
    // gives an invalidator that never invalidates anything. Never throws.
    explicit TwControlInvalidator(TwControl* control);
    // Leaves the thread's list; the event's destruction drops its posted calls, so no handler
    // runs afterwards. Never throws.
    ~TwControlInvalidator() override;
    TwControlInvalidator(const TwControlInvalidator&) = delete;
    TwControlInvalidator& operator=(const TwControlInvalidator&) = delete;

    // Any thread, the audio thread included: a critical section and four stores, no allocation,
    // no window call, no wait for the GUI thread. Records the whole control as pending, replacing
    // what was pending. Nothing without a window system or a control.
    void InvalidateAll() noexcept;

    // Invalidator thread: posts `notify` to the window system when something is pending (it
    // stays pending until the handler takes it). Never throws.
    void Process() noexcept;

    // GUI thread, through the posted event: takes the pending rectangle and invalidates it in
    // the control, clipped to the control's effective size. Never throws.
    void OnInvalidateHandler(const TwOnNotifyParams& params);

    // The pending rectangle; empty (0, 0, -1, -1) when nothing is pending. Any thread.
    TwRect GetPendingRect();

    TwControl* GetControl() const noexcept { return control; }

    // Posted by `Process`; its one handler is `OnInvalidateHandler`.
    TwOnNotify notify;

private:
    TwControl* const control;
    TwLock lock;
    TwRect pending{0, 0, -1, -1}; // guarded by lock
};

// The module's one invalidator thread. Every pass (at most every `PeriodMs`) processes every
// registered invalidator in registration order. An exception in one pass is reported and the
// thread goes on, so repaint requests are never dropped for the module's lifetime. It runs at the
// lowest priority the system grants an unprivileged thread.
class TwControlInvalidatorThread : public TwThread {
public:
    // Longest sleep between two passes.
    static constexpr int PeriodMs = 50;

    TwControlInvalidatorThread();
    // Stops the thread before the list goes; invalidators still registered are not touched.
    ~TwControlInvalidatorThread() override;

    // The module's instance, made on first use and stopped when the module unloads.
    static TwControlInvalidatorThread& GetInstance();

    // Appends the invalidator under the list lock and starts the thread when it does not run
    // yet (at idle priority; a refused priority leaves the default one). Throws TwException when
    // the system refuses a thread; the invalidator stays registered then.
    void Register(TwControlInvalidator* invalidator);
    // Removes the invalidator under the list lock (by identity, without deleting it; nothing
    // when absent, since destructors call it).
    void RemoveInvalidator(TwControlInvalidator* invalidator) noexcept;

    // One pass: `TwControlInvalidator::Process` on every registered invalidator under the list
    // lock. Virtual so that a test can make a pass fail.
    virtual void ProcessInvalidators();

    int GetRegisteredCount();

protected:
    int Thread() override;

private:
    void StartOnce();

    TwLock listLock;
    std::vector<TwControlInvalidator*> invalidators; // guarded by listLock; not owning
    bool started = false;                            // guarded by listLock
};
