// The editor pumped from the host's run loop, and the value-change timer.
#include "plugin/vst3/vst3_run_loop_handler.h"

#include "foundation/core/report.h"
#include "plugin/editor_hosting.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"

#include <algorithm>

// Ties the plug-in's editor to the host's run loop: registration decides whether descriptors or a
// polling timer wake the handler, each wake-up pumps the editor and then fits the timer to it
// again, and Unregister takes everything back. The run loop is a plain pointer here, so Unregister
// has to come while the run loop still lives. The value-change timer works the same way with one
// fixed interval, but holds a reference to its run loop.
void TwVst3RunLoopHandler::Register(Vst::Linux::IRunLoop* runLoop) {
    if (runLoop == nullptr || plugin == nullptr || plugin->GetEditor() == nullptr) {
        return;
    }
    const TwEditorRoot::EventSources sources = plugin->GetEditor()->GetEventSources();
    if (sources.connection < 0) {
        return;
    }
    registeredWith = runLoop;
    for (int descriptor : {sources.connection, sources.wakeUp}) {
        // Counts accepted descriptors only: UpdateTimer takes a count of 0 for a host that has to
        // be polled.
        if (descriptor >= 0 && runLoop->registerEventHandler(this, descriptor) == Vst::kResultOk) {
            ++handlerRegistrations;
        }
    }
    UpdateTimer();
}

void TwVst3RunLoopHandler::UpdateTimer() {
    if (registeredWith == nullptr || plugin == nullptr || plugin->GetEditor() == nullptr) {
        return;
    }
    const int shortest = plugin->GetEditor()->GetEventSources().timerIntervalMs;
    const Vst::Linux::TimerInterval wanted =
        handlerRegistrations == 0 ? PollingIntervalMs
                                  : static_cast<Vst::Linux::TimerInterval>(std::max(shortest, 0));
    if (wanted == timerInterval) {
        return;
    }
    // Another interval means a new timer: when the shortest goes from 40 to 0, the old timer is
    // removed and none follows. The field stays 0 until the host accepts, so a refused timer is
    // asked for again at the next pump.
    if (timerInterval != 0) {
        registeredWith->unregisterTimer(this);
        timerInterval = 0;
    }
    if (wanted != 0 && registeredWith->registerTimer(this, wanted) == Vst::kResultOk) {
        timerInterval = wanted;
    }
}

void TwVst3RunLoopHandler::Unregister() {
    if (registeredWith != nullptr) {
        // Hosts differ in whether one call removes every descriptor of the handler: one call
        // per registration, the surplus ones answered false.
        for (; handlerRegistrations > 0; --handlerRegistrations) {
            registeredWith->unregisterEventHandler(this);
        }
        if (timerInterval != 0) {
            registeredWith->unregisterTimer(this);
        }
    }
    registeredWith = nullptr;
    handlerRegistrations = 0;
    timerInterval = 0;
    plugin = nullptr;
}

void TwVst3RunLoopHandler::onFDIsSet(Vst::Linux::FileDescriptor) {
    Pump();
}

void TwVst3RunLoopHandler::onTimer() {
    Pump();
}

void TwVst3RunLoopHandler::Pump() {
    TwGuardEntry("TwVst3RunLoopHandler", [this] {
        if (plugin != nullptr && plugin->GetEditor() != nullptr) {
            plugin->GetEditor()->ProcessEvents();
            UpdateTimer();
        }
    });
}

void TwVst3ValueChangeTimer::Register(Vst::Linux::IRunLoop* runLoop) {
    if (runLoop == nullptr || registeredWith) {
        return;
    }
    if (runLoop->registerTimer(this, TimerIntervalMs) == Vst::kResultOk) {
        registeredWith.Share(runLoop);
    }
}

void TwVst3ValueChangeTimer::Unregister() {
    if (registeredWith) {
        // The timer goes before the reference, since Reset may release the run loop for the last
        // time.
        registeredWith->unregisterTimer(this);
        registeredWith.Reset();
    }
    adapter = nullptr;
}

void TwVst3ValueChangeTimer::onTimer() {
    if (adapter != nullptr) {
        adapter->TellHostOfValueChanges();
    }
}
