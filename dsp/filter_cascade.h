// Chains of filter sections for steeper slopes, and the Butterworth table that sets them.
#pragma once

#include "dsp/filter.h"

// Section count and Qs of a Butterworth filter of order 2n, largest Q first:
// Q = 1 / (2 cos((2k - 1) pi / (4n))) for k = n down to 1.
struct TwButterworthRow {
    int count;
    double q[10];
};
inline constexpr int TwButterworthRowCount = 10;
extern const TwButterworthRow kButterworthQ[TwButterworthRowCount];

// A chain of up to MaxSections sections run one after the other: single-precision cascades
// hold up to 3 sections, double ones up to 10. Each channel that runs the cascade keeps an
// array of MaxSections TwBiquadState bindings.
template <typename Sample>
class TwFilterCascade {
public:
    static constexpr int MaxSections = sizeof(Sample) == sizeof(float) ? 3 : 10;

    TwAudioFilters::Filter<Sample> sections[MaxSections];
    int count = 0; // sections in use

    // Runs the sections in use over n float samples (TwRunFilterSections): the first from src
    // into dst, the rest in place. `bindings` holds MaxSections entries.
    void Process(TwBiquadState* bindings, const float* src, float* dst, int n) const noexcept;

    // Sets the sections of row orderIndex of kButterworthQ (order 2 x orderIndex) with
    // (type, 0 dB, frequency, sample rate, Q of the row) and the number in use to the row's
    // count. orderIndex is held within 1 to MaxSections.
    void SetButterworth(int type, Sample frequency, Sample sampleRate, int orderIndex);

    // |H| of the sections in use at a frequency in Hz.
    double GetMagnitude(double frequencyHz) const noexcept;
};

extern template class TwFilterCascade<float>;
extern template class TwFilterCascade<double>;
