// TwUtilityAudioEffectPlugin, the effect of the TwUtility deliverable (a chain of switchable
// stages: volume and panorama, gain, DC blocker, inversion and swap, delay, RMS, envelope,
// arithmetic, a per-sample expression and a mid/side coder), and its exported interface function.
#pragma once

#include "dsp/delay.h"
#include "dsp/parameter_ramp.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/utility/expression.h"

#include <cstdint>
#include <memory>

class TwXMLItem;

// Threads: Process runs on the audio thread under the processing lock; the recompute
// (OnParametersChanged) runs under the same lock on whichever thread asks for it, the audio
// thread included, so it allocates nothing there: the delay lines are sized for the longest
// delay when the channels and rate are set, and the expression is parsed on the thread that
// changes its text (a settings load, or the editor's change notification); the audio thread
// never reads the text.
class TwUtilityAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    using Expression = TwExpressionT<double>;

    enum ParameterIndex : int {
        BasicIndex,
        VolumeIndex,
        GainIndex,
        PanoramaIndex,
        InvertLeftIndex,
        InvertRightIndex,
        SwapIndex,
        DCBlockerIndex,
        DCBlockerQualityIndex,
        DCBlockerAttenuationIndex,
        DelayIndex,
        DelaySamplesIndex,
        DelayMillisecondsIndex,
        RMSIndex,
        RMSLengthIndex,
        RMSHoldIndex,
        EnvelopeIndex,
        AttackIndex,
        ReleaseIndex,
        MathIndex,
        AddIndex,
        ExpIndex,
        LogIndex,
        BaseIndex,
        ExpressionIndex,
        ExpressionTextIndex,
        Param1Index,
        Param2Index,
        CoderIndex,
        CoderModeIndex,
        ParameterCount
    };
    // Every per-channel state holds this many channels; further channels pass unchanged.
    static constexpr int MaximumChannels = 8;
    static constexpr int DCBlockerStages = 6;
    // The longest delay: 10 s of milliseconds plus 10,000 samples.
    static constexpr double MaximumDelaySeconds = 10.0;
    static constexpr int MaximumDelaySamples = 10000;
    // The table flag the parameter panel reads.
    static constexpr std::uint32_t TableFlag = 0x04;

    TwUtilityAudioEffectPlugin();
    ~TwUtilityAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // The recompute: delay length, RMS and envelope coefficients, active copies, the expression.
    // Under the processing lock; nothing before a sample rate is known.
    void OnParametersChanged() override;
    // A changed expression text is parsed here (host or GUI thread).
    void OnParameterChanged(int index) override;
    // The framework's load under the processing lock (the expression text is read by the
    // recompute); a state without the expression text keeps the default "x".
    int LoadSettings(TwXMLItem& item) override;

    // ---- TwAudioEffectPlugin ----
    // Stores both, sizes every channel's delay line for the longest delay (allocates: host or
    // GUI thread), resets all stage states and puts the ramps at the values. Answers 0.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: the stages in order. No allocation; frames <= 0 do nothing.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    // -1 while the expression runs; otherwise the delay, 1024 for the DC blocker and four times
    // the RMS and envelope times, in samples.
    int GetTailSize() override;

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    bool IsExpressionActive() const noexcept { return expressionActive; }
    int GetDelayLength() const noexcept { return delayLength; }

private:
    // Cells of one channel's expression variables.
    struct ExpressionCells {
        double* x = nullptr;
        double* history[4] = {};       // x1 .. x4
        double* outputHistory[4] = {}; // y1 .. y4
        double* parameter1 = nullptr;
        double* parameter2 = nullptr;
        double* sampleRate = nullptr;
        double* index = nullptr; // N
    };
    struct Channel {
        TwAudioFilters::Delay<float> delay;
        double dcInput[DCBlockerStages] = {};
        double dcOutput[DCBlockerStages] = {};
        double rms = 0.0;
        double envelope = 0.0;
        std::unique_ptr<Expression::Variables> variables;
        ExpressionCells cells;
    };

    void DescribeParameters();
    // Parses the Expression text and swaps the tree in under the lock (host or GUI thread).
    void ParseExpression();
    // The sample rate the delays, times and the expression's "SR" use: 0 from 1 GHz on.
    int GetUsableSampleRate() const noexcept;
    void ResetStates() noexcept;
    bool Switch(int index) const noexcept;
    double Float(int index) const noexcept { return parameters[index].FloatInEffect(); }

    // audio thread
    void ApplyVolumeAndPanorama(const TwAudioBlock& block, int channels, int frames) noexcept;
    void ApplyGain(float* const* samples, int channels, int frames) noexcept;
    void ApplyDCBlocker(float* const* samples, int channels, int frames) noexcept;
    void ApplyInversionAndSwap(float* const* samples, int channels, int frames) noexcept;
    void ApplyDelay(float* const* samples, int channels, int frames) noexcept;
    void ApplyRMS(float* const* samples, int channels, int frames) noexcept;
    void ApplyEnvelope(float* const* samples, int channels, int frames) noexcept;
    void ApplyMath(float* const* samples, int channels, int frames) noexcept;
    void ApplyExpression(float* const* samples, int channels, int frames) noexcept;
    void ApplyCoder(float* const* samples, int channels, int frames) noexcept;

    TwParameterDescription parameters[ParameterCount];
    // Group switches, set by the records.
    std::uint8_t dcBlockerOn = 0;
    std::uint8_t delayOn = 0;
    std::uint8_t rmsOn = 0;
    std::uint8_t envelopeOn = 0;
    std::uint8_t mathOn = 0;
    std::uint8_t expressionOn = 0;
    std::uint8_t coderOn = 0;

    // Guarded by the processing lock: the recompute's results the audio path reads.
    bool delayActive = false;
    bool rmsActive = false;
    bool envelopeActive = false;
    bool expressionActive = false;
    int delayLength = 0;
    int delayCapacity = 0;  // the length every line was sized for
    double rmsMemory = 0.0; // a; the input weight is 1 - a
    double rmsHold = 0.0;
    double attackFactor = 0.0;
    double releaseFactor = 0.0;
    // One tree per channel, bound to the channel's variables; null when the text does not parse.
    std::unique_ptr<Expression::Item> expressions[MaximumChannels];

    // Ramped values: the previous block's end.
    TwParameterRamp volumeRamp;
    TwParameterRamp gainRamp;
    TwParameterRamp panRamp;
    TwParameterRamp addRamp;
    TwParameterRamp expRamp;
    TwParameterRamp logRamp;

    Channel channelStates[MaximumChannels];
};
