// The flanger effect: parameters, recompute, the block loops and the interface function.
#include "plugins/flanger/flanger_audio_effect_plugin.h"

#include "dsp/delay_cursor.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/string/conversion.h"
#include "plugins/modulation/kernel_lines.h"
#include "plugins/modulation/shape_pair.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include <emmintrin.h>

namespace {

const char* const ModeNames[] = {"Default", "Tape", "Tape 2"};

constexpr double MaximumRangeSeconds = 0.01;
constexpr double MaximumDelaySeconds = 0.02;
constexpr double MaximumRangeStep = 0.01; // samples per sample
constexpr double FilterQ = 0.7;
constexpr double Epsilon = 1e-50;
// Older settings stored the range on a scale 25 times larger.
constexpr double OlderRangeFactor = 0.04;
// Kernel offsets of the modulated read: cubic 5 - 5 / 2, sinc 39 - 39 / 2 samples.
constexpr int CubicReadDelay = 3;

int TruncatedLength(double samples) {
    return std::max(1, static_cast<int>(samples));
}

} // namespace

TwFlangerAudioEffectPlugin::TwFlangerAudioEffectPlugin() {
    DescribeParameters();
    saturator.SetMix(1.0);
    saturator.SetEvenWeight(0.0);
    saturationCurve.SetupSoftSaturationCurve(TwSoftSaturator::CurveType, TwSoftSaturator::Hardness);
    __builtin_cpu_init();
    pairAVX = __builtin_cpu_supports("avx");
}

TwFlangerAudioEffectPlugin::~TwFlangerAudioEffectPlugin() = default;

void TwFlangerAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription* p = parameters;
    p[ModeIndex].SetEnumeration(
        "Mode", "Mode",
        "<name>Mode</name> defines whether the dry signal is delayed as well: Tape modes place "
        "it inside the sweep.",
        ModeNames, 3, ModeDefault);
    p[ModeIndex].flags |= TwParameterEmphasised;

    p[DepthIndex].SetFloat("Depth", "Depth",
                           "<name>Depth</name> defines the levels of the flanged and the dry "
                           "signals.",
                           -2.0, 2.0, 1.0, TwString(), &FormatDryWetDepth);
    p[DepthIndex].flags = (p[DepthIndex].flags | TwParameterEmphasised) & ~TwParameterNeedsUpdate;

    p[RangeIndex].SetFloat("Range", "Range2",
                           "<name>Range</name> defines flanging frequency delay line size.", 0.0,
                           MaximumRangeSeconds, 0.0008, TwString(), &FormatMillisecondsValue);
    p[RangeIndex].curve = TwParameterCurveSquare;
    p[RangeIndex].flags |= TwParameterEmphasised;

    DescribeRate(p[RateIndex], "Rate",
                 "<name>Rate</name> defines speed of the flanger low frequency oscillator.", 0.01,
                 20.0, 0.2);
    p[RateIndex].flags |= TwParameterEmphasised;

    p[FeedbackIndex].SetFloat("Feedback", "Feedback",
                              "<name>Feedback</name> defines how much of the flanged signal is "
                              "fed back into the delay line.",
                              -1.0, 1.0, 0.0, TwString(), &FormatPercentValue);
    p[FeedbackIndex].flags =
        (p[FeedbackIndex].flags | TwParameterEmphasised) & ~TwParameterNeedsUpdate;

    DescribePhaseDifference(p[PhaseDifferenceIndex], 0.0);

    p[DelayIndex].SetFloat("Delay", "Delay",
                           "<name>Delay</name> defines the delay of the flanged signal before "
                           "the sweep.",
                           0.0, MaximumDelaySeconds, 0.0, TwString(), &FormatMillisecondsValue);
    p[DelayIndex].flags |= TwParameterSmoothed;

    p[MinFrequencyIndex].SetFloat(
        "Min frequency", "MinFreq",
        "<name>Min frequency</name> defines the high-pass frequency of the flanged signal.",
        std::log10(20.0), std::log10(20000.0), std::log10(40.0), TwString(),
        &FormatLogFrequencyValue);
    p[MaxFrequencyIndex].SetFloat(
        "Max frequency", "MaxFreq",
        "<name>Max frequency</name> defines the low-pass frequency of the flanged signal.",
        std::log10(20.0), std::log10(20000.0), std::log10(20000.0), TwString(),
        &FormatLogFrequencyValue);
    for (int index : {MinFrequencyIndex, MaxFrequencyIndex}) {
        p[index].flags = (p[index].flags | TwParameterSmoothed) & ~TwParameterRandomizable;
    }

    p[JetIndex].SetFloat("Jet", "TremoloDepth",
                         "<name>Jet</name> defines how much the second oscillator moves the "
                         "level of the flanged signal.",
                         -1.0, 1.0, 0.0, TwString(), &FormatPercentValue);
    p[JetPhaseIndex].SetFloat("Jet phase", "TremoloPhase",
                              "<name>Jet phase</name> defines phase offset of the jet oscillator "
                              "to the flange shape oscillator.",
                              0.0, 1.0, 0.0, TwString(), &FormatDegreesValue);
    for (int index : {JetIndex, JetPhaseIndex}) {
        p[index].flags &= ~TwParameterNeedsUpdate;
    }
    p[SaturationIndex].SetFloat("Saturation", "Saturation",
                                "<name>Saturation</name> defines amount of soft saturation of "
                                "the flanged signal.",
                                0.0, 1.0, 0.0, TwString(), &FormatPercentValue);

    DescribeSyncRecords(&p[SyncIndex], TwAudioPluginHostSync::RecordCount);
    PublishTable(parameters, ParameterCount);
}

int TwFlangerAudioEffectPlugin::SetChannelsAndSampleRate(int channelCount, double rate) {
    TwLFOEffectPlugin::SetChannelsAndSampleRate(channelCount, rate);
    const int fs = GetSampleRate();
    maximumRange = fs * MaximumRangeSeconds;
    // Every line at the longest length it can take, so that recomputes never allocate.
    const int excursion = static_cast<int>(maximumRange) + 1;
    const int longestPre = TruncatedLength(fs * MaximumDelaySeconds);
    const int longestDry = static_cast<int>(maximumRange) + SincLatency;
    for (Channel& channel : channels) {
        channel.wet.SetDelay(excursion, true);
        channel.wet.Clear();
        channel.pre.Resize(longestPre);
        channel.pre.Clear();
        channel.dry.Resize(std::max(longestDry, 1));
        channel.dry.Clear();
        channel.lowPass.Clear();
        channel.highPass.Clear();
    }
    range = 0.0;
    rangeTarget = 0.0;
    rangeStep = 0.0;
    saturator.Setup();
    saturator.SetEvenWeight(1.0);
    depthPosition = Value(DepthIndex);
    jetPosition = Value(JetIndex);
    jetPhasePosition = Value(JetPhaseIndex);
    feedbackPosition = Value(FeedbackIndex);
    return 0;
}

void TwFlangerAudioEffectPlugin::OnParametersChanged() {
    const int fs = GetSampleRate();
    if (fs <= 0) {
        return;
    }
    const double rate = static_cast<double>(fs);
    // 1. The band limits of the flanged path (independent: a minimum above the maximum stays).
    highPassSection.SetParameters(TwAudioFilters::HighPass, 0.0,
                                  std::pow(10.0, Value(MinFrequencyIndex)), rate, FilterQ);
    lowPassSection.SetParameters(TwAudioFilters::LowPass, 0.0,
                                 std::pow(10.0, Value(MaxFrequencyIndex)), rate, FilterQ);
    for (Channel& channel : channels) {
        channel.highPass.Load(highPassSection);
        channel.lowPass.Load(lowPassSection);
    }
    // 2, 3. Rate and phase difference.
    SetLFOIncrement(std::pow(10.0, Value(RateIndex)) / rate);
    phaseDifference = Value(PhaseDifferenceIndex);
    // 4. The range target; the first recompute after a format change jumps there.
    rangeTarget = std::clamp(Value(RangeIndex) * rate, 1.0, std::max(maximumRange, 1.0));
    if (range == 0.0) {
        range = rangeTarget;
        rangeStep = 0.0;
    } else {
        rangeStep = std::clamp(rangeTarget - range, -MaximumRangeStep, MaximumRangeStep);
    }
    // 5. The dry offset of the tape modes.
    const int mode = parameters[ModeIndex].enumeration.valueIndex;
    dryOffset = mode == ModeTape2  ? static_cast<int>(range)
                : mode == ModeTape ? static_cast<int>(range * 0.5)
                                   : 0;
    const bool sinc = IsSincOn();
    useDryDelay = dryOffset > 0 || sinc;
    // 6. Line lengths (within the sizes SetChannelsAndSampleRate reserved).
    const int preLength = TruncatedLength(rate * Value(DelayIndex));
    const int excursion = static_cast<int>(maximumRange) + 1;
    const int dryLength = std::max(1, dryOffset + (sinc ? SincLatency : 1));
    for (Channel& channel : channels) {
        if (channel.pre.GetLength() != preLength) {
            channel.pre.Resize(preLength);
        }
        channel.wet.SetDelay(excursion, sinc);
        if (channel.dry.GetLength() != dryLength) {
            channel.dry.Resize(dryLength);
        }
    }
    // 7, 8. Sync factor and the Rate record's enabled flag.
    UpdateSync(&parameters[RateIndex]);
    saturator.SetMix(Value(SaturationIndex));
}

void TwFlangerAudioEffectPlugin::LoadOlderSettings(TwXMLItem& item) {
    const TwAttribute* older = item.FindAttribute(TwString("parameterRange"));
    if (older == nullptr) {
        return;
    }
    double number = 0.0;
    ParseFiniteDouble(older->value, number);
    TwParameterDescription& record = parameters[RangeIndex];
    record.floating.value =
        std::clamp(number * OlderRangeFactor, record.floating.min, record.floating.max);
    OnParametersChanged();
}

bool TwFlangerAudioEffectPlugin::IsOutputSilent() {
    for (int c = 0; c < GetChannelCount(); ++c) {
        if (!TwIsDelayLineSilent(channels[c].wet)) {
            return false;
        }
    }
    return true;
}

int TwFlangerAudioEffectPlugin::GetLatency() {
    return IsSincOn() ? SincLatency : 0;
}

// ---- audio thread ----

namespace {

using Channel = TwFlangerAudioEffectPlugin::Channel;
using BlockStart = TwFlangerAudioEffectPlugin::BlockStart;
using Conditions = TwFlangerAudioEffectPlugin::Conditions;

// Frames each pass covers at a time (10 KiB of scratch on the stack).
constexpr int ModulationChunk = 256;

// One channel's block. With Fixed the template flags choose the stages at compile time; without
// it (the general loop) every stage is tested per sample against the runtime conditions. Both
// forms compute the same expressions in the same order. Answers the final range and range step.
//
// Each chunk of frames runs in three passes: the modulation (LFO, range slew, jet gain and where
// each read lands), then the input's stages (dry line, pre-delay, filters, saturation), neither
// of which depends on the fed-back line, into scratch arrays; then the recursion through the
// modulated line and the mix. The passes keep every value and its order, so the samples are
// those of one loop over the stages, while the recursion's loop gets short enough for frames to
// overlap. Flattened: with 64 loops the compiler's own choice leaves calls (the read, the
// saturator) in the loops, and every call spills the loop's registers.
template <bool Fixed, bool Dry, bool Saturate, bool RangeMoving, bool DepthMoving, bool Jet,
          typename Line>
[[gnu::flatten]] void
RunChannelOnLine(Channel& channel, Line& line, const TwSignalGenerator::Reader& shape,
                 const TwSoftSaturator& saturator, const Conditions& when, const BlockStart& start,
                 double phase, const float* input, float* output, int frames, double& finalRange,
                 double& finalStep) noexcept {
    const bool useDry = Fixed ? Dry : when.dry;
    const bool saturate = Fixed ? Saturate : when.saturate;
    const bool rangeMoving = Fixed ? RangeMoving : when.rangeMoving;
    const bool depthMoving = Fixed ? DepthMoving : when.depthMoving;
    const bool jetOn = Fixed ? Jet : when.jet;

    double r = start.range;
    double dr = start.rangeStep;
    const double target = start.rangeTarget;
    double depth = start.depth;
    double jet = start.jet;
    double jetPhase = start.jetPhase;
    double feedback = start.feedback;
    const double increment = start.increment;
    // The filters' histories in locals for the block (the loop writes audio through pointers).
    TwSampleBiquad lowPass = channel.lowPass;
    TwSampleBiquad highPass = channel.highPass;
    // The plain lines' positions in registers too.
    TwAudioFilters::DelayCursor<float> dryLine(channel.dry);
    TwAudioFilters::DelayCursor<float> preLine(channel.pre);
    typename Line::Place places[ModulationChunk];
    double gains[ModulationChunk];
    double drySamples[ModulationChunk];
    double flangeInputs[ModulationChunk];
    for (int done = 0; done < frames; done += ModulationChunk) {
        const int count = std::min(ModulationChunk, frames - done);
        for (int i = 0; i < count; ++i) {
            places[i] = line.Locate(r * (shape.GetValue(phase) - 1.0));
            phase += increment;
            if (rangeMoving) {
                r += dr;
                if ((dr > 0.0 && r > target) || (dr <= 0.0 && r < target)) {
                    r = target;
                    dr = 0.0;
                }
            }
            double gain = 1.0;
            if (jetOn) {
                const double j = (shape.GetValue(phase + jetPhase) + 1.0) * 0.5;
                gain = jet >= 0.0 ? 1.0 + jet * (j - 1.0) : 1.0 + jet * j;
            }
            gains[i] = gain;
            jet += start.jetStep;
            jetPhase += start.jetPhaseStep;
        }
        // The whole chunk is read here before the audio loop writes it (in-place buffers).
        const float* from = input + done;
        for (int i = 0; i < count; ++i) {
            const float s = TwFiniteOrSilence(from[i]);
            drySamples[i] = useDry ? dryLine.Write(s) : s;
            const double pre = preLine.Write(s);
            const double z = highPass.Tick(lowPass.Tick(pre));
            flangeInputs[i] = saturate ? saturator.Apply(z) : z;
        }
        float* to = output + done;
        for (int i = 0; i < count; ++i) {
            const double wet = line.Read(places[i]);
            line.Write(static_cast<float>(flangeInputs[i] + feedback * wet));
            const double dc = std::clamp(depth, -1.0, 1.0);
            const double magnitude = std::fabs(depth);
            const double c = magnitude < 1.0 ? 1.0 : 2.0 - magnitude;
            to[i] = static_cast<float>(c * drySamples[i] + dc * gains[i] * wet);
            if (depthMoving) {
                depth += start.depthStep;
            }
            feedback += start.feedbackStep;
        }
    }
    channel.lowPass = lowPass;
    channel.highPass = highPass;
    finalRange = r;
    finalStep = dr;
}

// The block of one channel on the read its conditions (or, when Fixed, LongKernel) choose.
template <bool Fixed, bool Dry, bool Saturate, bool RangeMoving, bool DepthMoving, bool Jet,
          bool LongKernel>
void RunChannel(Channel& channel, const TwSignalGenerator::Reader& shape,
                const TwSoftSaturator& saturator, const Conditions& when, const BlockStart& start,
                double phase, const float* input, float* output, int frames, double& finalRange,
                double& finalStep) noexcept {
    if (Fixed ? LongKernel : when.longKernel) {
        TwLongKernelLine line(channel.wet);
        RunChannelOnLine<Fixed, Dry, Saturate, RangeMoving, DepthMoving, Jet>(
            channel, line, shape, saturator, when, start, phase, input, output, frames, finalRange,
            finalStep);
    } else {
        TwCubicKernelLine line(channel.wet);
        RunChannelOnLine<Fixed, Dry, Saturate, RangeMoving, DepthMoving, Jet>(
            channel, line, shape, saturator, when, start, phase, input, output, frames, finalRange,
            finalStep);
    }
}

using ChannelLoop = void (*)(Channel&, const TwSignalGenerator::Reader&, const TwSoftSaturator&,
                             const Conditions&, const BlockStart&, double, const float*, float*,
                             int, double&, double&) noexcept;

template <std::size_t Mask>
constexpr ChannelLoop SpecialisedLoop() {
    return &RunChannel<true, (Mask & 1) != 0, (Mask & 2) != 0, (Mask & 4) != 0, (Mask & 8) != 0,
                       (Mask & 16) != 0, (Mask & 32) != 0>;
}

template <std::size_t... Masks>
constexpr std::array<ChannelLoop, sizeof...(Masks)> MakeLoops(std::index_sequence<Masks...>) {
    return {SpecialisedLoop<Masks>()...};
}

// The 32 specialised loops of the five conditions, for each of the two reads.
constexpr auto SpecialisedLoops = MakeLoops(std::make_index_sequence<64>());
constexpr ChannelLoop GeneralLoop = &RunChannel<false, false, false, false, false, false, false>;

std::size_t LoopIndex(const Conditions& when) noexcept {
    return (when.dry ? 1u : 0u) | (when.saturate ? 2u : 0u) | (when.rangeMoving ? 4u : 0u) |
           (when.depthMoving ? 8u : 0u) | (when.jet ? 16u : 0u) | (when.longKernel ? 32u : 0u);
}

// ---- two channels at once ----
//
// The cubic-read loop for a pair of channels, each channel in one lane of an SSE2 register. The
// channels share the LFO's shape, the range slew and the depth, jet and feedback ramps; they
// differ in phase, in their filters' histories and in their lines. Per lane the loop computes
// the same expressions in the same order as RunChannelOnLine (no operation is fused or
// reordered), so each channel gets the bits of its own loop; only the independent chains of the
// two channels overlap. Positions outside the fast paths' ranges go through the scalar code.

// TwFiniteOrSilence over n samples, four at a time without a branch (NaN and infinities
// come in bursts, which branches would mispredict).
inline void CleanBlock(const float* from, float* to, int n) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 x = _mm_loadu_ps(from + i);
        const __m128 finite = _mm_cmpeq_ps(_mm_sub_ps(x, x), _mm_setzero_ps());
        _mm_storeu_ps(to + i, _mm_and_ps(finite, x));
    }
    for (; i < n; ++i) {
        to[i] = TwFiniteOrSilence(from[i]);
    }
}

// True when every phase a chunk of `count` frames reads lies within TwShapeLanePhaseLimit: the
// LFO's phases grow from `phase` by a non-negative increment, the jet adds an offset that moves
// from `jetPhase` by `jetPhaseStep` a frame. The bounds leave room for the additions' rounding.
inline bool ChunkPhasesInLimit(__m128d phase, double increment, double jetPhase,
                               double jetPhaseStep, int count) noexcept {
    alignas(16) double lanes[2];
    _mm_store_pd(lanes, phase);
    const double lowest = std::min(lanes[0], lanes[1]);
    const double highest = std::max(lanes[0], lanes[1]);
    const double jetReach = std::fabs(jetPhase) + count * std::fabs(jetPhaseStep);
    return increment >= 0.0 && increment < 1.0 && lowest > -1024.0 &&
           highest + (count + 1) * increment + 1.0 < 0.5 * TwShapeLanePhaseLimit && jetReach < 16.0;
}

// Two TwSampleBiquad sections, one per lane.
struct BiquadPair {
    explicit BiquadPair(const TwSampleBiquad& a, const TwSampleBiquad& b) noexcept
        : b0(_mm_set_pd(b.b0, a.b0)), b1(_mm_set_pd(b.b1, a.b1)), b2(_mm_set_pd(b.b2, a.b2)),
          a1(_mm_set_pd(b.a1, a.a1)), a2(_mm_set_pd(b.a2, a.a2)), x1(_mm_set_pd(b.x1, a.x1)),
          x2(_mm_set_pd(b.x2, a.x2)), y1(_mm_set_pd(b.y1, a.y1)), y2(_mm_set_pd(b.y2, a.y2)) {}

    // TwSampleBiquad::Tick in each lane.
    [[gnu::always_inline]] __m128d Tick(__m128d in) noexcept {
        __m128d out = _mm_add_pd(_mm_mul_pd(b0, in), _mm_mul_pd(b1, x1));
        out = _mm_add_pd(out, _mm_mul_pd(b2, x2));
        out = _mm_sub_pd(out, _mm_mul_pd(a1, y1));
        out = _mm_sub_pd(out, _mm_mul_pd(a2, y2));
        out = _mm_add_pd(out, _mm_set1_pd(TwSampleBiquad::DenormalGuard));
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = out;
        return out;
    }

    // The histories back into the two sections.
    void Store(TwSampleBiquad& a, TwSampleBiquad& b) const noexcept {
        const auto put = [](__m128d pair, double& first, double& second) {
            _mm_storel_pd(&first, pair);
            _mm_storeh_pd(&second, pair);
        };
        put(x1, a.x1, b.x1);
        put(x2, a.x2, b.x2);
        put(y1, a.y1, b.y1);
        put(y2, a.y2, b.y2);
    }

    __m128d b0, b1, b2, a1, a2, x1, x2, y1, y2;
};

// TwSoftSaturator::Apply in each lane, on the curve the saturator sets up (the tanh
// approximation): every branch of the curve computed, each lane's own chosen.
class SaturatorPair {
public:
    // Four lanes (two frames of the pair) in the compiler's vector type: one register under
    // AVX, two under SSE2.
    using Quad = double __attribute__((vector_size(32)));
    static_assert(TwSoftSaturator::CurveType == TwSoftSaturationCurve::TanhApproximation);

    // `curve` is set up as the saturator sets up its own.
    SaturatorPair(const TwSoftSaturator& saturator, const TwSoftSaturationCurve& curve) noexcept {
        threshold = _mm_set1_pd(curve.GetThreshold());
        normalisation = _mm_set1_pd(curve.GetNormalisation());
        slope = _mm_set1_pd(curve.GetSlopeFactor());
        output = _mm_set1_pd(curve.GetOutputFactor());
        mix = _mm_set1_pd(saturator.GetMix());
        dryMix = _mm_set1_pd(1.0 - saturator.GetMix());
        evenWeight = _mm_set1_pd(saturator.GetEvenWeight());
        const Quad zero = {0.0, 0.0, 0.0, 0.0};
        quadThreshold = zero + curve.GetThreshold();
        quadNormalisation = zero + curve.GetNormalisation();
        quadSlope = zero + curve.GetSlopeFactor();
        quadOutput = zero + curve.GetOutputFactor();
        quadMix = zero + saturator.GetMix();
        quadDryMix = zero + (1.0 - saturator.GetMix());
        quadEvenWeight = zero + saturator.GetEvenWeight();
    }

    [[gnu::always_inline]] __m128d Apply(__m128d z) const noexcept {
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d sign = _mm_set1_pd(-0.0);
        // TwSoftSaturationCurve::Evaluate. Its magnitude differs from |z| only in the sign of
        // a zero or a NaN, and those give z itself in the end.
        const __m128d magnitude = _mm_andnot_pd(sign, z);
        const __m128d a = _mm_mul_pd(slope, _mm_sub_pd(magnitude, threshold));
        const __m128d square = _mm_mul_pd(a, a);
        const __m128d above =
            _mm_div_pd(_mm_mul_pd(_mm_mul_pd(output, a), _mm_add_pd(square, _mm_set1_pd(27.0))),
                       _mm_add_pd(_mm_mul_pd(_mm_set1_pd(9.0), square), _mm_set1_pd(27.0)));
        __m128d y = _mm_mul_pd(_mm_add_pd(above, threshold), normalisation);
        y = Select(_mm_cmplt_pd(magnitude, threshold), _mm_mul_pd(magnitude, normalisation), y);
        y = Select(_mm_cmpge_pd(magnitude, one), one, y);
        // y >= 0 takes the sign of z; a zero or a NaN stays as it is.
        const __m128d s =
            Select(_mm_cmplt_pd(_mm_setzero_pd(), magnitude), _mm_or_pd(y, _mm_and_pd(sign, z)), z);
        // z held within -1 .. 1 (max and min answer their second operand, z, for a NaN).
        const __m128d held = _mm_min_pd(one, _mm_max_pd(_mm_set1_pd(-1.0), z));
        const __m128d even = _mm_sub_pd(s, held);
        return _mm_add_pd(
            _mm_mul_pd(dryMix, z),
            _mm_mul_pd(mix, _mm_add_pd(s, _mm_mul_pd(_mm_mul_pd(evenWeight, even), even))));
    }

    // Apply in place on four lanes, the same operations in the same order.
    [[gnu::always_inline]] void ApplyQuad(double* lanes) const noexcept {
        Quad z;
        std::memcpy(&z, lanes, sizeof(z));
        using Bits = long long __attribute__((vector_size(32)));
        const Quad zero = {0.0, 0.0, 0.0, 0.0};
        const Quad one = zero + 1.0;
        const Quad minusZero = {-0.0, -0.0, -0.0, -0.0};
        const Bits sign = (Bits)minusZero;
        const Quad magnitude = (Quad)((Bits)z & ~sign);
        const Quad a = quadSlope * (magnitude - quadThreshold);
        const Quad square = a * a;
        const Quad above = quadOutput * a * (square + 27.0) / (9.0 * square + 27.0);
        Quad y = (above + quadThreshold) * quadNormalisation;
        y = magnitude < quadThreshold ? magnitude * quadNormalisation : y;
        y = magnitude >= one ? one : y;
        const Quad s = zero < magnitude ? (Quad)((Bits)y | ((Bits)z & sign)) : z;
        const Quad held = z < -one ? -one : (z > one ? one : z);
        const Quad even = s - held;
        const Quad result = quadDryMix * z + quadMix * (s + quadEvenWeight * even * even);
        std::memcpy(lanes, &result, sizeof(result));
    }

private:
    static __m128d Select(__m128d mask, __m128d whenSet, __m128d otherwise) noexcept {
        return _mm_or_pd(_mm_and_pd(mask, whenSet), _mm_andnot_pd(mask, otherwise));
    }

    __m128d threshold, normalisation, slope, output, mix, dryMix, evenWeight;
    Quad quadThreshold, quadNormalisation, quadSlope, quadOutput, quadMix, quadDryMix,
        quadEvenWeight;
};

// Two modulated lines of the same geometry under the cubic read, one per lane: VibratoCursor's
// Locate, ReadCubicAt and Write for both at once. Each line keeps its own storage and write
// position, which it takes back when the pair ends. The lines hold more than one sample.
class CubicLinePair {
public:
    CubicLinePair(TwAudioFilters::Vibrato<float>& a, TwAudioFilters::Vibrato<float>& b) noexcept
        : lines{&a, &b}, items{a.GetStorageItems(), b.GetStorageItems()},
          rotations{a.GetRotation(), b.GetRotation()}, length(a.GetLength()),
          centre(_mm_set1_pd((a.GetMargin() / 2) + 2.0 * a.GetDepth())) {}
    ~CubicLinePair() {
        lines[0]->SetRotation(rotations[0]);
        lines[1]->SetRotation(rotations[1]);
    }
    CubicLinePair(const CubicLinePair&) = delete;
    CubicLinePair& operator=(const CubicLinePair&) = delete;

    // The pair can hold these two lines: the same length (above one sample) and read centre.
    static bool Fits(const TwAudioFilters::Vibrato<float>& a,
                     const TwAudioFilters::Vibrato<float>& b) noexcept {
        return a.GetLength() > 1 && a.GetLength() == b.GetLength() &&
               a.GetMargin() == b.GetMargin() && a.GetDepth() == b.GetDepth();
    }

    // VibratoCursor::Locate in each lane.
    [[gnu::always_inline]] void Locate(__m128d offset, int* index,
                                       double* fraction) const noexcept {
        const __m128d position = _mm_add_pd(centre, offset);
        const __m128d inside = _mm_and_pd(_mm_cmpge_pd(position, _mm_setzero_pd()),
                                          _mm_cmplt_pd(position, _mm_set1_pd(length)));
        if (_mm_movemask_pd(inside) != 3) {
            alignas(16) double lanes[2];
            _mm_store_pd(lanes, position);
            TwAudioFilters::detail::SplitReadPosition(lanes[0], length, index[0], fraction[0]);
            TwAudioFilters::detail::SplitReadPosition(lanes[1], length, index[1], fraction[1]);
            return;
        }
        const __m128i whole = _mm_cvttpd_epi32(position);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(index), whole);
        _mm_store_pd(fraction, _mm_sub_pd(position, _mm_cvtepi32_pd(whole)));
    }

    // detail::ReadCubic in each lane, at the places Locate gave, widened to double.
    [[gnu::always_inline]] __m128d ReadCubicAt(const int* index, __m128d f) const noexcept {
        float wrappedA[4];
        float wrappedB[4];
        const float* a = Taps(0, index[0], wrappedA);
        const float* b = Taps(1, index[1], wrappedB);
        // Taps -1 .. 2 of each lane, then each tap's two lanes side by side.
        const __m128 tapsA = _mm_loadu_ps(a - 1);
        const __m128 tapsB = _mm_loadu_ps(b - 1);
        const __m128 low = _mm_unpacklo_ps(tapsA, tapsB);
        const __m128 high = _mm_unpackhi_ps(tapsA, tapsB);
        const __m128d previous = _mm_cvtps_pd(low);
        const __m128d current = _mm_cvtps_pd(_mm_movehl_ps(low, low));
        const __m128d next = _mm_cvtps_pd(high);
        const __m128d afterNext = _mm_cvtps_pd(_mm_movehl_ps(high, high));
        const __m128d half = _mm_set1_pd(0.5);
        const __m128d c1 = Rounded(_mm_mul_pd(half, _mm_sub_pd(next, previous)));
        const __m128d c2 = Rounded(_mm_sub_pd(
            _mm_add_pd(previous, _mm_mul_pd(_mm_set1_pd(2.0), next)),
            _mm_mul_pd(half, _mm_add_pd(_mm_mul_pd(_mm_set1_pd(5.0), current), afterNext))));
        const __m128d c3 = Rounded(_mm_mul_pd(
            half, _mm_sub_pd(_mm_add_pd(afterNext,
                                        _mm_mul_pd(_mm_set1_pd(3.0), _mm_sub_pd(current, next))),
                             previous)));
        __m128d sum = _mm_add_pd(c2, _mm_mul_pd(f, c3));
        sum = _mm_add_pd(c1, _mm_mul_pd(f, sum));
        return Rounded(_mm_add_pd(current, _mm_mul_pd(f, sum)));
    }

    // DelayCursor::Write in each lane, of the lanes rounded to float.
    [[gnu::always_inline]] void Write(__m128d values) noexcept {
        const __m128 rounded = _mm_cvtpd_ps(values);
        _mm_store_ss(items[0] + rotations[0], rounded);
        _mm_store_ss(items[1] + rotations[1],
                     _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(rounded), 1)));
        for (int& rotation : rotations) {
            rotation = rotation + 1 == length ? 0 : rotation + 1;
        }
    }

private:
    static __m128d Rounded(__m128d value) noexcept { return _mm_cvtps_pd(_mm_cvtpd_ps(value)); }

    // Where lane k's taps -1 .. 2 around a logical index lie: in the line itself, or gathered
    // into `wrapped` (plus one) when they wrap around its ends.
    [[gnu::always_inline]] const float* Taps(int k, int index, float* wrapped) const noexcept {
        int entry = index + rotations[k];
        if (entry >= length) {
            entry -= length;
        }
        const float* ring = items[k];
        if (entry >= 1 && entry + 2 < length) {
            return ring + entry;
        }
        for (int distance = -1; distance <= 2; ++distance) {
            int at = entry + distance;
            if (at < 0) {
                at += length;
            } else if (at >= length) {
                at -= length;
            }
            wrapped[distance + 1] = ring[at];
        }
        return wrapped + 1;
    }

    TwAudioFilters::Vibrato<float>* lines[2];
    float* items[2];
    int rotations[2];
    const int length;
    const __m128d centre;
};

// The two channels' buffers of a pair.
struct PairBuffers {
    const float* input[2];
    float* output[2];
};

// RunChannelOnLine<true, ...> on the cubic read for two channels at once (see above). Answers
// the final range and range step. Inlined into the two instruction sets' loops below.
template <bool Dry, bool Saturate, bool RangeMoving, bool DepthMoving, bool Jet>
[[gnu::always_inline]] inline void
RunPairBody(Channel& first, Channel& second, const TwSignalGenerator::Reader& shape,
            const TwSoftSaturator& saturator, const TwSoftSaturationCurve& curve,
            const BlockStart& start, const double (&phases)[2], const PairBuffers& buffers,
            int frames, double& finalRange, double& finalStep) noexcept {
    double r = start.range;
    double dr = start.rangeStep;
    const double target = start.rangeTarget;
    double depth = start.depth;
    double jet = start.jet;
    double jetPhase = start.jetPhase;
    double feedback = start.feedback;
    const __m128d increment = _mm_set1_pd(start.increment);
    __m128d phase = _mm_loadu_pd(phases);
    BiquadPair lowPass(first.lowPass, second.lowPass);
    BiquadPair highPass(first.highPass, second.highPass);
    const SaturatorPair saturation(saturator, curve);
    TwAudioFilters::DelayCursor<float> dryLines[2] = {
        TwAudioFilters::DelayCursor<float>(first.dry),
        TwAudioFilters::DelayCursor<float>(second.dry)};
    TwAudioFilters::DelayCursor<float> preLines[2] = {
        TwAudioFilters::DelayCursor<float>(first.pre),
        TwAudioFilters::DelayCursor<float>(second.pre)};
    CubicLinePair line(first.wet, second.wet);
    // Lane pairs: frame i's two values at 2 i and 2 i + 1.
    alignas(16) int indices[2 * ModulationChunk];
    alignas(16) double fractions[2 * ModulationChunk];
    alignas(16) double wetGains[2 * ModulationChunk];
    alignas(16) double drySamples[2 * ModulationChunk];
    // The flanged path's input, then the read of the line.
    alignas(16) double flangeInputs[2 * ModulationChunk];
    double dryGains[ModulationChunk];
    float cleanInputs[ModulationChunk];
    // The mix's gains of the depth: the wet gain (before the jet) and the dry gain.
    const auto depthGains = [](double depth, double& wet, double& dry) {
        wet = std::clamp(depth, -1.0, 1.0);
        const double magnitude = std::fabs(depth);
        dry = magnitude < 1.0 ? 1.0 : 2.0 - magnitude;
    };
    double dc = 0.0;
    double c = 0.0;
    depthGains(depth, dc, c);
    for (int done = 0; done < frames; done += ModulationChunk) {
        const int count = std::min(ModulationChunk, frames - done);
        // The shape reads are checked only where the chunk's phases could leave the limit.
        const bool checked = !ChunkPhasesInLimit(phase, start.increment, Jet ? jetPhase : 0.0,
                                                 Jet ? start.jetPhaseStep : 0.0, count);
        for (int i = 0; i < count; ++i) {
            const __m128d offset = _mm_mul_pd(
                _mm_set1_pd(r), _mm_sub_pd(TwShapePair(shape, phase, checked), _mm_set1_pd(1.0)));
            line.Locate(offset, indices + 2 * i, fractions + 2 * i);
            phase = _mm_add_pd(phase, increment);
            if (RangeMoving) {
                r += dr;
                if ((dr > 0.0 && r > target) || (dr <= 0.0 && r < target)) {
                    r = target;
                    dr = 0.0;
                }
            }
            __m128d gain = _mm_set1_pd(1.0);
            if (Jet) {
                const __m128d j = _mm_mul_pd(
                    _mm_add_pd(
                        TwShapePair(shape, _mm_add_pd(phase, _mm_set1_pd(jetPhase)), checked),
                        _mm_set1_pd(1.0)),
                    _mm_set1_pd(0.5));
                const __m128d amount = _mm_set1_pd(jet);
                gain = _mm_add_pd(
                    _mm_set1_pd(1.0),
                    _mm_mul_pd(amount, jet >= 0.0 ? _mm_sub_pd(j, _mm_set1_pd(1.0)) : j));
            }
            if (DepthMoving) {
                depthGains(depth, dc, c);
                depth += start.depthStep;
            }
            _mm_store_pd(wetGains + 2 * i, _mm_mul_pd(_mm_set1_pd(dc), gain));
            if (DepthMoving) {
                dryGains[i] = c;
            }
            jet += start.jetStep;
            jetPhase += start.jetPhaseStep;
        }
        // The whole chunk is read here before the audio loop writes it (in-place buffers).
        // The lines, the filters and the saturation each take a loop of their own, short
        // enough to keep its values in registers.
        for (int k = 0; k < 2; ++k) {
            CleanBlock(buffers.input[k] + done, cleanInputs, count);
            if (Dry) {
                dryLines[k].WriteBlock(cleanInputs, drySamples + k, 2, count);
            } else {
                for (int i = 0; i < count; ++i) {
                    drySamples[2 * i + k] = cleanInputs[i];
                }
            }
            preLines[k].WriteBlock(cleanInputs, flangeInputs + k, 2, count);
        }
        for (int i = 0; i < count; ++i) {
            const __m128d pre = _mm_load_pd(flangeInputs + 2 * i);
            _mm_store_pd(flangeInputs + 2 * i, highPass.Tick(lowPass.Tick(pre)));
        }
        if (Saturate) {
            // Two frames at a time (all lanes are independent), then an odd last frame.
            int i = 0;
            for (; i + 2 <= count; i += 2) {
                saturation.ApplyQuad(flangeInputs + 2 * i);
            }
            if (i < count) {
                const __m128d z = _mm_load_pd(flangeInputs + 2 * i);
                _mm_store_pd(flangeInputs + 2 * i, saturation.Apply(z));
            }
        }
        // The recursion through the modulated lines alone, then the mix.
        for (int i = 0; i < count; ++i) {
            const __m128d wet = line.ReadCubicAt(indices + 2 * i, _mm_load_pd(fractions + 2 * i));
            line.Write(_mm_add_pd(_mm_load_pd(flangeInputs + 2 * i),
                                  _mm_mul_pd(_mm_set1_pd(feedback), wet)));
            _mm_store_pd(flangeInputs + 2 * i, wet);
            feedback += start.feedbackStep;
        }
        float* toA = buffers.output[0] + done;
        float* toB = buffers.output[1] + done;
        const auto mix = [&](int i) {
            return _mm_cvtpd_ps(_mm_add_pd(
                _mm_mul_pd(_mm_set1_pd(DepthMoving ? dryGains[i] : c),
                           _mm_load_pd(drySamples + 2 * i)),
                _mm_mul_pd(_mm_load_pd(wetGains + 2 * i), _mm_load_pd(flangeInputs + 2 * i))));
        };
        int i = 0;
        for (; i + 2 <= count; i += 2) {
            // Frames i and i + 1 of each channel side by side.
            const __m128 both = _mm_unpacklo_ps(mix(i), mix(i + 1));
            _mm_storel_pi(reinterpret_cast<__m64*>(toA + i), both);
            _mm_storeh_pi(reinterpret_cast<__m64*>(toB + i), both);
        }
        if (i < count) {
            const __m128 out = mix(i);
            _mm_store_ss(toA + i, out);
            _mm_store_ss(toB + i, _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(out), 1)));
        }
    }
    lowPass.Store(first.lowPass, second.lowPass);
    highPass.Store(first.highPass, second.highPass);
    finalRange = r;
    finalStep = dr;
}

// The pair loop in SSE2, and in the AVX encoding of the same operations (three-operand forms,
// no register copies; no fused multiply-add, so the samples are the same) for processors that
// have it.
template <bool Dry, bool Saturate, bool RangeMoving, bool DepthMoving, bool Jet>
[[gnu::flatten]] void
RunPair(Channel& first, Channel& second, const TwSignalGenerator::Reader& shape,
        const TwSoftSaturator& saturator, const TwSoftSaturationCurve& curve,
        const BlockStart& start, const double (&phases)[2], const PairBuffers& buffers, int frames,
        double& finalRange, double& finalStep) noexcept {
    RunPairBody<Dry, Saturate, RangeMoving, DepthMoving, Jet>(first, second, shape, saturator,
                                                              curve, start, phases, buffers, frames,
                                                              finalRange, finalStep);
}

template <bool Dry, bool Saturate, bool RangeMoving, bool DepthMoving, bool Jet>
[[gnu::flatten, gnu::target("avx")]] void
RunPairAVX(Channel& first, Channel& second, const TwSignalGenerator::Reader& shape,
           const TwSoftSaturator& saturator, const TwSoftSaturationCurve& curve,
           const BlockStart& start, const double (&phases)[2], const PairBuffers& buffers,
           int frames, double& finalRange, double& finalStep) noexcept {
    RunPairBody<Dry, Saturate, RangeMoving, DepthMoving, Jet>(first, second, shape, saturator,
                                                              curve, start, phases, buffers, frames,
                                                              finalRange, finalStep);
}

using PairLoop = void (*)(Channel&, Channel&, const TwSignalGenerator::Reader&,
                          const TwSoftSaturator&, const TwSoftSaturationCurve&, const BlockStart&,
                          const double (&)[2], const PairBuffers&, int, double&, double&) noexcept;

template <bool AVX, std::size_t Mask>
constexpr PairLoop SpecialisedPairLoop() {
    constexpr bool dry = (Mask & 1) != 0, saturate = (Mask & 2) != 0, rangeMoving = (Mask & 4) != 0,
                   depthMoving = (Mask & 8) != 0, jet = (Mask & 16) != 0;
    if constexpr (AVX) {
        return &RunPairAVX<dry, saturate, rangeMoving, depthMoving, jet>;
    } else {
        return &RunPair<dry, saturate, rangeMoving, depthMoving, jet>;
    }
}

template <bool AVX, std::size_t... Masks>
constexpr std::array<PairLoop, sizeof...(Masks)> MakePairLoops(std::index_sequence<Masks...>) {
    return {SpecialisedPairLoop<AVX, Masks>()...};
}

// The 32 pair loops of the five conditions (the cubic read only), for each instruction set.
constexpr auto PairLoops = MakePairLoops<false>(std::make_index_sequence<32>());
constexpr auto PairLoopsAVX = MakePairLoops<true>(std::make_index_sequence<32>());

bool Overlaps(const float* a, const float* b, int frames) noexcept {
    const auto begin = [](const float* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const std::uintptr_t bytes = static_cast<std::uintptr_t>(frames) * sizeof(float);
    return begin(a) < begin(b) + bytes && begin(b) < begin(a) + bytes;
}

// Two channels may run as a pair when their lines fit one pair and neither channel writes a
// buffer the other reads or writes (one channel after the other would then see the other's
// output as its input).
bool CanRunAsPair(const Channel& first, const Channel& second, const PairBuffers& buffers,
                  int frames) noexcept {
    for (int k = 0; k < 2; ++k) {
        if (buffers.input[k] == nullptr || buffers.output[k] == nullptr) {
            return false;
        }
    }
    return CubicLinePair::Fits(first.wet, second.wet) &&
           !Overlaps(buffers.output[0], buffers.input[1], frames) &&
           !Overlaps(buffers.output[1], buffers.input[0], frames) &&
           !Overlaps(buffers.output[0], buffers.output[1], frames);
}

} // namespace

void TwFlangerAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    TakeShapeEdit();
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0 || GetSampleRate() <= 0) {
        return;
    }
    ApplyHostSync(sync);

    BlockStart start{};
    start.phase = GetLFOPhase();
    start.increment = GetLFOIncrement();
    start.range = range;
    start.rangeStep = rangeStep;
    start.rangeTarget = rangeTarget;
    const bool depthMoving = TwParameterRamp::Advance(Value(DepthIndex), depthPosition, frames,
                                                      start.depth, start.depthStep);
    TwParameterRamp::Advance(Value(JetIndex), jetPosition, frames, start.jet, start.jetStep);
    TwParameterRamp::Advance(Value(JetPhaseIndex), jetPhasePosition, frames, start.jetPhase,
                             start.jetPhaseStep);
    TwParameterRamp::Advance(Value(FeedbackIndex), feedbackPosition, frames, start.feedback,
                             start.feedbackStep);
    saturator.SetMix(Value(SaturationIndex));

    Conditions when{};
    when.dry = useDryDelay;
    when.saturate = saturator.IsActive();
    when.rangeMoving = std::fabs(rangeStep) >= Epsilon;
    when.depthMoving = depthMoving;
    when.jet = std::fabs(start.jet) >= Epsilon || std::fabs(start.jetStep) >= Epsilon;
    when.longKernel = channels[0].wet.IsLongKernel();
    const ChannelLoop loop = generalLoop ? GeneralLoop : SpecialisedLoops[LoopIndex(when)];

    const TwSignalGenerator::Reader shape(GetShape());
    // A recursion that overflowed starts again from silence.
    const auto recover = [this, &block, frames](int c) {
        Channel& channel = channels[c];
        if (!channel.lowPass.IsFinite() || !channel.highPass.IsFinite() ||
            !std::isfinite(block.GetOutputSlot(c)[frames - 1])) {
            channel.wet.Clear();
            channel.lowPass.Clear();
            channel.highPass.Clear();
        }
    };
    // Channels run two at a time on the cubic read where they can, else one by one.
    const PairLoop pairLoop = generalLoop || when.longKernel ? nullptr
                              : pairAVX                      ? PairLoopsAVX[LoopIndex(when) & 31u]
                                                             : PairLoops[LoopIndex(when) & 31u];
    const int channelCount = std::min(GetChannelCount(), TwModulationMaxChannels);
    double finalRange = range;
    double finalStep = rangeStep;
    for (int c = 0; c < channelCount;) {
        const double phase = start.phase + TwModulationChannelOffset(c, phaseDifference);
        if (pairLoop != nullptr && c + 1 < channelCount) {
            const PairBuffers buffers{{block.GetInputSlot(c), block.GetInputSlot(c + 1)},
                                      {block.GetOutputSlot(c), block.GetOutputSlot(c + 1)}};
            if (CanRunAsPair(channels[c], channels[c + 1], buffers, frames)) {
                const double phases[2] = {
                    phase, start.phase + TwModulationChannelOffset(c + 1, phaseDifference)};
                pairLoop(channels[c], channels[c + 1], shape, saturator, saturationCurve, start,
                         phases, buffers, frames, finalRange, finalStep);
                recover(c);
                recover(c + 1);
                c += 2;
                continue;
            }
        }
        const float* input = block.GetInputSlot(c);
        float* output = block.GetOutputSlot(c);
        if (input != nullptr && output != nullptr) {
            loop(channels[c], shape, saturator, when, start, phase, input, output, frames,
                 finalRange, finalStep);
            recover(c);
        }
        ++c;
    }
    range = finalRange;
    rangeStep = finalStep;
    AdvanceLFO(frames);
}
