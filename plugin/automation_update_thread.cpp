// The automation update thread: a 100 ms poll of the owner's pending editor updates and their
// hand-over to the GUI thread.
#include "plugin/automation_update_thread.h"

#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "plugin/automation_adapter.h"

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
    if (windows == nullptr || !AreUpdatesRequested()) {
        return;
    }
    // One call waiting for the GUI thread takes every update queued until it runs.
    if (notify.GetPendingCount() > 0) {
        return;
    }
    TwGuardEntry("TwAudioPlugin::AutomationUpdateRequestThread::Thread", [&] {
        TwOnNotifyParams params;
        notify.Post(windows, params);
    });
}

void TwAudioPlugin::AutomationUpdateRequestThread::OnAutomationUpdate(const TwOnNotifyParams&) {
    TwAudioPlugin* plugin = GetOwner();
    if (plugin == nullptr) {
        return;
    }
    TwList<AutomationAdapter*> taken;
    {
        TwLocker updateLocker(plugin->updateLock);
        taken = std::move(plugin->pendingUpdates);
        plugin->pendingUpdates.Clear();
        updatesRequested.store(false, std::memory_order_release);
    }
    for (AutomationAdapter* adapter : taken) {
        TwGuardEntry("TwAudioPlugin::OnAutomationUpdate", [adapter] { adapter->UpdateControl(); });
    }
}
