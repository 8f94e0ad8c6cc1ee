// TwVst3RunLoopHandler: the editor's window system driven by the host's run loop;
// TwVst3ValueChangeTimer: value-change requests handed to the host from its run loop.
#pragma once

#include "platform/vst3/funknown.h"
#include "platform/vst3/view_interfaces.h"

class TwAudioPlugin;
class TwAudioPluginVST3Adapter;

// Registered with the frame's IRunLoop while a view is attached: a handler on the window
// system's descriptors (the display connection and the wake-up of posted events) and a 10 ms
// timer for timers and repaints. Each call pumps the plug-in's editor. The host may keep its
// reference after Unregister; the handler then does nothing. GUI thread.
class TwVst3RunLoopHandler final
    : public TwVst3Implements<Vst::Linux::IEventHandler, Vst::Linux::ITimerHandler> {
public:
    static constexpr Vst::Linux::TimerInterval TimerIntervalMs = 10;

    explicit TwVst3RunLoopHandler(TwAudioPlugin* plugin) noexcept : plugin(plugin) {}

    // Registers with the run loop for the editor's descriptors; nothing when the editor's
    // window system has none (no display connection).
    void Register(Vst::Linux::IRunLoop* runLoop);
    // Unregisters everything and forgets the plug-in.
    void Unregister();

    void onFDIsSet(Vst::Linux::FileDescriptor fd) override;
    void onTimer() override;

private:
    void Pump();

    TwAudioPlugin* plugin = nullptr;
    Vst::Linux::IRunLoop* registeredWith = nullptr; // borrowed: the view holds the run loop
    bool timerRegistered = false;
    int handlerRegistrations = 0;
};

// Registered, while the adapter is initialised, with a run loop of the host found without a view
// (one the host context offers, or the one given to the factory): a timer on the host's GUI
// thread that hands the adapter's pending value-change request to the host. The host may keep
// its reference after Unregister; the timer then does nothing.
class TwVst3ValueChangeTimer final : public TwVst3Implements<Vst::Linux::ITimerHandler> {
public:
    static constexpr Vst::Linux::TimerInterval TimerIntervalMs = 100;

    explicit TwVst3ValueChangeTimer(TwAudioPluginVST3Adapter* adapter) noexcept
        : adapter(adapter) {}

    // Registers with runLoop (kept with a reference until Unregister); nothing for null.
    void Register(Vst::Linux::IRunLoop* runLoop);
    // Unregisters and forgets the adapter.
    void Unregister();

    void onTimer() override;

private:
    TwAudioPluginVST3Adapter* adapter = nullptr;
    TwVst3Ptr<Vst::Linux::IRunLoop> registeredWith;
};
