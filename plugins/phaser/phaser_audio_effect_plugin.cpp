// The phaser effect: parameters, recompute, the all-pass loop, the block-edge corrector and the
// interface function.
#include "plugins/phaser/phaser_audio_effect_plugin.h"

#include "dsp/parameter_ramp.h"
#include "dsp/sample_biquad.h"
#include "effect/adapter/parameter_formatters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <utility>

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
    TwLFOEffectPlugin::SetChannelsAndSampleRate(channelCount, rate);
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
    TakeShapeEdit();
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

// ---- audio thread ----

namespace {

// Two channels' chains side by side, one in each lane of a register pair: the lanes' arithmetic
// is that of one channel alone, operation for operation, so each lane's samples are those the
// channel would have on its own.
struct LanePair {
    // Lane 1 without a channel reads and writes one sample of scratch over and over.
    bool secondEmpty;
    const float* inputs[2];
    float* outputs[2];
    double phases[2];
    double previous[2];
    double states[2][TwPhaserAudioEffectPlugin::MaximumStages];
};

// The block's settings every lane shares.
struct ChainSettings {
    const TwSignalGenerator::Reader& shape;
    const TwSoftSaturator& saturator;
    double increment, sweepLow, span, feedbackGain, wetStart, wetStep;
    int stageCount;
    bool saturate;
};

bool Overlaps(const float* a, const float* b, int frames) noexcept {
    const auto first = reinterpret_cast<std::uintptr_t>(a);
    const auto second = reinterpret_cast<std::uintptr_t>(b);
    const auto bytes = static_cast<std::uintptr_t>(frames) * sizeof(float);
    return first < second + bytes && second < first + bytes;
}

// Runs a pair of lanes through the block (a lane without a channel runs on silence and its
// results are dropped): per frame, the all-pass coefficient of both lanes (the LFO read and a
// division, which do not depend on the chains and so overlap with them), the recursion of both
// chains at once, the saturation and the mix.
template <int StageCount>
void RunLanePair(LanePair& pair, const ChainSettings& settings, int frames) noexcept {
    __m128d states[StageCount];
    for (int stage = 0; stage < StageCount; ++stage) {
        states[stage] = _mm_set_pd(pair.states[1][stage], pair.states[0][stage]);
    }
    __m128d previous = _mm_set_pd(pair.previous[1], pair.previous[0]);
    const __m128d feedbackGain = _mm_set1_pd(settings.feedbackGain);
    const __m128d guard = _mm_set1_pd(DenormalGuard);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d sweepLow = _mm_set1_pd(settings.sweepLow);
    const __m128d span = _mm_set1_pd(settings.span);
    const double increment = settings.increment;
    double phases[2] = {pair.phases[0], pair.phases[1]};
    const int secondStep = pair.secondEmpty ? 0 : 1;
    const float* first = pair.inputs[0];
    const float* second = pair.inputs[1];
    float* firstOut = pair.outputs[0];
    float* secondOut = pair.outputs[1];
    // The coefficient of both lanes at their phases (an empty lane reads no shape).
    const bool secondEmpty = pair.secondEmpty;
    const auto coefficientAt = [&](const double* at) noexcept {
        const float secondShape = secondEmpty ? 0.0f : settings.shape.GetValue(at[1]);
        const __m128d t = _mm_set_pd(static_cast<double>(secondShape),
                                     static_cast<double>(settings.shape.GetValue(at[0])));
        const __m128d e =
            _mm_add_pd(sweepLow, _mm_mul_pd(_mm_mul_pd(_mm_add_pd(t, one), half), span));
        return _mm_div_pd(_mm_sub_pd(one, e), _mm_add_pd(one, e));
    };
    double wet = settings.wetStart;
    // Each frame computes the next frame's coefficient before its own recursion: the LFO read
    // and the division take longer than one pass through the chain, and this way they start a
    // frame early. The last frame's look-ahead is not used.
    __m128d coefficient = coefficientAt(phases);
    for (int i = 0, j = 0; i < frames; ++i, j += secondStep) {
        phases[0] += increment;
        phases[1] += increment;
        const __m128d nextCoefficient = coefficientAt(phases);
        const __m128d s = _mm_add_pd(_mm_set_pd(static_cast<double>(TwFiniteOrSilence(second[j])),
                                                static_cast<double>(TwFiniteOrSilence(first[i]))),
                                     guard);
        __m128d l = _mm_add_pd(s, _mm_mul_pd(feedbackGain, previous));
        // First-order all-passes (z^-1 - c) / (1 - c z^-1).
#pragma GCC unroll 10
        for (int stage = 0; stage < StageCount; ++stage) {
            const __m128d y = _mm_sub_pd(states[stage], _mm_mul_pd(coefficient, l));
            states[stage] = _mm_add_pd(l, _mm_mul_pd(coefficient, y));
            l = y;
        }
        previous = l;
        double chain[2] = {_mm_cvtsd_f64(l), _mm_cvtsd_f64(_mm_unpackhi_pd(l, l))};
        const double dry[2] = {_mm_cvtsd_f64(s), _mm_cvtsd_f64(_mm_unpackhi_pd(s, s))};
        if (settings.saturate) {
            chain[0] = settings.saturator.Apply(chain[0]);
            chain[1] = settings.saturator.Apply(chain[1]);
        }
        firstOut[i] = static_cast<float>(wet * chain[0] + (1.0 - wet) * dry[0]);
        secondOut[j] = static_cast<float>(wet * chain[1] + (1.0 - wet) * dry[1]);
        wet += settings.wetStep;
        coefficient = nextCoefficient;
    }
    for (int stage = 0; stage < StageCount; ++stage) {
        _mm_storel_pd(&pair.states[0][stage], states[stage]);
        _mm_storeh_pd(&pair.states[1][stage], states[stage]);
    }
    _mm_storel_pd(&pair.previous[0], previous);
    _mm_storeh_pd(&pair.previous[1], previous);
}

template <int... Counts>
void RunLanePairFor(std::integer_sequence<int, Counts...>, LanePair& pair,
                    const ChainSettings& settings, int frames) noexcept {
    using Loop = void (*)(LanePair&, const ChainSettings&, int) noexcept;
    static constexpr Loop loops[] = {&RunLanePair<Counts + 1>...};
    loops[settings.stageCount - 1](pair, settings, frames);
}

} // namespace

void TwPhaserAudioEffectPlugin::FinishChannel(float* output, Channel& channel, int frames,
                                              bool correct) noexcept {
    // A chain that overflowed starts again from rest.
    if (!std::isfinite(channel.previous)) {
        channel.previous = 0.0;
        std::fill(std::begin(channel.states), std::end(channel.states), 0.0);
    }
    if (correct && frames < CorrectionMinimumBlock) {
        return; // the stored samples stay as they were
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

void TwPhaserAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    TakeShapeEdit();
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0 || GetSampleRate() < 1 ||
        stageCount == 0) {
        return;
    }
    ApplyHostSync(sync);
    double wetStart = 0.0;
    double wetStep = 0.0;
    TwParameterRamp::Advance(Value(DryWetIndex), dryWetPosition, frames, wetStart, wetStep);
    const bool correct = correctorArmed;
    correctorArmed = false;
    const TwSignalGenerator::Reader shape(GetShape());
    const ChainSettings settings{.shape = shape,
                                 .saturator = saturator,
                                 .increment = GetLFOIncrement(),
                                 .sweepLow = sweepLow,
                                 .span = sweepHigh - sweepLow,
                                 .feedbackGain = feedbackGain,
                                 .wetStart = wetStart,
                                 .wetStep = wetStep,
                                 .stageCount = stageCount,
                                 .saturate = saturator.IsActive()};
    // The channels with both buffers, two at a time. A channel whose buffers overlap its
    // partner's runs alone, so that it reads what it would have read after the channel before
    // it was done.
    int active[TwModulationMaxChannels];
    int activeCount = 0;
    for (int c = 0; c < GetChannelCount(); ++c) {
        if (block.GetInputSlot(c) != nullptr && block.GetOutputSlot(c) != nullptr) {
            active[activeCount++] = c;
        }
    }
    // Where a lane without a channel reads and writes.
    const float silence = 0.0f;
    float discarded = 0.0f;
    for (int k = 0; k < activeCount;) {
        int members[2] = {active[k], -1};
        if (k + 1 < activeCount) {
            const int next = active[k + 1];
            const float* inputs[2] = {block.GetInputSlot(members[0]), block.GetInputSlot(next)};
            float* outputs[2] = {block.GetOutputSlot(members[0]), block.GetOutputSlot(next)};
            if (!Overlaps(outputs[0], inputs[1], frames) &&
                !Overlaps(outputs[1], inputs[0], frames) &&
                !Overlaps(outputs[0], outputs[1], frames)) {
                members[1] = next;
            }
        }
        k += members[1] < 0 ? 1 : 2;
        LanePair pair{};
        pair.secondEmpty = members[1] < 0;
        for (int lane = 0; lane < 2; ++lane) {
            if (members[lane] < 0) {
                pair.inputs[lane] = &silence;
                pair.outputs[lane] = &discarded;
                continue;
            }
            const Channel& channel = channels[members[lane]];
            pair.inputs[lane] = block.GetInputSlot(members[lane]);
            pair.outputs[lane] = block.GetOutputSlot(members[lane]);
            pair.phases[lane] = channel.offset + GetLFOPhase();
            pair.previous[lane] = channel.previous;
            std::copy(std::begin(channel.states), std::end(channel.states), pair.states[lane]);
        }
        RunLanePairFor(std::make_integer_sequence<int, MaximumStages>(), pair, settings, frames);
        for (int lane = 0; lane < 2 && members[lane] >= 0; ++lane) {
            Channel& channel = channels[members[lane]];
            channel.previous = pair.previous[lane];
            std::copy(std::begin(pair.states[lane]), std::end(pair.states[lane]), channel.states);
            FinishChannel(pair.outputs[lane], channel, frames, correct);
        }
    }
    AdvanceLFO(frames);
}
