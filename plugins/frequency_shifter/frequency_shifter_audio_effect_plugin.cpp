// The frequency shifter: parameters, Hilbert and prefilter design, the two processing paths and
// the interface function.
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"

#include "dsp/delay_cursor.h"
#include "dsp/parameter_ramp.h"
#include "effect/adapter/parameter_formatters.h"
#include "plugin/plugin_host.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const char* const CharacterNames[] = {"Clean", "Soft", "Rough", "Ugly"};

// Per character, the (frequency in Hz, Q) of the eight all-pass sections: entries 0 to 3 the
// even chain, 4 to 7 the odd chain, which leads by about 90 degrees across the audio band.
struct HilbertEntry {
    double frequency;
    double q;
};
constexpr HilbertEntry HilbertTable[TwFrequencyShifterAudioEffectPlugin::CharacterCount][8] = {
    {{11629.519168, 0.089854},
     {13678.52373, 0.282245},
     {10391.091572, 0.365443},
     {72.411621, 0.289566},
     {14284.124297, 0.186869},
     {16529.744963, 0.106929},
     {15265.468762, 0.432385},
     {222.787805, 0.342432}},
    {{3653.41648, 0.581283},
     {14245.116716, 0.410442},
     {90.659485, 0.26767},
     {3269.131597, 0.781633},
     {5442.672761, 0.558864},
     {18588.652068, 0.356319},
     {313.151032, 0.308785},
     {3217.662235, 0.936966}},
    {{3586.494248, 0.576997},
     {13956.144219, 0.407778},
     {88.003961, 0.278659},
     {3450.337761, 0.764502},
     {5114.922844, 0.549216},
     {18717.670741, 0.344937},
     {296.397423, 0.332946},
     {3492.548474, 0.966604}},
    {{3841.563842, 0.573919},
     {13864.172427, 0.427956},
     {202.512405, 0.237361},
     {3045.122682, 0.791918},
     {4423.872157, 0.555974},
     {18558.467804, 0.348683},
     {592.129864, 0.440726},
     {3797.800371, 0.986079}},
};

// The table's sections are bilinear designs at this rate; their warping is part of the pair.
constexpr double DesignRate = 44100.0;

// The frequency at `rate` of the table section at `frequency`: its analog equivalent
// fa = (44100 / pi) tan(pi f / 44100), designed at the rate with the same warping,
// f' = (rate / pi) atan(pi fa / rate). The analog pair, and with it the phase difference across
// the audio band, is the same at every rate; f' stays below Nyquist, so every section is stable.
double RateMappedFrequency(double frequency, double rate) noexcept {
    const double analog =
        DesignRate / std::numbers::pi * std::tan(std::numbers::pi * frequency / DesignRate);
    return rate / std::numbers::pi * std::atan(std::numbers::pi * analog / rate);
}

constexpr double DenormalGuard = 1e-15;
constexpr double Epsilon = 1e-50;
// Shifts up to this size need no prefilter.
constexpr double PrefilterThreshold = 20.0;
constexpr double PrefilterQ = 0.7;
constexpr double QuarterCycle = 0.25;
// Seconds per minute times the four beats of a whole note.
constexpr double WholeNoteSeconds = 240.0;
constexpr double FallbackDelaySeconds = 0.01;
// The fed-back signal is held within +-4 (12 dB above full scale). Where the Hilbert pair is not
// in quadrature (near the band edges, at low rates, with other carrier shapes) the shifted
// sample can exceed its input by up to 6 dB, so a feedback near 1 would grow without bound;
// normal signals never reach the limit.
constexpr double FeedbackLimit = 4.0;

float FeedbackSample(double y) noexcept {
    return static_cast<float>(std::clamp(y, -FeedbackLimit, FeedbackLimit));
}

} // namespace

void TwFrequencyShifterAudioEffectPlugin::FormatShiftValue(TwString& output,
                                                           TwParameterDescription& record,
                                                           const TwString& input) {
    if (input.IsEmpty()) {
        const double v = record.floating.value;
        output = FormatFrequency(MaximumShift * v * v * v);
        return;
    }
    output.Clear();
    double frequency = 0.0;
    if (ParseTypedNumber(input, frequency)) {
        const double v = std::copysign(std::cbrt(std::fabs(frequency) / MaximumShift), frequency);
        record.floating.value = std::clamp(v, record.floating.min, record.floating.max);
    }
}

TwFrequencyShifterAudioEffectPlugin::TwFrequencyShifterAudioEffectPlugin() {
    TwParameterDescription* p = parameters;
    p[DryWetIndex].SetFloat("Dry/wet", "DryWet",
                            "<name>Dry/wet</name> defines ratio between dry and wet signals.", 0.0,
                            1.0, 1.0, TwString(), &FormatPercentValue);
    p[DryWetIndex].flags = (p[DryWetIndex].flags | TwParameterEmphasised) & ~TwParameterNeedsUpdate;
    p[ShiftIndex].SetFloat("Shift", "Shift",
                           "<name>Shift</name> defines the frequency every component is moved "
                           "by.",
                           -1.0, 1.0, 0.0, TwString(), &FormatShiftValue);
    p[ShiftIndex].flags |= TwParameterEmphasised | TwParameterSmoothed;
    p[WidthIndex].SetFloat(
        "Width", "Width",
        "<name>Width</name> controls frequency shift between channels. It is applied as "
        "multiplicative coefficient, which means that if first channel is shifted by S, then "
        "second channel is shifted by S*Width.",
        -2.0, 2.0, 1.0, TwString(), &FormatPercentValue);
    p[WidthIndex].flags |= TwParameterSmoothed;
    p[FeedbackIndex].SetFloat("Feedback", "FeedBack",
                              "<name>Feedback</name> defines how much of the shifted signal is "
                              "fed back through the delay.",
                              0.0, 0.99, 0.0, TwString(), &FormatPercentValue);
    p[FeedbackIndex].flags &= ~TwParameterNeedsUpdate;
    p[DelayIndex].SetFloat("Delay", "FeedBackDelay",
                           "<name>Delay</name> defines the delay of the fed back signal.", 0.0,
                           MaximumDelaySeconds, 0.01, TwString(), &FormatMillisecondsValue);
    p[DelayIndex].curve = TwParameterCurveSquare;
    p[CharacterIndex].SetEnumeration(
        "Character", "Character",
        "<name>Character</name> selects the all-pass filters that split the signal.",
        CharacterNames, CharacterCount, Clean);
    p[PrefilteringIndex].SetSwitch(
        "Prefiltering", "Prefiltering",
        "<name>Prefiltering</name> enables input filter, which removes frequencies which cannot "
        "be shifted, because they are too high or too low to be represented and reproducted.",
        true);
    p[PrefilteringIndex].flags &= ~TwParameterNeedsUpdate;
    DescribeSyncRecords(&p[SyncIndex], 3);
    p[ReservedIndex].SetFloat("Reserved", "Reserved", "Reserved", 0.0, 0.0, 0.0);
    p[ReservedIndex].flags |= TwParameterHidden;
    PublishTable(parameters, ParameterCount);
    // The carrier's settings are the sub-item "Shape"; there is no older form.
    SetShapeItemNames("Shape", nullptr);
    SetSignalEditorNames("SignalEditor",
                         "<name>Signal editor</name> defines low frequency oscillator shape.");
    GetDescription().maximumBlockLength = MaximumBlock;
}

TwFrequencyShifterAudioEffectPlugin::~TwFrequencyShifterAudioEffectPlugin() = default;

void TwFrequencyShifterAudioEffectPlugin::ClearHistories(Channel& channel) noexcept {
    channel.prefilter.Clear();
    channel.hilbert.Clear();
}

void TwFrequencyShifterAudioEffectPlugin::SetSectionKernel(TwSectionCascadeKernel kernel) noexcept {
    for (Channel& channel : channels) {
        channel.prefilter.SetKernel(kernel);
        channel.hilbert.SetKernel(kernel);
    }
}

int TwFrequencyShifterAudioEffectPlugin::LongestDelay() const noexcept {
    return std::max(1, static_cast<int>(GetSampleRate() * MaximumDelaySeconds));
}

int TwFrequencyShifterAudioEffectPlugin::SetChannelsAndSampleRate(int channelCount, double rate) {
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channelCount, rate);
    const int longest = LongestDelay();
    if (GetSampleRate() > 0) {
        const double fs = static_cast<double>(GetSampleRate());
        for (int character = 0; character < CharacterCount; ++character) {
            for (int entry = 0; entry < SectionCount; ++entry) {
                sectionFrequencies[character][entry] =
                    RateMappedFrequency(HilbertTable[character][entry].frequency, fs);
            }
        }
    }
    for (Channel& channel : channels) {
        ClearHistories(channel);
        // Storage for the longest delay now, so that no length set afterwards allocates; only
        // reserved, neither stretched nor filled: the line starts empty either way.
        channel.line.Resize(0);
        channel.line.Reserve(longest);
        channel.phase = 0.0;
        channel.increment = 0.0;
    }
    feedbackPosition = Value(FeedbackIndex);
    wetPosition = Value(DryWetIndex);
    return 0;
}

void TwFrequencyShifterAudioEffectPlugin::OnParametersChanged() {
    const int fs = GetSampleRate();
    if (fs <= 0) {
        return;
    }
    const double rate = static_cast<double>(fs);
    // 1. The Hilbert pair (section 2k: even entry k, section 2k + 1: odd entry 4 + k), at the
    // frequencies set-up mapped onto this rate.
    const int character = std::clamp(
        static_cast<int>(parameters[CharacterIndex].enumeration.valueIndex), 0, CharacterCount - 1);
    const double* frequencies = sectionFrequencies[character];
    for (int k = 0; k < 4; ++k) {
        sections[2 * k].SetParameters(TwAudioFilters::AllPass, 0.0, frequencies[k], rate,
                                      HilbertTable[character][k].q);
        sections[2 * k + 1].SetParameters(TwAudioFilters::AllPass, 0.0, frequencies[4 + k], rate,
                                          HilbertTable[character][4 + k].q);
    }
    // 2, 3. Carrier increments and prefilters, the shift growing by Width per channel.
    const double v = Value(ShiftIndex);
    double shift = MaximumShift * v * v * v;
    const double width = Value(WidthIndex);
    for (Channel& channel : channels) {
        channel.hilbert.SetSectionCount(SectionCount / 2);
        for (int k = 0; k < SectionCount / 2; ++k) {
            channel.hilbert.Load(k, 0, sections[2 * k]);
            channel.hilbert.Load(k, 1, sections[2 * k + 1]);
        }
        double increment = shift / rate;
        if (increment < 0.0) {
            // A downward shift runs the phase forward by 1 - |d| / fs per sample.
            increment += std::ceil(-increment);
            if (increment < 0.0) {
                increment += 1.0;
            }
        }
        channel.increment = increment;
        channel.prefilterNeeded = std::fabs(shift) > PrefilterThreshold;
        if (channel.prefilterNeeded) {
            // Held inside 0 .. Nyquist by the design, whatever the shift and the rate.
            if (shift < 0.0) {
                channel.prefilterSection.SetParameters(TwAudioFilters::HighPass, 0.0,
                                                       std::fabs(shift), rate, PrefilterQ);
            } else {
                channel.prefilterSection.SetParameters(
                    TwAudioFilters::LowPass, 0.0, std::floor(rate / 2.0) - shift, rate, PrefilterQ);
            }
            channel.prefilter.SetSectionCount(PrefilterPasses);
            for (int k = 0; k < PrefilterPasses; ++k) {
                channel.prefilter.Load(k, 0, channel.prefilterSection);
                channel.prefilter.Load(k, 1, channel.prefilterSection);
            }
        }
        shift *= width;
    }
    // 4. Width 1: every carrier runs in phase with channel 0's.
    if (std::fabs(width - 1.0) < Epsilon) {
        for (Channel& channel : channels) {
            channel.phase = channels[0].phase;
        }
    }
    // 5. The feedback delay while not synchronised.
    if (!GetSync().IsSynchronized()) {
        const int length =
            std::clamp(static_cast<int>(rate * Value(DelayIndex)), 1, LongestDelay());
        for (Channel& channel : channels) {
            if (channel.line.GetLength() != length) {
                channel.line.Resize(length);
            }
        }
    }
    // 6. Sync factor; Delay is enabled while not synchronised.
    UpdateSync(&parameters[DelayIndex]);
}

// ---- audio thread ----

void TwFrequencyShifterAudioEffectPlugin::ProcessSamples(Channel& channel,
                                                         const TwSignalGenerator::Reader& carrier,
                                                         const float* input, float* output,
                                                         int frames, double feedback,
                                                         double feedbackStep, double wet,
                                                         double wetStep, bool prefilter) noexcept {
    // The same kernels as the block path, one frame at a time: the same samples.
    alignas(16) double frame[TwSectionLanePair::Lanes];
    TwAudioFilters::DelayCursor<float> line(channel.line);
    for (int i = 0; i < frames; ++i) {
        const double s = TwFiniteOrSilence(input[i]);
        const double x = s + (feedback + i * feedbackStep) * line.GetSample(0);
        frame[0] = x;
        frame[1] = x;
        if (prefilter) {
            channel.prefilter.Tick(frame);
        }
        channel.hilbert.Tick(frame);
        const double y = carrier.GetValue(channel.phase) * frame[1] +
                         carrier.GetValue(channel.phase + QuarterCycle) * frame[0] + DenormalGuard;
        const double w = wet + i * wetStep;
        output[i] = static_cast<float>((1.0 - w) * s + y * w);
        line.Write(FeedbackSample(y));
        channel.phase += channel.increment;
    }
}

void TwFrequencyShifterAudioEffectPlugin::ProcessBlock(
    Channel& channel, const TwSignalGenerator::Reader& carrier, const float* input, float* output,
    int frames, bool feedbackActive, double feedback, double feedbackStep, double wet,
    double wetStep, bool prefilter) noexcept {
    // Both lanes of every frame carry the chains' input; the fed-back samples all come from
    // before this block (the line is at least this long).
    double* lanes = this->frames;
    TwAudioFilters::DelayCursor<float> line(channel.line);
    for (int i = 0; i < frames; ++i) {
        const double s = TwFiniteOrSilence(input[i]);
        lanes[2 * i] = s;
        lanes[2 * i + 1] = s;
    }
    if (feedbackActive) {
        for (int i = 0; i < frames; ++i) {
            const double x = lanes[2 * i] + (feedback + i * feedbackStep) * line.GetSample(i);
            lanes[2 * i] = x;
            lanes[2 * i + 1] = x;
        }
    }
    if (prefilter) {
        channel.prefilter.Run(lanes, frames);
    }
    // Lane 0 becomes the even chain's output, lane 1 the odd chain's.
    channel.hilbert.Run(lanes, frames);
    // The carrier's phase in a register (the loop writes audio through pointers).
    double phase = channel.phase;
    const double increment = channel.increment;
    for (int i = 0; i < frames; ++i) {
        const double s = TwFiniteOrSilence(input[i]);
        const double y = carrier.GetValue(phase) * lanes[2 * i + 1] +
                         carrier.GetValue(phase + QuarterCycle) * lanes[2 * i] + DenormalGuard;
        const double w = wet + i * wetStep;
        output[i] = static_cast<float>((1.0 - w) * s + y * w);
        line.Write(FeedbackSample(y));
        phase += increment;
    }
    channel.phase = phase;
}

void TwFrequencyShifterAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0 || GetSampleRate() <= 0) {
        return;
    }
    if (frames > MaximumBlock) {
        // Longer than the scratch buffers (the adapter never sends such blocks): in pieces.
        for (int start = 0; start < frames; start += MaximumBlock) {
            Process(sync, block.GetSubBlock(start, MaximumBlock));
        }
        return;
    }
    const double rate = static_cast<double>(GetSampleRate());
    if (GetSync().IsSynchronized()) {
        // Half the synchronised note length, within the Delay's range; an unknown tempo (0 or
        // below, or no number) keeps the current length.
        double length = 0.0;
        const double tempo = sync != nullptr ? sync->tempo : -1.0;
        if (std::isfinite(tempo) && tempo > 0.0) {
            length = std::floor(rate * WholeNoteSeconds / (tempo * GetSync().GetFactor()));
        }
        int samples = static_cast<int>(
            std::min(std::trunc(length / 2.0), static_cast<double>(LongestDelay())));
        if (samples < 1) {
            samples = channels[0].line.GetLength();
        }
        if (samples < 1) {
            samples = static_cast<int>(rate * FallbackDelaySeconds);
        }
        samples = std::clamp(samples, 1, LongestDelay());
        for (Channel& channel : channels) {
            if (channel.line.GetLength() != samples) {
                channel.line.Resize(samples);
            }
        }
    }
    double feedback = 0.0;
    double feedbackStep = 0.0;
    const bool feedbackMoving = TwParameterRamp::Advance(Value(FeedbackIndex), feedbackPosition,
                                                         frames, feedback, feedbackStep);
    double wet = 0.0;
    double wetStep = 0.0;
    TwParameterRamp::Advance(Value(DryWetIndex), wetPosition, frames, wet, wetStep);
    const bool feedbackActive = feedbackMoving || std::fabs(feedback) >= Epsilon;
    const bool perSample =
        forceSamplePath || (feedbackActive && channels[0].line.GetLength() < frames);
    const bool prefiltering = parameters[PrefilteringIndex].switchValues.value != 0;

    const TwSignalGenerator::Reader carrier(GetShape());
    for (int c = 0; c < GetChannelCount(); ++c) {
        const float* input = block.GetInputSlot(c);
        float* output = block.GetOutputSlot(c);
        if (input == nullptr || output == nullptr) {
            continue;
        }
        Channel& channel = channels[c];
        const bool prefilter = prefiltering && channel.prefilterNeeded;
        if (perSample) {
            ProcessSamples(channel, carrier, input, output, frames, feedback, feedbackStep, wet,
                           wetStep, prefilter);
        } else {
            ProcessBlock(channel, carrier, input, output, frames, feedbackActive, feedback,
                         feedbackStep, wet, wetStep, prefilter);
        }
        GetShape().WrapPhase(channel.phase);
        // A recursion that overflowed starts again from silence.
        const bool finite = std::isfinite(channel.phase) && channel.hilbert.IsFinite() &&
                            channel.prefilter.IsFinite();
        if (!finite) {
            ClearHistories(channel);
            channel.line.Clear();
            channel.phase = 0.0;
        }
    }
}
