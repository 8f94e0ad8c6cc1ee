// TwPhaserAudioEffectPlugin, the effect of the TwPhaser deliverable, and its exported effect
// interface function.
#pragma once

#include "dsp/soft_saturator.h"
#include "plugins/modulation/lfo_effect_plugin.h"

#include <cstdint>

// Each channel through a chain of 1 to 10 first-order all-passes whose break frequency the LFO
// sweeps between Min and Max frequency, with feedback from the chain's end to its input,
// optional soft saturation and its own dry/wet mix. After every recompute the first block bends
// its start towards the continuation of the previous block (the block-edge corrector), so that
// a jump of the coefficients does not click. The channels run two at a time, one in each lane of
// an SSE2 register pair, each lane with the arithmetic of its channel alone.
//
// Threads: Process, Advance and the recompute run on the audio thread under the processing lock;
// nothing allocates.
class TwPhaserAudioEffectPlugin : public TwLFOEffectPlugin {
public:
    enum ParameterIndex : int {
        DryWetIndex = 0,
        MinFrequencyIndex,
        MaxFrequencyIndex,
        RateIndex,
        FeedbackIndex,
        StagesIndex,
        PhaseDifferenceIndex,
        SaturationIndex,
        InvertFeedbackIndex,
        SyncIndex,
        ParameterCount = SyncIndex + TwAudioPluginHostSync::RecordCount
    };
    static constexpr int MaximumStages = 10;
    // Blocks shorter than this are not corrected.
    static constexpr int CorrectionMinimumBlock = 32;

    TwPhaserAudioEffectPlugin();
    ~TwPhaserAudioEffectPlugin() override;

    // Sweep ends, increment, feedback gain, stage count, channel offsets, sync, saturation; arms
    // the corrector. Nothing while the sample rate is below 1.
    void OnParametersChanged() override;
    // Clears every chain; sets the saturator up (even weight 1).
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: null buffers or 0 frames do nothing.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    bool IsOutputSilent() override { return true; }
    int GetTailSize() override { return 1024; }
    // audio thread: the phase moves on and every chain starts again from rest.
    void Advance(int frames) override;

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    int GetStageCount() const noexcept { return stageCount; }
    double GetFeedbackGain() const noexcept { return feedbackGain; }
    double GetChannelOffset(int channel) const noexcept { return channels[channel].offset; }

private:
    struct Channel {
        double offset = 0.0;
        double previous = 0.0; // the chain output of the previous sample
        double states[MaximumStages] = {};
        double last = 0.0;       // the previous block's final output sample
        double secondLast = 0.0; // and the one before it
    };

    void ClearChains() noexcept;
    void CorrectBlockEdge(float* output, Channel& channel, int frames) noexcept;
    // After a channel's block: resets a chain that overflowed, applies the corrector when due
    // and keeps the last two samples for the next one.
    void FinishChannel(float* output, Channel& channel, int frames, bool correct) noexcept;
    double Value(int index) const noexcept { return parameters[index].FloatInEffect(); }

    TwParameterDescription parameters[ParameterCount];
    Channel channels[TwModulationMaxChannels];
    TwSoftSaturator saturator;
    double sweepLow = 0.0;  // 2 f_min / rate
    double sweepHigh = 0.0; // 2 f_max / rate
    double feedbackGain = 0.0;
    int stageCount = 0;
    bool correctorArmed = false;
    double dryWetPosition = 0.0;
};
