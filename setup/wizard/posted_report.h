// TwPostedReport: what a worker thread reports to a window, gathered under a lock and shown by
// one refresh posted to the GUI thread.
#pragma once

#include "foundation/event/event.h"
#include "foundation/event/event_processor.h"

#include <mutex>

// However often the worker reports, at most one refresh is pending: the GUI thread's handler
// takes the report as it stands then, and the next report posts again.
template <class Report>
class TwPostedReport {
public:
    // The GUI thread's handler of the posted refresh; attach before the worker starts.
    TwOnClick& GetRefresh() noexcept { return refresh; }

    // Worker thread: applies change(report) under the lock and, unless a refresh is pending,
    // posts one to the windows windowsOf() gives after the lock is released (nothing when it
    // gives null).
    template <class Change, class WindowsOf>
    void Update(Change change, WindowsOf windowsOf) {
        std::unique_lock locked(lock);
        change(report);
        if (posted) {
            return;
        }
        posted = true;
        locked.unlock();
        if (TwEventProcessor* windows = windowsOf()) {
            refresh.Post(windows, TwOnClickParams{});
        }
    }

    // GUI thread, in the refresh handler: a copy of the report; the next update posts again.
    Report Take() {
        const std::lock_guard locked(lock);
        posted = false;
        return report;
    }

private:
    std::mutex lock;
    Report report;
    bool posted = false;
    TwOnClick refresh;
};
