// TwGeneratorAudioEffectPlugin, the build of the effect adapter that the generator plug-ins
// carry: the common adapter plus two modulators (LFO 1 and LFO 2) that move the plug-in's
// parameters while audio runs, with the hooks that run them.
#pragma once

#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugins/modulators/lfo.h"

class TwGeneratorAudioEffectPlugin : public TwTarvelworkAudioEffectPlugin {
public:
    static constexpr int ModulatorCount = 2;

    explicit TwGeneratorAudioEffectPlugin(const TwDeliverableInfo& deliverable);
    ~TwGeneratorAudioEffectPlugin() override;

    TwLFO& GetModulator(int index) noexcept { return *modulators[index == 1 ? 1 : 0]; }

    // ---- adapter hooks ----
    // audio thread: a modulator is enabled and not learning.
    bool IsModulationActive() const noexcept override;
    // audio thread, every sub-block: each active modulator computes and writes its value.
    void PrepareModulation(const TwAudioBlock& block) noexcept override;
    // The modulators follow the host's tempo whatever the effect asks.
    bool AlwaysWantsHostSync() const noexcept override { return true; }

    // ---- adapter operations with the modulators added ----
    // The common preparation, then both modulators get the sample rate (their phases go on).
    void InitProcessing() override;
    // The common note handling, then both modulators see the note (channel 1 .. 16).
    void ProcessNote(int offset, double time, int channel, int note, double velocity,
                     bool on) override;
    // The common automation report, then both modulators learn the change.
    void SendAutomation(int index, double value) override;
    // The common rebinding, then both modulators find their targets again.
    void OnParameterSetChanged() override;
    // The common settings, then the sub-item "LFOs" with "LFO0" and "LFO1" (a missing one loads
    // the modulator's stored defaults, switched off).
    void StoreSettings(TwStoreContext& context) override;

private:
    std::unique_ptr<TwLFO> modulators[ModulatorCount];
};

// As TwCreateDeliverablePluginInstance, with the generator build of the adapter.
TwGeneratorAudioEffectPlugin*
TwCreateGeneratorPluginInstance(const TwDeliverableInfo& deliverable,
                                TwPluginInterfaceFunction function) noexcept;
