// TwFlangerAudioEffectPlugin, the effect of the TwFlanger deliverable, and its exported effect
// interface function.
#pragma once

#include "dsp/parameter_ramp.h"
#include "dsp/sample_biquad.h"
#include "dsp/soft_saturator.h"
#include "dsp/vibrato.h"
#include "plugins/modulation/lfo_effect_plugin.h"

#include <cstdint>

// A short delay line per channel whose length the LFO sweeps, band-limited by a low- and a
// high-pass, optionally saturated, fed back and mixed with the (optionally delayed) dry signal;
// a second read of the shape (the jet) moves the flanged level. Modes "Tape" and "Tape 2" delay
// the dry signal into the sweep (through-zero flanging).
//
// Threads: Process, Advance and the recompute (which the adapter may run before a block) run on
// the audio thread under the processing lock and allocate nothing: SetChannelsAndSampleRate
// (off the audio thread) sizes every line for the longest lengths the parameters allow.
class TwFlangerAudioEffectPlugin : public TwLFOEffectPlugin {
public:
    enum ParameterIndex : int {
        ModeIndex = 0,
        DepthIndex,
        RangeIndex,
        RateIndex,
        FeedbackIndex,
        PhaseDifferenceIndex,
        DelayIndex,
        MinFrequencyIndex,
        MaxFrequencyIndex,
        JetIndex,
        JetPhaseIndex,
        SaturationIndex,
        SyncIndex,
        ParameterCount = SyncIndex + TwAudioPluginHostSync::RecordCount
    };
    enum Mode : int { ModeDefault = 0, ModeTape = 1, ModeTape2 = 2 };
    // Samples the sinc read and the dry line add while the adapter's sinc interpolation is on.
    static constexpr int SincLatency = 18;

    TwFlangerAudioEffectPlugin();
    ~TwFlangerAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // The recompute: filters, rate, range target and slew, dry offset, line lengths, sync.
    // Nothing before a sample rate is known.
    void OnParametersChanged() override;

    // ---- TwAudioEffectPlugin ----
    // Clears every line and filter, sizes the lines for this rate, restarts the range.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: see the class comment. Null buffers or 0 frames do nothing.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    // True when every channel's modulated line holds only values below 1e-20.
    bool IsOutputSilent() override;
    int GetLatency() override;
    // The feedback can ring without end.
    int GetTailSize() override { return -1; }

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    double GetRange() const noexcept { return range; }
    double GetRangeTarget() const noexcept { return rangeTarget; }
    int GetDryOffset() const noexcept { return dryOffset; }
    // Every block through the general loop (each stage tested per sample) instead of the
    // specialised loop its conditions select; both give the same samples.
    void UseGeneralLoop(bool general) noexcept { generalLoop = general; }
    // Pairs of channels through the SSE2 form of their loop even where the processor has AVX
    // (both forms give the same samples).
    void UseBaselineInstructions() noexcept { pairAVX = false; }

    struct Channel {
        TwAudioFilters::Vibrato<float> wet;
        TwAudioFilters::Delay<float> pre;
        TwAudioFilters::Delay<float> dry;
        TwSampleBiquad lowPass;
        TwSampleBiquad highPass;
    };
    // The block's start values every channel restarts from.
    struct BlockStart {
        double phase, increment, range, rangeStep, rangeTarget;
        double depth, depthStep, jet, jetStep, jetPhase, jetPhaseStep, feedback, feedbackStep;
        double phaseDifference;
    };
    // The stages a block needs, which choose its loop.
    struct Conditions {
        bool dry, saturate, rangeMoving, depthMoving, jet, longKernel;
    };

protected:
    void LoadOlderSettings(TwXMLItem& item) override;

private:
    void DescribeParameters();
    double Value(int index) const noexcept { return parameters[index].FloatInEffect(); }

    TwParameterDescription parameters[ParameterCount];
    Channel channels[TwModulationMaxChannels];
    TwAudioFilters::Filter<double> lowPassSection;
    TwAudioFilters::Filter<double> highPassSection;
    TwSoftSaturator saturator;
    // The saturator's curve, for the loop that saturates two channels at once.
    TwSoftSaturationCurve saturationCurve;
    double maximumRange = 0.0;
    double range = 0.0;
    double rangeTarget = 0.0;
    double rangeStep = 0.0;
    double phaseDifference = 0.0;
    int dryOffset = 0;
    bool useDryDelay = false;
    bool generalLoop = false;
    // The pair loops in their AVX form (the processor has it).
    bool pairAVX = false;
    // Ramp positions (where the previous block ended).
    double depthPosition = 1.0;
    double jetPosition = 0.0;
    double jetPhasePosition = 0.0;
    double feedbackPosition = 0.0;
};
