// Filter sections: the filter types, the section record with its design formulas, and the
// loading of a section's coefficients into the biquad state of a channel.
#pragma once

#include "dsp/biquad.h"
#include "foundation/string/string.h"

namespace TwAudioFilters {

enum FilterType : int {
    Peak = 0,
    LowShelf = 1,
    HighShelf = 2,
    LowPass = 3,         // biquad, 12 dB/oct
    HighPass = 4,        // biquad, 12 dB/oct
    OnePoleLowPass = 5,  // 6 dB/oct
    OnePoleHighPass = 6, // 6 dB/oct
    BandPass = 7,        // 0 dB at the centre
    Notch = 8,
    AllPass = 9, // biquad all-pass
    FirstOrderAllPass = 10,
};

// Number of types that have a display name (0 to 8).
inline constexpr int NamedFilterTypeCount = 9;

// "Peak", "Low-shelf", ... for types 0 to 8; null for the all-passes and unknown values.
const char* GetFilterTypeName(int type) noexcept;
// The key forms "peak", "lowshelf", ... for types 0 to 8; null otherwise.
const char* GetFilterTypeKey(int type) noexcept;
// Slope of one section in dB/oct: 12 for the biquad low- and high-pass, 6 for the one-pole
// ones, 0 for every other type.
int GetFilterTypeSlope(int type) noexcept;

// Design limits that keep a section stable whatever it is asked for: the frequency used for the
// design is held between these fractions of the sample rate (a band above half the sample rate,
// as at low sample rates, would otherwise give poles outside the unit circle), Q is held at or
// above MinimumQ and the gain within +-MaximumGainDb. Float taps cannot place a pole close
// enough to z = 1 below 1e-3 of the rate, so single sections have the higher floor.
inline constexpr double MaximumFrequencyRatio = 0.499;
inline constexpr double MinimumFrequencyRatio = 1e-5;
inline constexpr double MinimumFrequencyRatioSingle = 1e-3;
inline constexpr double MinimumQ = 1e-3;
inline constexpr double MaximumGainDb = 200.0;

// Added to every stored coefficient so that none is exactly zero.
inline constexpr double CoefficientOffset = 1e-15;

// One first- or second-order filter section, in double precision for the equalizer's bands and
// in single precision for the analyzer's anti-alias chain. Coefficients are normalised (a0 = 1)
// and kept in the order b0, b2, -a2, b1, -a1, each with CoefficientOffset added.
// A section belongs to one processing object and is changed on the audio thread: the designs
// allocate nothing, and only an unknown type throws.
template <typename Sample>
struct Filter {
    double cosine = 0;    // cos(w0) of the last biquad design
    double alpha = 0;     // sin(w0) / (2 Q) of the last biquad design
    int version = 0;      // incremented by every coefficient change, wrapping past INT_MAX
    int type = LowPass;   // FilterType
    Sample gain = 0;      // dB, kept by the biquad designs only
    Sample frequency = 0; // Hz, as asked for (the design may use a clamped value)
    Sample sampleRate = 0;
    Sample q = 0;
    Sample b0 = 0, b2 = 0, minusA2 = 0, b1 = 0, minusA1 = 0;

    // Stores type, frequency, sample rate and Q and designs the section. w0 = 2 pi f / fs with f
    // clamped to [MinimumFrequencyRatio, MaximumFrequencyRatio] times the rate:
    //   5 one-pole low-pass:  v = e^-w0; b0 = 1 - v, -a1 = v
    //   6 one-pole high-pass: v = e^-w0, g = (1 + v) / 2; b0 = g, b1 = -g, -a1 = v
    //   10 first-order all-pass: b0 = v, b1 = -1, -a1 = v
    //   others: cosine = cos w0, alpha = sin w0 / (2 Q), then ComputeFilterCoefficients with
    //   A = 10^(gain / 40).
    // A sample rate that is not positive and finite, or a non-finite frequency, Q or gain,
    // gives the pass-through section (b0 = 1). An unknown type throws "Invalid filter type."
    // after the version was incremented; the coefficients stay.
    void SetParameters(int filterType, Sample gainDb, Sample frequencyHz, Sample rate,
                       Sample quality);

    // The biquad designs from cosine, alpha, the type and the amplitude A; increments the
    // version first. Throws "Invalid filter type." for types 5, 6, 10 and unknown values.
    void ComputeFilterCoefficients(double amplitude);

    // The six biquad taps (b0, b1, b2, 1, a1, a2) of the stored coefficients.
    template <typename Tap>
    void GetTaps(Tap (&taps)[6]) const noexcept {
        taps[0] = static_cast<Tap>(b0);
        taps[1] = static_cast<Tap>(b1);
        taps[2] = static_cast<Tap>(b2);
        taps[3] = 1;
        taps[4] = -static_cast<Tap>(minusA1);
        taps[5] = -static_cast<Tap>(minusA2);
    }

    // |H| of the stored coefficients at a frequency in Hz (at this section's sample rate).
    double GetMagnitude(double frequencyHz) const noexcept;

private:
    void StoreCoefficients(double newB0, double newB1, double newB2, double newMinusA1,
                           double newMinusA2) noexcept;
};

extern template struct Filter<float>;
extern template struct Filter<double>;

} // namespace TwAudioFilters

// Brings the binding's state in line with the section: when the state exists and was loaded
// from the section's version nothing happens; otherwise the taps are loaded (creating the state
// with a zero delay line, or replacing the taps of the existing one and keeping its delay line)
// and the version recorded. Single sections use float taps, double sections double taps over
// float audio. Audio thread: noexcept, no allocation.
void InitBiquadIIRState(TwBiquadState& binding,
                        const TwAudioFilters::Filter<float>& section) noexcept;
void InitBiquadIIRState(TwBiquadState& binding,
                        const TwAudioFilters::Filter<double>& section) noexcept;

// Runs `count` sections over n float samples, each with its own binding: section 0 from src into
// dst, the rest in place on dst; each loads its binding (InitBiquadIIRState), filters and adds
// 1e-15 to its output. With no section, src is copied to dst. When the block drives any section
// non-finite (NaN or infinite input, overflow), every binding's delay line is cleared and the
// block's non-finite outputs become 0: nothing non-finite leaves, and the next block runs as
// from fresh bindings. Audio thread: noexcept, no allocation.
void TwRunFilterSections(const TwAudioFilters::Filter<float>* sections, int count,
                         TwBiquadState* bindings, const float* src, float* dst, int n) noexcept;
void TwRunFilterSections(const TwAudioFilters::Filter<double>* sections, int count,
                         TwBiquadState* bindings, const float* src, float* dst, int n) noexcept;

// The display name of the type when its slope is 0; otherwise "{name}{separator}({slope x count}
// dB/oct)", for example "Low-pass (36 dB/oct)". Types without a display name give "".
TwString FormatFilterTypeWithSlope(int type, int count, const TwString& separator);
// The equalizer's form: the slope is multiplied by `multiplier`; `order` is not used.
TwString FormatFilterTypeWithSlope(int type, int order, int multiplier, const TwString& separator);
