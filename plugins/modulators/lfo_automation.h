// The automation adapters of the generator plug-ins' modulators: 42 per modulator, in the
// sections "LFO 1" and "LFO 2", through which a host sees and automates every modulator setting.
#pragma once

#include "foundation/event/event.h"

class TwGeneratorAudioEffectPlugin;

// Adapters per modulator; the "Shape" adapter carries 4 values and the "Envelope" adapter 11, so
// a modulator adds 55 host parameters.
inline constexpr int ModulatorAutomationAdapterCount = 42;
inline constexpr int ModulatorAutomationValueCount = 55;

// The change callbacks of the modulators' adapters. They run on the thread that writes the value
// (host automation, the audio thread included): they mark the modulator display for the GUI
// side and take a switched modulator's change without waiting (its targets' values saved or given
// back), never allocate or paint.
class TwModulatorAutomationEvents : public TwEventTarget {
public:
    explicit TwModulatorAutomationEvents(TwGeneratorAudioEffectPlugin& plugin) noexcept
        : plugin(plugin) {}

    // "Enabled": a modulator whose Enabled changed is switched as by the editor's switch
    // (TwGeneratorAudioEffectPlugin::TakeModulatorSwitches).
    void OnModulatorEnabledChanged(const TwOnNotifyParams& params);
    // A follower setting. The follower takes new attack and release times up on the audio side
    // at its next sub-block, so nothing here resets a running modulator.
    void OnFollowerParameterChanged(const TwOnNotifyParams& params);
    // Any other modulator setting.
    void OnModulatorParameterChanged(const TwOnNotifyParams& params);

private:
    TwGeneratorAudioEffectPlugin& plugin;
};

// Appends the adapters of both modulators to the plug-in, in modulator order, each bound to its
// setting with the setting's name, the modulator's section and its category code, and connects
// their change callbacks to events. GUI thread, once, during the plug-in's creation step (after
// the effect's own adapters).
void CreateModulatorAutomation(TwGeneratorAudioEffectPlugin& plugin,
                               TwModulatorAutomationEvents& events);
