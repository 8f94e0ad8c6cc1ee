// TwSampleBiquad: one biquad section run sample by sample in double precision (direct form I),
// for loops that filter inside a per-sample recursion (feedback paths, modulated lines).
#pragma once

#include "dsp/filter.h"

// out = b0 in + b1 x1 + b2 x2 - a1 y1 - a2 y2 + 1e-15 (taps divided by a0); the 1e-15 keeps the
// recursion away from denormal numbers. A new section has zero taps and a zero history.
// Audio thread: no allocation, no exception.
struct TwSampleBiquad {
    static constexpr double DenormalGuard = 1e-15;

    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // The taps of a designed section; the history stays.
    void Load(const TwAudioFilters::Filter<double>& section) noexcept {
        b0 = section.b0;
        b1 = section.b1;
        b2 = section.b2;
        a1 = -section.minusA1;
        a2 = -section.minusA2;
    }
    void Clear() noexcept { x1 = x2 = y1 = y2 = 0; }
    // False once the history holds a NaN or an infinity.
    bool IsFinite() const noexcept {
        const double sum = x1 + x2 + y1 + y2;
        return sum - sum == 0.0;
    }

    // Tick over n samples in place, with the history held in locals meanwhile (the same
    // results as n calls of Tick).
    void ProcessInPlace(double* samples, int n) noexcept {
        double hx1 = x1, hx2 = x2, hy1 = y1, hy2 = y2;
        for (int i = 0; i < n; ++i) {
            const double in = samples[i];
            const double out = b0 * in + b1 * hx1 + b2 * hx2 - a1 * hy1 - a2 * hy2 + DenormalGuard;
            hx2 = hx1;
            hx1 = in;
            hy2 = hy1;
            hy1 = out;
            samples[i] = out;
        }
        x1 = hx1;
        x2 = hx2;
        y1 = hy1;
        y2 = hy2;
    }

    double Tick(double in) noexcept {
        const double out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2 + DenormalGuard;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = out;
        return out;
    }
};

// A sample as it enters a recursive state: NaN and infinities count as silence, so that one bad
// host sample cannot poison delay lines and filter histories for good.
inline float TwFiniteOrSilence(float sample) noexcept {
    return sample - sample == 0.0f ? sample : 0.0f;
}
