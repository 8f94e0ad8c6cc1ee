// TwTremoloAudioEffectPlugin, the effect of the TwTremolo deliverable, and its exported effect
// interface function.
#pragma once

#include "plugins/modulation/lfo_effect_plugin.h"

#include <cstdint>

// Every channel multiplied by a gain that the LFO moves between 1 and 1 - depth, each channel a
// phase difference further on. Stateless but for the LFO phase.
//
// Threads: Process, Advance and the recompute run on the audio thread under the processing lock;
// nothing allocates there.
class TwTremoloAudioEffectPlugin : public TwLFOEffectPlugin {
public:
    enum ParameterIndex : int {
        DepthIndex = 0,
        RateIndex,
        PhaseDifferenceIndex,
        InvertIndex,
        SyncIndex,
        ParameterCount = SyncIndex + TwAudioPluginHostSync::RecordCount
    };

    // The shape starts at position -1 (held to the first named shape by the table build).
    TwTremoloAudioEffectPlugin();
    ~TwTremoloAudioEffectPlugin() override;

    // Increment, channel offsets, sync; nothing before a sample rate is known.
    void OnParametersChanged() override;
    // The parameters and the shape, then the marker "noinvert" = "1".
    int StoreSettings(TwXMLItem& item) override;

    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: output = input x gain; null buffers or 0 frames do nothing.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    bool IsOutputSilent() override { return true; }

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    double GetChannelOffset(int channel) const noexcept { return offsets[channel]; }

protected:
    // Settings stored before the marker existed had the opposite polarity: without "noinvert"
    // the inversion is switched on, whatever they hold.
    void LoadOlderSettings(TwXMLItem& item) override;

private:
    TwParameterDescription parameters[ParameterCount];
    double offsets[TwModulationMaxChannels] = {};
    double depthPosition = 0.0;
};
