// The automation update thread: a 100 ms poll of the owner's pending editor updates and their
// hand-over to the GUI thread.
#include "plugin/automation_update_thread.h"

#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "plugin/automation_adapter.h"
#include "plugin/parameter_change_route.h"

TwAudioPlugin::AutomationUpdateRequestThread::AutomationUpdateRequestThread() {
    notify.AddHandler(this, &AutomationUpdateRequestThread::OnAutomationUpdate);
}

TwAudioPlugin::AutomationUpdateRequestThread::~AutomationUpdateRequestThread() {
    // A handler running on the GUI thread finishes first; then the body, which uses the members.
    DisconnectEvents();
    Stop();
}

void TwAudioPlugin::AutomationUpdateRequestThread::Bind(TwAudioPlugin* plugin,
                                                        TwEventProcessor* windows) noexcept {
    owner.store(plugin, std::memory_order_release);
    windowSystem.store(windows, std::memory_order_release);
}

void TwAudioPlugin::AutomationUpdateRequestThread::CancelPendingUpdate() noexcept {
    try {
        notify.CancelPending();
    } catch (...) {
    }
    // Whatever is still queued in the owner's adapters is posted again by a later pass.
    NoteUpdatesRequested();
}

int TwAudioPlugin::AutomationUpdateRequestThread::Thread() {
    if (IsStopRequested()) {
        return 0;
    }
    do {
        PostWhenRequested();
        WaitForWakeUp(PassIntervalMs);
    } while (!IsStopRequested());
    return 0;
}

void TwAudioPlugin::AutomationUpdateRequestThread::PostWhenRequested() {
    TwEventProcessor* windows = GetWindowSystem();
    // One call waiting for the GUI thread takes every update queued until it runs.
    if (windows == nullptr || notify.GetPendingCount() > 0) {
        return;
    }
    // The request is taken with the post: an update queued after this point raises it again.
    if (!updatesRequested.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    const bool posted = TwGuardEntry(
        "TwAudioPlugin::AutomationUpdateRequestThread::Thread",
        [&] {
            TwOnNotifyParams params;
            return notify.Post(windows, params);
        },
        false);
    if (!posted) {
        NoteUpdatesRequested(); // try again on the next pass
    }
}

void TwAudioPlugin::AutomationUpdateRequestThread::OnAutomationUpdate(const TwOnNotifyParams&) {
    TwAudioPlugin* plugin = GetOwner();
    if (plugin == nullptr) {
        return;
    }
    // Lowered before the adapters are looked at, so that a request raised during the pass is
    // either taken by it or raises the flag again for the next post.
    updatesRequested.store(false, std::memory_order_release);
    plugin->GetChangeRoute().Pass();
}
