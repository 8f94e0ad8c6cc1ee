// The phaser effect: parameters, recompute, the all-pass loop, the block-edge corrector and the
// interface function.
#include "plugins/phaser/phaser_audio_effect_plugin.h"

#include "dsp/parameter_ramp.h"
#include "dsp/sample_biquad.h"
#include "effect/adapter/parameter_formatters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DenormalGuard = 1e-15;
// The corrector's blend length: half the block, held within these.
constexpr int CorrectionShortest = 16;
constexpr int CorrectionLongest = 128;

} // namespace

TwPhaserAudioEffectPlugin::TwPhaserAudioEffectPlugin() {
    TwParameterDescription* p = parameters;
    p[DryWetIndex].SetFloat("Dry/wet", "Depth",
                            "<name>Dry/wet</name> defines how powerful the effect is, thus this is "
                            "the ratio between dry and wet signals.",
                            0.0, 1.0, 0.4, TwString(), &FormatPercentValue);
    p[DryWetIndex].flags = (p[DryWetIndex].flags | TwParameterEmphasised) & ~TwParameterNeedsUpdate;
    p[MinFrequencyIndex].SetFloat(
        "Min frequency", "MinFreq",
        "<name>Min frequency</name> defines the lowest frequency of the sweep.", std::log10(100.0),
        std::log10(10000.0), std::log10(400.0), TwString(), &FormatLogFrequencyValue);
    p[MaxFrequencyIndex].SetFloat(
        "Max frequency", "MaxFreq",
        "<name>Max frequency</name> defines the highest frequency of the sweep.", std::log10(100.0),
        std::log10(10000.0), std::log10(1600.0), TwString(), &FormatLogFrequencyValue);
    DescribeRate(p[RateIndex], "rate",
                 "<name>Rate</name> defines rate of the phaser low-frequency oscillator, that "
                 "walks between minimal and maximal frequency.",
                 0.1, 10.0, 2.0);
    p[RateIndex].flags |= TwParameterEmphasised;
    p[FeedbackIndex].SetFloat("Feedback", "feedback",
                              "<name>Feedback</name> defines phase signal feedback.", 0.0, 1.0, 0.7,
                              TwString(), &FormatSquaredVolumeValue);
    p[StagesIndex].SetInteger("Mode", "delays",
                              "<name>Mode</name> defines number of phaser delays which changes "
                              "the sound character.",
                              1, MaximumStages, 6);
    DescribePhaseDifference(p[PhaseDifferenceIndex], 0.5);
    p[SaturationIndex].SetFloat("Saturation", "Saturation",
                                "<name>Saturation</name> defines amount of soft saturation of the "
                                "phased signal.",
                                0.0, 1.0, 0.0, TwString(), &FormatPercentValue);
    p[InvertFeedbackIndex].SetSwitch(
        "Invert feedback polarity", "InvertFeedback",
        "<name>Invert feedback polarity</name> inverts the phase of the feedback signal.", false);
    DescribeSyncRecords(&p[SyncIndex], TwAudioPluginHostSync::RecordCount);
    PublishTable(parameters, ParameterCount);
    saturator.SetMix(1.0);
    saturator.SetEvenWeight(0.0);
}

TwPhaserAudioEffectPlugin::~TwPhaserAudioEffectPlugin() = default;

void TwPhaserAudioEffectPlugin::ClearChains() noexcept {
    for (Channel& channel : channels) {
        channel.previous = 0.0;
        std::fill(std::begin(channel.states), std::end(channel.states), 0.0);
    }
}

int TwPhaserAudioEffectPlugin::SetChannelsAndSampleRate(int channelCount, double rate) {
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channelCount, rate);
    ClearChains();
    saturator.Setup();
    saturator.SetEvenWeight(1.0);
    dryWetPosition = Value(DryWetIndex);
    return 0;
}

void TwPhaserAudioEffectPlugin::OnParametersChanged() {
    const int rate = GetSampleRate();
    if (rate < 1) {
        return;
    }
    // A minimum above the maximum simply sweeps downwards.
    sweepLow = 2.0 * std::pow(10.0, Value(MinFrequencyIndex)) / rate;
    sweepHigh = 2.0 * std::pow(10.0, Value(MaxFrequencyIndex)) / rate;
    SetLFOIncrement(std::pow(10.0, Value(RateIndex)) / rate);
    const double feedback = Value(FeedbackIndex);
    feedbackGain = feedback * feedback;
    if (parameters[InvertFeedbackIndex].switchValues.value != 0) {
        feedbackGain = -feedbackGain;
    }
    const int stages =
        std::clamp(static_cast<int>(parameters[StagesIndex].IntegerInEffect()), 1, MaximumStages);
    // Stages that join the chain start from rest.
    for (Channel& channel : channels) {
        for (int s = stageCount; s < stages; ++s) {
            channel.states[s] = 0.0;
        }
    }
    stageCount = stages;
    // Channel i runs i x phase difference cycles ahead (the +1 keeps the offsets non-negative).
    const double difference = Value(PhaseDifferenceIndex);
    channels[0].offset = 0.0;
    for (int i = 1; i < TwModulationMaxChannels; ++i) {
        double offset = channels[i - 1].offset + (difference + 1.0);
        if (offset < 0.0) {
            offset += 1.0;
        }
        channels[i].offset = offset;
    }
    correctorArmed = true;
    UpdateSync(&parameters[RateIndex]);
    saturator.SetMix(Value(SaturationIndex));
}

void TwPhaserAudioEffectPlugin::Advance(int frames) {
    AdvanceLFO(frames);
    for (Channel& channel : channels) {
        channel.previous = 0.0;
        std::fill(channel.states, channel.states + stageCount, 0.0);
    }
}

void TwPhaserAudioEffectPlugin::CorrectBlockEdge(float* output, Channel& channel,
                                                 int frames) noexcept {
    // The previous block's last two samples predict where this one should start; the
    // difference fades out over the first a samples.
    const int length = std::clamp(frames / 2, CorrectionShortest, CorrectionLongest);
    const double predicted = 2.0 * channel.last - channel.secondLast;
    const double jump = predicted - output[0];
    for (int j = 0; j < length && j < frames; ++j) {
        output[j] = static_cast<float>(output[j] + jump * (1.0 - static_cast<double>(j) / length));
    }
}

void TwPhaserAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0 || GetSampleRate() < 1 ||
        stageCount == 0) {
        return;
    }
    ApplyHostSync(sync);
    double wetStart = 0.0;
    double wetStep = 0.0;
    TwParameterRamp::Advance(Value(DryWetIndex), dryWetPosition, frames, wetStart, wetStep);
    const bool saturate = saturator.IsActive();
    const bool correct = correctorArmed;
    correctorArmed = false;
    const double increment = GetLFOIncrement();
    const double span = sweepHigh - sweepLow;
    const TwSignalGenerator::Reader shape(GetShape());
    for (int c = 0; c < GetChannelCount(); ++c) {
        const float* input = block.GetInputSlot(c);
        float* output = block.GetOutputSlot(c);
        if (input == nullptr || output == nullptr) {
            continue;
        }
        Channel& channel = channels[c];
        double phase = channel.offset + GetLFOPhase();
        double wet = wetStart;
        double previous = channel.previous;
        double* states = channel.states;
        for (int i = 0; i < frames; ++i) {
            const double s = TwFiniteOrSilence(input[i]) + DenormalGuard;
            const double t = shape.GetValue(phase);
            phase += increment;
            const double e = sweepLow + (t + 1.0) * 0.5 * span;
            const double coefficient = (1.0 - e) / (1.0 + e);
            double l = s + feedbackGain * previous;
            // First-order all-passes (z^-1 - c) / (1 - c z^-1).
            for (int stage = 0; stage < stageCount; ++stage) {
                const double y = states[stage] - coefficient * l;
                states[stage] = l + coefficient * y;
                l = y;
            }
            previous = l;
            const double v = saturate ? saturator.Apply(l) : l;
            output[i] = static_cast<float>(wet * v + (1.0 - wet) * s);
            wet += wetStep;
        }
        channel.previous = previous;
        // A chain that overflowed starts again from rest.
        if (!std::isfinite(previous)) {
            channel.previous = 0.0;
            std::fill(std::begin(channel.states), std::end(channel.states), 0.0);
        }
        if (correct && frames < CorrectionMinimumBlock) {
            continue; // the stored samples stay as they were
        }
        if (correct) {
            CorrectBlockEdge(output, channel, frames);
        }
        // A one-frame block keeps the previous last sample as the second last.
        channel.secondLast = frames >= 2 ? output[frames - 2] : channel.last;
        channel.last = output[frames - 1];
        if (!std::isfinite(channel.last) || !std::isfinite(channel.secondLast)) {
            channel.last = 0.0;
            channel.secondLast = 0.0;
        }
    }
    AdvanceLFO(frames);
}
