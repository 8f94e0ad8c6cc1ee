// TwVst3RunLoopHandler: the editor's window system driven by the host's run loop;
// TwVst3ValueChangeTimer: value-change requests handed to the host from its run loop.
#pragma once

#include "platform/vst3/funknown.h"
#include "platform/vst3/view_interfaces.h"

class TwAudioPlugin;
class TwAudioPluginVST3Adapter;

// Registered with the frame's IRunLoop while a view is attached: a handler on the window
// system's descriptors (the display connection and the wake-up of posted events, which workers
// and repaint requests write to), and a timer only while a window runs one, at the interval of
// the shortest (looked at again after each pump). Each call pumps the plug-in's editor, so an
// idle editor sleeps until something happens. A host that takes no descriptor gets a 10 ms
// timer that polls instead. The host may keep its reference after Unregister; the handler then
// does nothing. GUI thread.
class TwVst3RunLoopHandler final
    : public TwVst3Implements<Vst::Linux::IEventHandler, Vst::Linux::ITimerHandler> {
public:
    // The interval of the polling timer of a host without descriptor handlers.
    static constexpr Vst::Linux::TimerInterval PollingIntervalMs = 10;

    explicit TwVst3RunLoopHandler(TwAudioPlugin* plugin) noexcept : plugin(plugin) {}

    // Registers with the run loop for the editor's descriptors; nothing when the editor's
    // window system has none (no display connection).
    void Register(Vst::Linux::IRunLoop* runLoop);
    // Unregisters everything and forgets the plug-in.
    void Unregister();

    void onFDIsSet(Vst::Linux::FileDescriptor fd) override;
    void onTimer() override;

    // The interval of the host timer registered now; 0 for none.
    Vst::Linux::TimerInterval GetTimerInterval() const noexcept { return timerInterval; }

private:
    void Pump();
    // Registers the timer the editor needs now (none, or another interval), when it changed.
    void UpdateTimer();

    TwAudioPlugin* plugin = nullptr;
    Vst::Linux::IRunLoop* registeredWith = nullptr; // borrowed: the view holds the run loop
    Vst::Linux::TimerInterval timerInterval = 0;    // registered with the host; 0 for none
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
