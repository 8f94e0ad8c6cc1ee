// The vibrato effect: parameters, recompute, the shape integration, the block loops and the
// interface function.
#include "plugins/vibrato/vibrato_audio_effect_plugin.h"

#include "dsp/delay_cursor.h"
#include "dsp/parameter_ramp.h"
#include "dsp/sample_biquad.h"
#include "effect/adapter/parameter_formatters.h"
#include "plugins/modulation/kernel_lines.h"
#include "plugins/modulation/shape_pair.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// 200 samples of excursion at 44.1 kHz (about 4.5 ms), scaled with the rate.
constexpr double ExcursionSamples = 200.0;
constexpr double ExcursionRate = 44100.0;
// At this limit a Depth change from 0.4 to 1.0 at 44.1 kHz, 80 to 200 samples, takes 12000 samples
// to arrive.
constexpr double MaximumRangeStep = 0.01; // samples per sample
// Small enough that it only separates zero from non-zero in the checks that pick a loop in
// Process.
constexpr double Epsilon = 1e-50;
constexpr double FlatSpan = 1e-6;
constexpr double SeamTolerance = 0.001;
constexpr int TableSize = TwLFOTable::PointCount;
constexpr int HalfTable = TableSize / 2;

} // namespace

TwVibratoAudioEffectPlugin::TwVibratoAudioEffectPlugin() {
    TwParameterDescription* p = parameters;
    p[DepthIndex].SetFloat("Depth", "depth",
                           "<name>Depth</name> defines how powerful the effect is.", 0.0, 1.0, 0.4,
                           TwString(), &FormatPercentValue);
    DescribeRate(p[RateIndex], "rate",
                 "<name>Rate</name> defines speed of the vibrato low frequency oscillator.", 0.01,
                 20.0, 4.0);
    DescribePhaseDifference(p[PhaseDifferenceIndex], 0.0);
    p[TremoloIndex].SetFloat(
        "Tremolo", "tremolodepth",
        "<name>Tremolo</name> defines how powerful additional tremolo effect is.", 0.0, 1.0, 0.0,
        TwString(), &FormatPercentValue);
    p[TremoloPhaseIndex].SetFloat("Tremolo phase", "TremoloPhase",
                                  "<name>Tremolo phase</name> defines phase offset of the tremolo "
                                  "generator to the flange shape generator.",
                                  0.0, 1.0, 0.0, TwString(), &FormatDegreesValue);
    p[TremoloInvertIndex].SetSwitch(
        "Invert tremolo phase", "tremoloinvert",
        "<name>Invert tremolo phase</name> inverts the resulting tremolo shape.", false);
    // Process reads these three itself in each block and OnParametersChanged does not use them, so
    // changing one needs no recompute.
    for (int index : {TremoloIndex, TremoloPhaseIndex, TremoloInvertIndex}) {
        p[index].flags &= ~TwParameterNeedsUpdate;
    }
    p[RealisticIndex].SetSwitch(
        "Simulate realistic shapes", "ClassicMode",
        "<name>Simulate realistic shapes</name> enables advanced processing which tries "
        "approximate response of real vibrato. This is unfortunately not possible with digital "
        "signals, only synthesizers can do that when generating the sound.",
        false);
    DescribeSyncRecords(&p[SyncIndex], TwAudioPluginHostSync::RecordCount);
    PublishTable(parameters, ParameterCount);
}

TwVibratoAudioEffectPlugin::~TwVibratoAudioEffectPlugin() = default;

// The base call comes first because the sizes below are worked out from the rate it sets. The cast
// truncates: 44100 gives 200 samples and 48000 gives 217.
int TwVibratoAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    TwLFOEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    maximumRange = static_cast<int>(GetSampleRate() * ExcursionSamples / ExcursionRate);
    for (TwAudioFilters::Vibrato<float>& line : lines) {
        line.SetDelay(maximumRange, true);
        line.Clear();
    }
    // Zero marks a range that has not started: the next OnParametersChanged then jumps to the
    // target instead of slewing. RangeTargetFor returns at least 1, so a running range is not
    // mistaken for it.
    range = 0.0;
    rangeTarget = 0.0;
    rangeStep = 0.0;
    refreshIntegrated = true;
    latchLatency = true;
    // The ramps start from the values now in effect, so the first block does not glide from an
    // earlier setting.
    tremoloPosition = Value(TremoloIndex);
    tremoloPhasePosition = Value(TremoloPhaseIndex);
    return 0;
}

void TwVibratoAudioEffectPlugin::OnParameterChanged(int index) {
    // This only marks the copy as stale. The flag stays set while realistic shapes are off, so the
    // integration is done at the first recompute after they are switched on.
    if (index < 0) {
        refreshIntegrated = true;
    }
}

int TwVibratoAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    // A loaded shape reaches the integrated copy as well.
    refreshIntegrated = true;
    return TwLFOEffectPlugin::LoadSettings(item);
}

// At 44.1 kHz a depth of 0.4 gives 80 samples and a depth of 0 gives 1. At 48 kHz full depth asks
// for 217.7 and is held to 217, so the longest delay, 20 + 2 x 217 = 454, stays inside the
// 473-sample line. The inner max keeps the upper bound from falling below the lower one, which
// std::clamp does not allow.
double TwVibratoAudioEffectPlugin::RangeTargetFor(double depth) const noexcept {
    const double samples = GetSampleRate() * ExcursionSamples / ExcursionRate * depth;
    return std::clamp(samples, 1.0, std::max(1.0, static_cast<double>(maximumRange)));
}

void TwVibratoAudioEffectPlugin::OnParametersChanged() {
    // Without a rate the LFO increment below would divide by zero. The flags stay set for a later
    // recompute.
    if (GetSampleRate() <= 0) {
        return;
    }
    useIntegrated = parameters[RealisticIndex].switchValues.value != 0;
    if (useIntegrated && refreshIntegrated) {
        refreshIntegrated = false;
        IntegrateShape();
    }
    // The rate value is a base-10 logarithm of Hz: 4 Hz is held as about 0.602 and becomes 4 /
    // 44100, or about 0.00009 cycles per sample.
    SetLFOIncrement(std::pow(10.0, Value(RateIndex)) / GetSampleRate());
    rangeTarget = RangeTargetFor(Value(DepthIndex));
    if (range == 0.0) {
        range = rangeTarget;
        rangeStep = 0.0;
    } else {
        // The step is measured from the range reached so far, so a new target in mid-slew turns it
        // without a jump. A gap below the limit becomes the step itself, and no gap gives 0, which
        // lets Process take the loop without a slew.
        rangeStep = std::clamp(rangeTarget - range, -MaximumRangeStep, MaximumRangeStep);
    }
    // Takes the target rather than the slewing range, once per preparation. It has to follow the
    // line that sets rangeTarget.
    if (latchLatency) {
        latchLatency = false;
        latencyRange = rangeTarget;
    }
    phaseDifference = Value(PhaseDifferenceIndex);
    UpdateSync(&parameters[RateIndex]);
}

void TwVibratoAudioEffectPlugin::IntegrateShape() noexcept {
    float* values = integrated.GetPoints();
    {
        const TwSignalGenerator::Reader shape(GetShape());
        const float* table = shape.GetTable();
        // Summed in double so that rounding does not build up along the table; only the stored
        // points are float.
        double sum = 0.0;
        for (int j = 0; j < TableSize; ++j) {
            sum += table[j];
            values[j] = static_cast<float>(sum);
        }
    }
    const auto [low, high] = std::minmax_element(values, values + TableSize);
    // Copied out before the next loop, because low and high point into the table that loop
    // overwrites.
    const double minimum = *low;
    const double span = *high - minimum;
    for (int j = 0; j < TableSize; ++j) {
        double value = values[j] - minimum;
        // The lowest point maps to -1 and the highest to 1; with a span of 6, a point 3 above the
        // minimum becomes 0. A nearly flat sum is not scaled, which avoids dividing by almost
        // nothing, and stays close to 0.
        if (span > FlatSpan) {
            value = value * (2.0 / span) - 1.0;
        }
        values[j] = static_cast<float>(value);
    }
    // Makes the point after the table equal to the first one. It must come before the seam check,
    // which compares the last point with it, and it stays valid because the blend leaves the first
    // half alone.
    integrated.CloseCycle();
    // A shape with a non-zero mean leaves a step at the seam: blend the second half into a
    // mirror of the first so that the end meets the start.
    if (std::fabs(values[TableSize - 1] - values[TableSize]) > SeamTolerance) {
        // At j = 0 the last point takes the first one's value entirely; towards the middle each
        // point keeps more of its own. A steady rise from -1 to 1 then ends at -1 and passes about
        // 0 a quarter from the end. Only the second half is written, so the values mirrored from
        // the first are still the originals.
        for (int j = 0; j < HalfTable; ++j) {
            const double w = static_cast<double>(j) / HalfTable;
            values[TableSize - 1 - j] =
                static_cast<float>((1.0 - w) * values[j] + w * values[TableSize - 1 - j]);
        }
    }
}

// The output comes from the lines alone, so once the lines of the channels in use are silent there
// is nothing left to play out.
bool TwVibratoAudioEffectPlugin::IsOutputSilent() {
    for (int c = 0; c < GetChannelCount(); ++c) {
        if (!TwIsDelayLineSilent(lines[c])) {
            return false;
        }
    }
    return true;
}

int TwVibratoAudioEffectPlugin::GetLatency() {
    // Depth 0.4 at 44.1 kHz gives 20 + 80 = 100. Using latencyRange instead of range keeps this
    // figure still during a slew.
    return KernelDelay + static_cast<int>(latencyRange);
}

int TwVibratoAudioEffectPlugin::GetTailSize() {
    // One line can answer for the rest because they are all set to the same maximum.
    return lines[0].GetLength();
}

// ---- audio thread ----

namespace {

// The two shapes a block can read, behind one call.
struct GeneratorShape {
    // Held by reference, so the reader must outlive the run; Process keeps one for the whole
    // block. RunChannel also uses it directly to read two phases at once.
    const TwSignalGenerator::Reader& reader;
    double operator()(double phase) const noexcept { return reader.GetValue(phase); }
};
struct TableShape {
    const TwLFOTable& table;
    double operator()(double phase) const noexcept { return table.Read(phase); }
};

// The state at the first frame of a block. Only phase differs between channels; each run works on
// its own copies, so every channel goes through the same range slew and tremolo ramp.
struct ChannelStart {
    double phase, increment, range, rangeStep, rangeTarget;
    double tremolo, tremoloStep, tremoloPhase, tremoloPhaseStep;
    bool invert;
};

// Frames each pass covers at a time (6 KiB of scratch on the stack).
constexpr int ModulationChunk = 256;

// One channel's block. Each chunk of frames runs in two passes: the modulation (LFO, range
// slew, where each read lands and the tremolo gain), which does not depend on the line, into
// scratch arrays; then the reads and writes of the line. Every value is computed by the same
// expressions in the same order as in one loop over both, so the samples are the same, while the
// line's loop is short enough for the reads of successive frames to overlap. Flattened: the
// compiler's own choice leaves the read in a call, which spills the loop's registers.
template <bool RangeMoving, bool Tremolo, typename Line, typename Shape>
[[gnu::flatten]] void RunChannel(Line& line, const Shape& shape, const ChannelStart& start,
                                 const float* input, float* output, int frames, double& finalRange,
                                 double& finalStep) noexcept {
    // The phase is not wrapped while it runs, so the shape must accept phases past 1.
    double phase = start.phase;
    double r = start.range;
    double dr = start.rangeStep;
    double tremolo = start.tremolo;
    double tremoloPhase = start.tremoloPhase;
    typename Line::Place places[ModulationChunk];
    double gains[ModulationChunk];
    for (int done = 0; done < frames; done += ModulationChunk) {
        // The last chunk takes what is left: 600 frames run as 256, 256 and 88.
        const int count = std::min(ModulationChunk, frames - done);
        for (int i = 0; i < count; ++i) {
            // The delay uses the range and phase from before this frame's step, while the tremolo
            // below uses the phase after it. Moving these copies would shift the sweep by one
            // sample.
            const double offsetRange = r;
            const double offsetPhase = phase;
            if constexpr (RangeMoving) {
                r += dr;
                // Lands exactly on the target: from 99.995 a step of 0.01 would reach 100.005, so
                // r becomes 100 and dr 0. The zero step goes back to Process, whose next block can
                // use the loop without a slew.
                if ((dr > 0.0 && r > start.rangeTarget) || (dr <= 0.0 && r < start.rangeTarget)) {
                    r = start.rangeTarget;
                    dr = 0.0;
                }
            }
            phase += start.increment;
            if constexpr (Tremolo) {
                double offsetShape;
                double tremoloShape;
                if constexpr (std::is_same_v<Shape, GeneratorShape>) {
                    // Both reads of the generator at once, each lane the bits of its own read.
                    const __m128d both = TwShapePair(
                        shape.reader, _mm_set_pd(phase + tremoloPhase, offsetPhase), true);
                    // The low lane holds the delay's phase and the high lane the tremolo's, since
                    // _mm_set_pd takes the high value first.
                    offsetShape = _mm_cvtsd_f64(both);
                    tremoloShape = _mm_cvtsd_f64(_mm_unpackhi_pd(both, both));
                } else {
                    offsetShape = shape(offsetPhase);
                    tremoloShape = shape(phase + tremoloPhase);
                }
                // With r = 80 the shape values 1, 0 and -1 give offsets of 0, -80 and -160, so
                // delays of 20, 100 and 180 samples. A whole chunk is located before any of it is
                // written, so a place must be a distance that Read applies at its own frame.
                places[i] = line.Locate((offsetShape - 1.0) * offsetRange);
                // Maps the shape from -1 .. 1 to 0 .. 1. At tremolo 0.5 the gain then runs from
                // 0.5 at the shape's lowest point to 1 at its highest, or the other way round when
                // inverted; it does not exceed 1 for shapes within that range.
                const double j = (tremoloShape + 1.0) * 0.5;
                gains[i] = start.invert ? 1.0 - tremolo * j : 1.0 + tremolo * (j - 1.0);
                tremolo += start.tremoloStep;
                tremoloPhase += start.tremoloPhaseStep;
            } else {
                places[i] = line.Locate((shape(offsetPhase) - 1.0) * offsetRange);
            }
        }
        const float* from = input + done;
        float* to = output + done;
        for (int i = 0; i < count; ++i) {
            const float s = TwFiniteOrSilence(from[i]);
            // The read comes before this frame's write; swapping them would change every delay by
            // one sample.
            double wet = line.Read(places[i]);
            if constexpr (Tremolo) {
                wet *= gains[i];
            }
            to[i] = static_cast<float>(wet);
            line.Write(s);
        }
    }
    finalRange = r;
    finalStep = dr;
}

template <typename Line, typename Shape>
void RunChannelOn(bool rangeMoving, bool tremolo, TwAudioFilters::Vibrato<float>& delay,
                  const Shape& shape, const ChannelStart& start, const float* input, float* output,
                  int frames, double& finalRange, double& finalStep) noexcept {
    Line line(delay);
    using Loop = void (*)(Line&, const Shape&, const ChannelStart&, const float*, float*, int,
                          double&, double&) noexcept;
    // The order must match the index below: bit 0 is a moving range, bit 1 the tremolo. Tremolo
    // alone gives 2, the entry <false, true>. Choosing here keeps both tests out of the per-frame
    // loops.
    static constexpr Loop loops[4] = {
        &RunChannel<false, false, Line, Shape>, &RunChannel<true, false, Line, Shape>,
        &RunChannel<false, true, Line, Shape>, &RunChannel<true, true, Line, Shape>};
    const int index = (rangeMoving ? 1 : 0) | (tremolo ? 2 : 0);
    loops[index](line, shape, start, input, output, frames, finalRange, finalStep);
}

template <typename Shape>
void RunChannelFor(bool rangeMoving, bool tremolo, bool longKernel,
                   TwAudioFilters::Vibrato<float>& line, const Shape& shape,
                   const ChannelStart& start, const float* input, float* output, int frames,
                   double& finalRange, double& finalStep) noexcept {
    // The kernel is fixed for the whole block. Two shapes, two kernels and four loops make sixteen
    // instances of RunChannel.
    if (longKernel) {
        RunChannelOn<TwLongKernelLine>(rangeMoving, tremolo, line, shape, start, input, output,
                                       frames, finalRange, finalStep);
    } else {
        RunChannelOn<TwCubicKernelLine>(rangeMoving, tremolo, line, shape, start, input, output,
                                        frames, finalRange, finalStep);
    }
}

} // namespace

void TwVibratoAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    // Comes ahead of the early return, so an edited shape is taken even in a block with nothing to
    // process, and ahead of the reader made below.
    TakeShapeEdit();
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0 || GetSampleRate() <= 0) {
        return;
    }
    // Runs before the increment and phase are read, so whatever it changes in them applies to this
    // block.
    ApplyHostSync(sync);
    ChannelStart start{};
    start.increment = GetLFOIncrement();
    start.range = range;
    start.rangeStep = rangeStep;
    start.rangeTarget = rangeTarget;
    start.invert = parameters[TremoloInvertIndex].switchValues.value != 0;
    // Called once per block, outside the channel loop, because it moves the stored position; a
    // call per channel would give each one a different ramp.
    TwParameterRamp::Advance(Value(TremoloIndex), tremoloPosition, frames, start.tremolo,
                             start.tremoloStep);
    TwParameterRamp::Advance(Value(TremoloPhaseIndex), tremoloPhasePosition, frames,
                             start.tremoloPhase, start.tremoloPhaseStep);
    const bool rangeMoving = std::fabs(rangeStep) >= Epsilon;
    // A fade-in from 0 has a zero start but a non-zero step, so both are checked. With both at
    // zero the gain would be 1 throughout, and the loop without tremolo gives the same output.
    const bool tremolo =
        std::fabs(start.tremolo) >= Epsilon || std::fabs(start.tremoloStep) >= Epsilon;
    const bool longKernel = IsSincOn();

    const TwSignalGenerator::Reader reader(GetShape());
    // Starting from the current values leaves the range as it is if every channel is skipped. The
    // slew does not depend on the phase, so each channel that runs reports the same result and the
    // last one can stand for all.
    double finalRange = range;
    double finalStep = rangeStep;
    for (int c = 0; c < GetChannelCount(); ++c) {
        const float* input = block.GetInputSlot(c);
        float* output = block.GetOutputSlot(c);
        if (input == nullptr || output == nullptr) {
            continue;
        }
        start.phase = GetLFOPhase() + TwModulationChannelOffset(c, phaseDifference);
        if (useIntegrated) {
            RunChannelFor(rangeMoving, tremolo, longKernel, lines[c], TableShape{integrated}, start,
                          input, output, frames, finalRange, finalStep);
        } else {
            RunChannelFor(rangeMoving, tremolo, longKernel, lines[c], GeneratorShape{reader}, start,
                          input, output, frames, finalRange, finalStep);
        }
    }
    // Stored after the loop so that every channel starts from the same range.
    range = finalRange;
    rangeStep = finalStep;
    // Advances the shared phase once for the block; the channels only moved their own copies.
    AdvanceLFO(frames);
}
