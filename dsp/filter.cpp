// Filter sections: type names, the section designs and the loading of biquad states.
#include "dsp/filter.h"

#include "dsp/filter_guard.h"
#include "foundation/core/exception.h"
#include "foundation/format/format.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

namespace TwAudioFilters {

namespace {

// Designs first- and second-order filter sections and runs them in series over float samples.
// SetParameters turns a type, frequency, quality and gain into normalised coefficients, directly
// for the first-order types and through ComputeFilterCoefficients for the others, and advances the
// section's version. TwRunFilterSections compares that version with the one held in each binding,
// so a redesigned section has its taps reloaded at the next block. The tables here serve the type
// lookups, from which FormatFilterTypeWithSlope builds its text.
constexpr const char* kDisplayNames[NamedFilterTypeCount] = {"Peak",      "Low-shelf", "High-shelf",
                                                             "Low-pass",  "High-pass", "Low-pass",
                                                             "High-pass", "Band-pass", "Notch"};
// Indexed by the type value, like the tables beside it. Entries 3 and 5 are equal, as are 4 and 6,
// so a key alone does not identify a type; kSlopes tells each pair apart.
constexpr const char* kKeyNames[NamedFilterTypeCount] = {"peak",     "lowshelf", "highshelf",
                                                         "lowpass",  "highpass", "lowpass",
                                                         "highpass", "bandpass", "notch"};
// Decibels per octave of a single section; 0 marks a type that is shown without a slope.
constexpr int kSlopes[NamedFilterTypeCount] = {0, 0, 0, 12, 12, 6, 6, 0, 0};

bool IsKnownType(int type) noexcept {
    return type >= Peak && type <= FirstOrderAllPass;
}

// The next coefficient version: after the largest int it wraps to the smallest rather than
// overflow. A binding compares versions for equality only, so the wrap still reloads it.
void AdvanceVersion(int& version) noexcept {
    version = static_cast<int>(static_cast<unsigned>(version) + 1u);
}

} // namespace

const char* GetFilterTypeName(int type) noexcept {
    return type >= 0 && type < NamedFilterTypeCount ? kDisplayNames[type] : nullptr;
}

const char* GetFilterTypeKey(int type) noexcept {
    return type >= 0 && type < NamedFilterTypeCount ? kKeyNames[type] : nullptr;
}

int GetFilterTypeSlope(int type) noexcept {
    return type >= 0 && type < NamedFilterTypeCount ? kSlopes[type] : 0;
}

// Expects values already divided by the leading denominator term, with both feedback terms
// negated. The offset goes onto all five, so a coefficient designed as 0 is stored as the offset
// itself.
template <typename Sample>
void Filter<Sample>::StoreCoefficients(double newB0, double newB1, double newB2, double newMinusA1,
                                       double newMinusA2) noexcept {
    // Single sections round to float first, then take the offset in float.
    const Sample offset = static_cast<Sample>(CoefficientOffset);
    b0 = static_cast<Sample>(newB0) + offset;
    b2 = static_cast<Sample>(newB2) + offset;
    minusA2 = static_cast<Sample>(newMinusA2) + offset;
    b1 = static_cast<Sample>(newB1) + offset;
    minusA1 = static_cast<Sample>(newMinusA1) + offset;
}

template <typename Sample>
void Filter<Sample>::SetParameters(int filterType, Sample gainDb, Sample frequencyHz, Sample rate,
                                   Sample quality) {
    // The members keep the request as given; the limits below apply to local copies.
    frequency = frequencyHz;
    type = filterType;
    sampleRate = rate;
    q = quality;

    const double fs = rate;
    const bool usable = std::isfinite(fs) && fs > 0 && std::isfinite(double(frequencyHz)) &&
                        std::isfinite(double(quality)) && std::isfinite(double(gainDb));
    // A non-finite argument or a rate of 0 or less gives a pass-through section instead of an
    // exception. The type is checked here because this path returns before the switches that
    // reject an unknown one.
    if (!usable) {
        if (!IsKnownType(filterType)) {
            AdvanceVersion(version);
            TwThrowTranslated("Invalid filter type.");
        }
        AdvanceVersion(version);
        StoreCoefficients(1, 0, 0, 0, 0);
        return;
    }
    // Each precision has its own lower frequency limit, chosen at compile time.
    constexpr double minimumRatio =
        sizeof(Sample) == sizeof(float) ? MinimumFrequencyRatioSingle : MinimumFrequencyRatio;
    const double designFrequency =
        std::clamp(double(frequencyHz), minimumRatio * fs, MaximumFrequencyRatio * fs);
    // Radians per sample: an unclamped 1000 Hz at 48000 Hz gives 2 pi / 48, about 0.1309.
    const double w0 = 2 * std::numbers::pi * designFrequency / fs;

    switch (filterType) {
    case OnePoleLowPass: {
        const double v = std::exp(-w0);
        // With w0 = 0.1309, v is about 0.8773 and b0 about 0.1227; the gain at DC is (1 - v) / (1
        // - v) = 1.
        StoreCoefficients(1 - v, 0, 0, v, 0);
        AdvanceVersion(version);
        return;
    }
    case OnePoleHighPass: {
        const double v = std::exp(-w0);
        // Scales the gain at Nyquist to one: there the numerator is 2g = 1 + v, equal to the
        // denominator.
        const double g = (1 + v) / 2;
        StoreCoefficients(g, -g, 0, v, 0);
        AdvanceVersion(version);
        return;
    }
    case FirstOrderAllPass: {
        const double v = std::exp(-w0);
        // The numerator v - z^-1 mirrors the denominator 1 - v z^-1, so the magnitude is 1 at
        // every frequency and only the phase changes.
        StoreCoefficients(v, -1, 0, v, 0);
        AdvanceVersion(version);
        return;
    }
    default:
        break;
    }
    const double designQ = std::max(double(quality), MinimumQ);
    const double designGain = std::clamp(double(gainDb), -MaximumGainDb, MaximumGainDb);
    // ComputeFilterCoefficients takes no angle or bandwidth argument and reads cosine and alpha
    // from the members, so both must be set before the call.
    cosine = std::cos(w0);
    alpha = std::sin(w0) / (2 * designQ);
    gain = gainDb;
    // The exponent is dB / 40, the square root of the linear gain, because the peak and shelf
    // formulas apply the amplitude twice. An unclamped 12 dB gives 10^0.3, about 1.995, whose
    // square is about 3.98, or 12 dB.
    ComputeFilterCoefficients(std::pow(10.0, designGain * 0.5 * 0.05));
}

// Works from type, cosine and alpha as SetParameters left them. The amplitude matters only to the
// peak and the shelves; at 1 their numerator equals their denominator and the section is flat.
template <typename Sample>
void Filter<Sample>::ComputeFilterCoefficients(double amplitude) {
    AdvanceVersion(version);
    const double c = cosine;
    const double a = alpha;
    const double A = amplitude;
    const double rootA = std::sqrt(A);
    double tb0, tb1, tb2, ta0, ta1, ta2;
    switch (type) {
    case Peak:
        tb0 = 1 + a * A;
        tb1 = -2 * c;
        tb2 = 1 - a * A;
        ta0 = 1 + a / A;
        ta1 = -2 * c;
        ta2 = 1 - a / A;
        break;
    // The gain is A squared at DC and 1 at Nyquist; the high shelf swaps the two ends.
    case LowShelf:
        tb0 = A * ((A + 1) - (A - 1) * c + 2 * rootA * a);
        tb1 = 2 * A * ((A - 1) - (A + 1) * c);
        tb2 = A * ((A + 1) - (A - 1) * c - 2 * rootA * a);
        ta0 = (A + 1) + (A - 1) * c + 2 * rootA * a;
        ta1 = -2 * ((A - 1) + (A + 1) * c);
        ta2 = (A + 1) + (A - 1) * c - 2 * rootA * a;
        break;
    case HighShelf:
        tb0 = A * ((A + 1) + (A - 1) * c + 2 * rootA * a);
        tb1 = -2 * A * ((A - 1) + (A + 1) * c);
        tb2 = A * ((A + 1) + (A - 1) * c - 2 * rootA * a);
        ta0 = (A + 1) - (A - 1) * c + 2 * rootA * a;
        ta1 = 2 * ((A - 1) - (A + 1) * c);
        ta2 = (A + 1) - (A - 1) * c - 2 * rootA * a;
        break;
    // The numerator terms sum to the denominator's at DC, for gain 1, and cancel at Nyquist. The
    // high-pass does the reverse.
    case LowPass:
        tb0 = (1 - c) / 2;
        tb1 = 1 - c;
        tb2 = (1 - c) / 2;
        ta0 = 1 + a;
        ta1 = -2 * c;
        ta2 = 1 - a;
        break;
    case HighPass:
        tb0 = (1 + c) / 2;
        tb1 = -(1 + c);
        tb2 = (1 + c) / 2;
        ta0 = 1 + a;
        ta1 = -2 * c;
        ta2 = 1 - a;
        break;
    // The gain is 1 at the design frequency whatever the quality, and 0 at DC and Nyquist.
    case BandPass:
        tb0 = a;
        tb1 = 0;
        tb2 = -a;
        ta0 = 1 + a;
        ta1 = -2 * c;
        ta2 = 1 - a;
        break;
    case Notch:
        tb0 = 1;
        tb1 = -2 * c;
        tb2 = 1;
        ta0 = 1 + a;
        ta1 = -2 * c;
        ta2 = 1 - a;
        break;
    // The numerator is the denominator with its terms in reverse order, which keeps the magnitude
    // at 1.
    case AllPass:
        tb0 = 1 - a;
        tb1 = -2 * c;
        tb2 = 1 + a;
        ta0 = 1 + a;
        ta1 = -2 * c;
        ta2 = 1 - a;
        break;
    // The first-order types land here too, since SetParameters designs them itself. The version
    // has advanced by now, but the coefficients are still the previous ones.
    default:
        TwThrowTranslated("Invalid filter type.");
    }
    StoreCoefficients(tb0 / ta0, tb1 / ta0, tb2 / ta0, -ta1 / ta0, -ta2 / ta0);
}

// Evaluates the stored coefficients, rounding and offset included, on the unit circle and returns
// a linear ratio, not decibels. At 0 Hz this is (b0 + b1 + b2) / (1 - minusA1 - minusA2).
template <typename Sample>
double Filter<Sample>::GetMagnitude(double frequencyHz) const noexcept {
    const double w = 2 * std::numbers::pi * frequencyHz / double(sampleRate);
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> numerator = double(b0) + double(b1) * z1 + double(b2) * z2;
    const std::complex<double> denominator = 1.0 - double(minusA1) * z1 - double(minusA2) * z2;
    return std::abs(numerator / denominator);
}

template struct Filter<float>;
template struct Filter<double>;

} // namespace TwAudioFilters

namespace {

// Costs one comparison per block while the section is unchanged. The delay line is cleared just on
// the first load, so a coefficient change does not restart the filter from silence.
template <typename Slot, typename Section>
void LoadSection(Slot& slot, const Section& section) noexcept {
    if (slot.created && slot.version == section.version) {
        return;
    }
    typename decltype(slot.biquad)::TapType taps[6];
    section.GetTaps(taps);
    if (!slot.created) {
        slot.biquad.ClearDelayLine();
        slot.created = true;
    }
    slot.biquad.SetTaps(taps);
    slot.version = section.version;
}

} // namespace

void InitBiquadIIRState(TwBiquadState& binding,
                        const TwAudioFilters::Filter<float>& section) noexcept {
    LoadSection(binding.single, section);
}

void InitBiquadIIRState(TwBiquadState& binding,
                        const TwAudioFilters::Filter<double>& section) noexcept {
    LoadSection(binding.doubleTaps, section);
}

namespace {

// The slot of the binding that sections of this precision run.
auto& SlotOf(TwBiquadState& binding, const TwAudioFilters::Filter<float>&) noexcept {
    return binding.single;
}
auto& SlotOf(TwBiquadState& binding, const TwAudioFilters::Filter<double>&) noexcept {
    return binding.doubleTaps;
}

// The first section reads src and writes dst; the later ones work on dst in place.
template <typename Sample>
void RunSections(const TwAudioFilters::Filter<Sample>* sections, int count, TwBiquadState* bindings,
                 const float* src, float* dst, int n) noexcept {
    if (n <= 0) {
        return;
    }
    if (count <= 0) {
        // With no sections the samples are copied by memmove, which allows src and dst to overlap.
        if (dst != src) {
            std::memmove(dst, src, static_cast<std::size_t>(n) * sizeof(float));
        }
        return;
    }
    constexpr float guard = static_cast<float>(TwAudioFilters::CoefficientOffset);
    const float* from = src;
    bool finite = true;
    for (int i = 0; i < count; ++i) {
        InitBiquadIIRState(bindings[i], sections[i]);
        // Process stands left of the && so that it still runs after an earlier section reported a
        // non-finite state; the other order would skip the remaining sections.
        finite = SlotOf(bindings[i], sections[i]).biquad.Process(from, dst, n, guard) && finite;
        from = dst;
    }
    // A finite delay line can still hand out an overflowed float.
    if (TwScrubNonFinite(dst, n) || !finite) {
        // Clears every section of the run, since a bad value may have travelled into the later
        // delay lines. The taps and versions stay, so the next block starts from zero state
        // without a reload.
        for (int i = 0; i < count; ++i) {
            SlotOf(bindings[i], sections[i]).biquad.ClearDelayLine();
        }
    }
}

} // namespace

void TwRunFilterSections(const TwAudioFilters::Filter<float>* sections, int count,
                         TwBiquadState* bindings, const float* src, float* dst, int n) noexcept {
    RunSections(sections, count, bindings, src, dst, n);
}

void TwRunFilterSections(const TwAudioFilters::Filter<double>* sections, int count,
                         TwBiquadState* bindings, const float* src, float* dst, int n) noexcept {
    RunSections(sections, count, bindings, src, dst, n);
}

// The second int is ignored; the multiplier alone scales the slope.
TwString FormatFilterTypeWithSlope(int type, int, int multiplier, const TwString& separator) {
    return FormatFilterTypeWithSlope(type, multiplier, separator);
}

// Count is the number of equal sections in series: type 3 with count 2 and a space as separator
// gives "Low-pass (24 dB/oct)". A type outside the tables gives an empty string, and one with
// slope 0 gives its bare name.
TwString FormatFilterTypeWithSlope(int type, int count, const TwString& separator) {
    const char* name = TwAudioFilters::GetFilterTypeName(type);
    if (name == nullptr) {
        return TwString();
    }
    const int slope = TwAudioFilters::GetFilterTypeSlope(type);
    if (slope == 0) {
        return TwString(name);
    }
    return TwFormat("{0}{2}({1} dB/oct)")
        .InsertText(name)
        .InsertInt64(static_cast<std::int64_t>(slope) * count)
        .InsertString(separator)
        .GetString();
}
