// TwAudioPlugin::DeferredWorkThread: the worker that runs a plug-in's deferred work off the audio
// thread, in hosts where no GUI side runs.
#pragma once

#include "foundation/thread/thread.h"
#include "plugin/audio_plugin.h"

// Every PassIntervalMs the body calls the owner's RunDeferredWork, catching everything. The
// audio thread never signals it (waking a thread takes a mutex): the work is found by polling.
class TwAudioPlugin::DeferredWorkThread : public TwThread {
public:
    // Interval of the body's passes in milliseconds.
    static constexpr int PassIntervalMs = 50;

    explicit DeferredWorkThread(TwAudioPlugin& owner) noexcept : owner(owner) {}
    // Stops the body (waiting for a running pass); never throws.
    ~DeferredWorkThread() override { Stop(); }

protected:
    int Thread() override;

private:
    TwAudioPlugin& owner;
};
