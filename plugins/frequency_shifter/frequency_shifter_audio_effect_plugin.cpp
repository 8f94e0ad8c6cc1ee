// The frequency shifter: parameters, Hilbert and prefilter design, the two processing paths and
// the interface function.
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"

#include "dsp/parameter_ramp.h"
#include "effect/adapter/parameter_formatters.h"
#include "plugin/plugin_host.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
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
    TwLFOEffectPlugin::SetChannelsAndSampleRate(channelCount, rate);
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

void TwFrequencyShifterAudioEffectPlugin::LoadChunk(const Group& group, int start, int n,
                                                    const Ramps& ramps) noexcept {
    const int count = group.channels[1] != nullptr ? 2 : 1;
    for (int g = 0; g < count; ++g) {
        // TwFiniteOrSilence four samples at a time: s - s is 0 for a finite s only.
        const float* input = group.inputs[g] + start;
        float* dryTerm = dry[g];
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128 s = _mm_loadu_ps(input + i);
            _mm_storeu_ps(dryTerm + i,
                          _mm_and_ps(s, _mm_cmpeq_ps(_mm_sub_ps(s, s), _mm_setzero_ps())));
        }
        for (; i < n; ++i) {
            dryTerm[i] = TwFiniteOrSilence(input[i]);
        }
        // x = s + (feedback + i step) back, back the line's oldest samples (oldest first, all
        // written before this chunk), into both lanes of the channel.
        double* frames = lanes + 2 * g;
        const auto store = [frames](int frame, __m128d x) noexcept {
            _mm_store_pd(frames + 4 * frame, _mm_unpacklo_pd(x, x));
            _mm_store_pd(frames + 4 * frame + 4, _mm_unpackhi_pd(x, x));
        };
        const auto pairAt = [](const float* samples) noexcept {
            return _mm_cvtps_pd(
                _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples))));
        };
        const int pairs = n / 2 * 2;
        if (ramps.feedbackActive) {
            float* back = fed[g];
            TwAudioFilters::Delay<float>& line = group.channels[g]->line;
            const int length = line.GetLength();
            if (length == 0) {
                std::fill_n(back, n, 0.0f);
            } else {
                const float* items = line.GetStorageItems();
                int entry = line.GetRotation();
                for (int done = 0; done < n; entry = 0) {
                    const int run = std::min(n - done, length - entry);
                    std::copy_n(items + entry, run, back + done);
                    done += run;
                }
            }
            const __m128d feedback = _mm_set1_pd(ramps.feedback);
            const __m128d step = _mm_set1_pd(ramps.feedbackStep);
            for (i = 0; i < pairs; i += 2) {
                const __m128d index = _mm_setr_pd(start + i, start + i + 1);
                const __m128d gain = _mm_add_pd(feedback, _mm_mul_pd(index, step));
                store(i, _mm_add_pd(pairAt(dryTerm + i), _mm_mul_pd(gain, pairAt(back + i))));
            }
            for (; i < n; ++i) {
                const double x =
                    dryTerm[i] + (ramps.feedback + (start + i) * ramps.feedbackStep) * back[i];
                frames[4 * i] = x;
                frames[4 * i + 1] = x;
            }
        } else {
            for (i = 0; i < pairs; i += 2) {
                store(i, pairAt(dryTerm + i));
            }
            for (; i < n; ++i) {
                frames[4 * i] = dryTerm[i];
                frames[4 * i + 1] = dryTerm[i];
            }
        }
    }
    if (count == 1) {
        // The spare lanes follow the lone channel.
        for (int i = 0; i < n; ++i) {
            lanes[4 * i + 2] = lanes[4 * i];
            lanes[4 * i + 3] = lanes[4 * i + 1];
        }
    }
}

void TwFrequencyShifterAudioEffectPlugin::Prefilter(const Group& group, int n) noexcept {
    Channel& first = *group.channels[0];
    if (group.channels[1] == nullptr) {
        if (group.prefilter[0]) {
            sparePrefilter = first.prefilter;
            TwSectionLanePair::RunSideBySide(first.prefilter, sparePrefilter, lanes, n);
        }
        return;
    }
    Channel& second = *group.channels[1];
    if (group.prefilter[0] && group.prefilter[1]) {
        TwSectionLanePair::RunSideBySide(first.prefilter, second.prefilter, lanes, n);
        return;
    }
    if (!group.prefilter[0] && !group.prefilter[1]) {
        return;
    }
    // One channel filtered: the other's lanes run through a copy of the filtered sections (its
    // own sections keep their delay lines) and get their unfiltered samples back.
    const int kept = group.prefilter[0] ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        held[i] = lanes[4 * i + 2 * kept];
    }
    Channel& filtered = kept == 1 ? first : second;
    sparePrefilter = filtered.prefilter;
    TwSectionLanePair::RunSideBySide(kept == 1 ? first.prefilter : sparePrefilter,
                                     kept == 1 ? sparePrefilter : second.prefilter, lanes, n);
    for (int i = 0; i < n; ++i) {
        lanes[4 * i + 2 * kept] = held[i];
        lanes[4 * i + 2 * kept + 1] = held[i];
    }
}

void TwFrequencyShifterAudioEffectPlugin::ShiftChunk(const Group& group,
                                                     const TwSignalGenerator::Reader& carrier,
                                                     int start, int n,
                                                     const Ramps& ramps) noexcept {
    // Both channels in the two lanes of each vector, every operation as the scalar form
    // y = c(phase) odd + c(phase + 1/4) even + guard, out = (1 - w) s + y w does it, so each lane
    // gets the scalar bits. The carrier is read as TwSignalGenerator::Reader::GetValue reads it:
    // its 64-bit truncation equals the 32-bit one the vectors have while |phase| stays well below
    // 2^31 / TableSize, which holds for any wrapped phase; outside that the reader itself reads.
    constexpr int TableSize = TwSignalGenerator::TableSize;
    constexpr double LookupLimit = 2147483648.0 / TableSize - 2.0;
    const bool pair = group.channels[1] != nullptr;
    const Channel& first = *group.channels[0];
    const Channel& second = pair ? *group.channels[1] : first;
    const bool lookup =
        std::fabs(first.phase) + (n + 1.0) * std::fabs(first.increment) < LookupLimit &&
        std::fabs(second.phase) + (n + 1.0) * std::fabs(second.increment) < LookupLimit;
    const float* table = carrier.GetTable();
    const float* dryFirst = dry[0];
    const float* drySecond = pair ? dry[1] : dry[0];
    float* outFirst = group.outputs[0] + start;
    // A lone channel's second lanes go to scratch its chunk no longer reads.
    float* outSecond = pair ? group.outputs[1] + start : dry[1];
    float* fedFirst = fed[0];
    float* fedSecond = fed[1];

    __m128d phase = _mm_set_pd(second.phase, first.phase);
    const __m128d increment = _mm_set_pd(second.increment, first.increment);
    const __m128d size = _mm_set1_pd(TableSize);
    const __m128d quarterTable = _mm_set1_pd(TableSize * QuarterCycle);
    const __m128d guard = _mm_set1_pd(DenormalGuard);
    const __m128d lowest = _mm_set1_pd(-FeedbackLimit);
    const __m128d highest = _mm_set1_pd(FeedbackLimit);
    const __m128i mask = _mm_set1_epi32(TableSize - 1);
    const __m128 one = _mm_set1_ps(1.0f);
    // Frame i: the output (first, second) and the samples to feed back in the low floats.
    // Inlined into each loop below; the attribute stands where both compilers take it on a
    // lambda, which leaves no room for noexcept (the function around it is noexcept).
    const auto shift = [&](int i, __m128& out, __m128& back) __attribute__((always_inline)) {
        // Carrier values (now first, now second, ahead first, ahead second).
        __m128 value;
        if (lookup) {
            // (phase + 1/4) TableSize equals phase TableSize + TableSize / 4 exactly: scaling by
            // a power of two commutes with rounding.
            const __m128d now = _mm_mul_pd(phase, size);
            const __m128d ahead = _mm_add_pd(now, quarterTable);
            const __m128i pointNow = _mm_cvttpd_epi32(now);
            const __m128i pointAhead = _mm_cvttpd_epi32(ahead);
            const __m128 fraction =
                _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(now, _mm_cvtepi32_pd(pointNow))),
                              _mm_cvtpd_ps(_mm_sub_pd(ahead, _mm_cvtepi32_pd(pointAhead))));
            alignas(16) int points[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(points),
                            _mm_and_si128(_mm_unpacklo_epi64(pointNow, pointAhead), mask));
            // Each point with its right neighbour in one load, then (left, right) transposed.
            const auto neighbours = [table](int point) noexcept {
                return _mm_castsi128_ps(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + point)));
            };
            const __m128 low = _mm_unpacklo_ps(neighbours(points[0]), neighbours(points[1]));
            const __m128 high = _mm_unpacklo_ps(neighbours(points[2]), neighbours(points[3]));
            const __m128 left = _mm_movelh_ps(low, high);
            const __m128 right = _mm_movehl_ps(high, low);
            value = _mm_add_ps(_mm_mul_ps(left, _mm_sub_ps(one, fraction)),
                               _mm_mul_ps(right, fraction));
        } else {
            alignas(16) double phases[2];
            _mm_store_pd(phases, phase);
            value = _mm_setr_ps(carrier.GetValue(phases[0]), carrier.GetValue(phases[1]),
                                carrier.GetValue(phases[0] + QuarterCycle),
                                carrier.GetValue(phases[1] + QuarterCycle));
        }
        const __m128d valueNow = _mm_cvtps_pd(value);
        const __m128d valueAhead = _mm_cvtps_pd(_mm_movehl_ps(value, value));
        // (even, odd) of each channel to (first, second) of each chain.
        const __m128d chainsFirst = _mm_load_pd(lanes + 4 * i);
        const __m128d chainsSecond = _mm_load_pd(lanes + 4 * i + 2);
        const __m128d even = _mm_unpacklo_pd(chainsFirst, chainsSecond);
        const __m128d odd = _mm_unpackhi_pd(chainsFirst, chainsSecond);
        const __m128d y =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(valueNow, odd), _mm_mul_pd(valueAhead, even)), guard);
        const double w = ramps.wet + (start + i) * ramps.wetStep;
        const __m128d s = _mm_setr_pd(dryFirst[i], drySecond[i]);
        out = _mm_cvtpd_ps(
            _mm_add_pd(_mm_mul_pd(_mm_set1_pd(1.0 - w), s), _mm_mul_pd(y, _mm_set1_pd(w))));
        // std::clamp's order: a NaN stays NaN.
        back = _mm_cvtpd_ps(_mm_min_pd(highest, _mm_max_pd(lowest, y)));
        phase = _mm_add_pd(phase, increment);
    };
    // Two frames a round: each channel's two samples leave in one store.
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        __m128 out[2];
        __m128 back[2];
        shift(i, out[0], back[0]);
        shift(i + 1, out[1], back[1]);
        const __m128 outs = _mm_unpacklo_ps(out[0], out[1]);
        const __m128 backs = _mm_unpacklo_ps(back[0], back[1]);
        _mm_storel_pi(reinterpret_cast<__m64*>(outFirst + i), outs);
        _mm_storeh_pi(reinterpret_cast<__m64*>(outSecond + i), outs);
        _mm_storel_pi(reinterpret_cast<__m64*>(fedFirst + i), backs);
        _mm_storeh_pi(reinterpret_cast<__m64*>(fedSecond + i), backs);
    }
    if (i < n) {
        __m128 out;
        __m128 back;
        shift(i, out, back);
        _mm_store_ss(outFirst + i, out);
        _mm_store_ss(fedFirst + i, back);
        _mm_store_ss(outSecond + i, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
        _mm_store_ss(fedSecond + i, _mm_shuffle_ps(back, back, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    alignas(16) double phases[2];
    _mm_store_pd(phases, phase);
    group.channels[0]->phase = phases[0];
    if (pair) {
        group.channels[1]->phase = phases[1];
    }
    // The shifted samples enter the lines after the chunk's reads.
    for (int g = 0; g < (pair ? 2 : 1); ++g) {
        TwAudioFilters::Delay<float>& line = group.channels[g]->line;
        const int length = line.GetLength();
        if (length == 0) {
            continue;
        }
        float* items = line.GetStorageItems();
        int rotation = line.GetRotation();
        for (int done = 0; done < n;) {
            const int run = std::min(n - done, length - rotation);
            std::copy_n(fed[g] + done, run, items + rotation);
            done += run;
            rotation = rotation + run == length ? 0 : rotation + run;
        }
        line.SetRotation(rotation);
    }
}

void TwFrequencyShifterAudioEffectPlugin::ProcessChunk(const Group& group,
                                                       const TwSignalGenerator::Reader& carrier,
                                                       int start, int n,
                                                       const Ramps& ramps) noexcept {
    LoadChunk(group, start, n, ramps);
    Prefilter(group, n);
    // Lanes 0 and 2 become the even chains' outputs, 1 and 3 the odd chains'.
    Channel& first = *group.channels[0];
    if (group.channels[1] != nullptr) {
        TwSectionLanePair::RunSideBySide(first.hilbert, group.channels[1]->hilbert, lanes, n);
    } else {
        spareHilbert = first.hilbert;
        TwSectionLanePair::RunSideBySide(first.hilbert, spareHilbert, lanes, n);
    }
    ShiftChunk(group, carrier, start, n, ramps);
}

void TwFrequencyShifterAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    TakeShapeEdit();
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
    Ramps ramps;
    ramps.feedbackActive = feedbackMoving || std::fabs(feedback) >= Epsilon;
    ramps.feedback = feedback;
    ramps.feedbackStep = feedbackStep;
    ramps.wet = wet;
    ramps.wetStep = wetStep;
    const bool prefiltering = parameters[PrefilteringIndex].switchValues.value != 0;

    // Channels with both buffers, two at a time.
    int active[TwModulationMaxChannels];
    int activeCount = 0;
    int shortest = MaximumBlock;
    for (int c = 0; c < std::min(GetChannelCount(), TwModulationMaxChannels); ++c) {
        if (block.GetInputSlot(c) != nullptr && block.GetOutputSlot(c) != nullptr) {
            active[activeCount++] = c;
            const int length = channels[c].line.GetLength();
            if (length > 0) {
                shortest = std::min(shortest, length);
            }
        }
    }
    // Fed-back samples come from before the chunk they enter: chunks as long as the delay.
    int chunk = frames;
    if (forceSamplePath) {
        chunk = 1;
    } else if (ramps.feedbackActive) {
        chunk = std::min(frames, shortest);
    }

    const TwSignalGenerator::Reader carrier(GetShape());
    for (int a = 0; a < activeCount; a += 2) {
        Group group = {};
        const int size = std::min(2, activeCount - a);
        for (int g = 0; g < size; ++g) {
            const int c = active[a + g];
            group.channels[g] = &channels[c];
            group.inputs[g] = block.GetInputSlot(c);
            group.outputs[g] = block.GetOutputSlot(c);
            group.prefilter[g] = prefiltering && channels[c].prefilterNeeded;
        }
        for (int start = 0; start < frames; start += chunk) {
            ProcessChunk(group, carrier, start, std::min(chunk, frames - start), ramps);
        }
        for (int g = 0; g < size; ++g) {
            Channel& channel = *group.channels[g];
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
}
