// The flanger effect: parameters, recompute, the block loops and the interface function.
#include "plugins/flanger/flanger_audio_effect_plugin.h"

#include "dsp/delay_cursor.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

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
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channelCount, rate);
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

// The modulated line as the long (windowed-sinc) read sees it: through the line itself.
class LongKernelLine {
public:
    // Where a read lands: its offset.
    using Place = double;

    explicit LongKernelLine(TwAudioFilters::Vibrato<float>& line) noexcept : line(line) {}
    Place Locate(double offset) const noexcept { return offset; }
    double Read(Place offset) const noexcept { return line.ReadLong(offset); }
    void Write(float value) noexcept { line.Write(value); }

private:
    TwAudioFilters::Vibrato<float>& line;
};

// The modulated line as the cubic read sees it: inline, its position in a register.
class CubicKernelLine {
public:
    // Where a read lands: the index and fraction of the cubic read.
    struct Place {
        int index;
        double fraction;
    };

    explicit CubicKernelLine(TwAudioFilters::Vibrato<float>& line) noexcept : cursor(line) {}
    Place Locate(double offset) const noexcept {
        Place place;
        cursor.Locate(offset, place.index, place.fraction);
        return place;
    }
    double Read(const Place& place) const noexcept {
        return cursor.ReadCubicAt(place.index, place.fraction);
    }
    void Write(float value) noexcept { cursor.Write(value); }

private:
    TwAudioFilters::VibratoCursor<float> cursor;
};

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
        LongKernelLine line(channel.wet);
        RunChannelOnLine<Fixed, Dry, Saturate, RangeMoving, DepthMoving, Jet>(
            channel, line, shape, saturator, when, start, phase, input, output, frames, finalRange,
            finalStep);
    } else {
        CubicKernelLine line(channel.wet);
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

} // namespace

void TwFlangerAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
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
    double finalRange = range;
    double finalStep = rangeStep;
    for (int c = 0; c < GetChannelCount(); ++c) {
        const float* input = block.GetInputSlot(c);
        float* output = block.GetOutputSlot(c);
        if (input == nullptr || output == nullptr) {
            continue;
        }
        const double phase = start.phase + TwModulationChannelOffset(c, phaseDifference);
        loop(channels[c], shape, saturator, when, start, phase, input, output, frames, finalRange,
             finalStep);
        Channel& channel = channels[c];
        // A recursion that overflowed starts again from silence.
        if (!channel.lowPass.IsFinite() || !channel.highPass.IsFinite() ||
            !std::isfinite(output[frames - 1])) {
            channel.wet.Clear();
            channel.lowPass.Clear();
            channel.highPass.Clear();
        }
    }
    range = finalRange;
    rangeStep = finalStep;
    AdvanceLFO(frames);
}
