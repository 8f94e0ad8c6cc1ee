// The deferred-work thread: a poll that runs the owner's deferred work off the audio thread.
#include "plugin/deferred_work_thread.h"

#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "plugin/special_parameter.h"

int TwAudioPlugin::DeferredWorkThread::Thread() {
    while (!IsStopRequested()) {
        TwGuardEntry("TwAudioPlugin::DeferredWorkThread::Thread", [&] { owner.RunDeferredWork(); });
        WaitForWakeUp(PassIntervalMs);
    }
    return 0;
}

namespace {

void DeleteDeferredWorkThread(TwAudioPlugin::DeferredWorkThread* thread) {
    delete thread;
}

} // namespace

void TwAudioPlugin::RunDeferredWork() {
    if (!deferredWorkRequested.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    // Under the processing lock no adapter goes away meanwhile; the rebuilds take it no longer
    // than a write from the GUI side holds the effect's lock.
    TwLocker locker(processingLock);
    for (AutomationAdapter* adapter : automationAdapters) {
        if (auto* special = dynamic_cast<ParameterSpecialMainBase*>(adapter)) {
            special->RunPendingRebuild();
        }
    }
}

void TwAudioPlugin::StartDeferredWork() {
    TwGuardEntry("TwAudioPlugin::StartDeferredWork", [&] {
        if (!deferredWorkThread) {
            deferredWorkThread = TwHostedPtr<DeferredWorkThread>(new DeferredWorkThread(*this),
                                                                 DeleteDeferredWorkThread);
        }
        if (!deferredWorkThread->HasSystemThread()) {
            deferredWorkThread->SetPriority(TwThread::Lowest);
            deferredWorkThread->Start();
        }
    });
}

void TwAudioPlugin::StopDeferredWork() noexcept {
    deferredWorkThread.reset();
}
