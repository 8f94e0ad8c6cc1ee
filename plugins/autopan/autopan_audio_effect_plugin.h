// TwAutopanAudioEffectPlugin, the effect of the TwAutopan deliverable, and its exported effect
// interface function.
#pragma once

#include "plugins/modulation/lfo_effect_plugin.h"

#include <cstdint>

// The LFO moves the first two channels between left and right by feeding one side into the
// other; the pan law sets the level of the fully panned signal. Channels from 2 on pass
// through. Stateless but for the LFO phase.
//
// Threads: Process, Advance and the recompute run on the audio thread under the processing lock;
// nothing allocates there.
class TwAutopanAudioEffectPlugin : public TwLFOEffectPlugin {
public:
    enum ParameterIndex : int {
        DepthIndex = 0,
        RateIndex,
        PanLawIndex,
        SyncIndex,
        ParameterCount = SyncIndex + TwAudioPluginHostSync::RecordCount
    };

    TwAutopanAudioEffectPlugin();
    ~TwAutopanAudioEffectPlugin() override;

    // Increment and sync; nothing while the sample rate is below 1.
    void OnParametersChanged() override;
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: with fewer than two channels the input is copied and the phase stays.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    bool IsOutputSilent() override { return true; }

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }

protected:
    // "parameterpanlaw" of older settings counted from 0 dB where today's law counts from 6.
    void LoadOlderSettings(TwXMLItem& item) override;

private:
    TwParameterDescription parameters[ParameterCount];
    double depthPosition = 0.0;
};
