// Peak analysis and the phase-locked peak shifting of the pitch shifter.
#include "plugins/auto_pitch/pitch_fft_peak.h"

#include "dsp/spectrum_polar.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double Epsilon = 1e-50;
constexpr double Guard = 1e-15;
// Frames whose largest magnitude stays below this are silent.
constexpr float SilentMagnitude = 1.0f;
// The envelope's one-pole coefficients, one pass pair each.
constexpr double EnvelopeCoefficients[] = {0.7, 0.5, 0.3};

// One pass of y[i] = weight x[i] + a y[i - 1] + Guard over the values (from the last one back
// when backward), y[-1] = 0, in place. It runs as four interleaved recursions in two lane pairs
// instead of one chain of dependent steps: with c[i] = weight x[i] + Guard,
// t[i] = c[i] + a c[i - 1], s[i] = t[i] + a^2 t[i - 2] and y[i] = a^4 y[i - 4] + s[i].
void OnePolePass(float* values, int n, bool backward, double weight, double a) noexcept {
    const __m128d weights = _mm_set1_pd(weight);
    const __m128d guard = _mm_set1_pd(Guard);
    const __m128d a1 = _mm_set1_pd(a);
    const __m128d a2 = _mm_set1_pd(a * a);
    const __m128d a4 = _mm_set1_pd(a * a * a * a);
    // Of the previous four: c and t of the last two, y of all four (lanes in pass order).
    __m128d cBack = _mm_setzero_pd();
    __m128d tBack = _mm_setzero_pd();
    __m128d yLow = _mm_setzero_pd();
    __m128d yHigh = _mm_setzero_pd();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        float* at = backward ? values + n - 4 - i : values + i;
        __m128 x = _mm_loadu_ps(at);
        if (backward) {
            x = _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 1, 2, 3));
        }
        const __m128d cLow = _mm_add_pd(_mm_mul_pd(weights, _mm_cvtps_pd(x)), guard);
        const __m128d cHigh =
            _mm_add_pd(_mm_mul_pd(weights, _mm_cvtps_pd(_mm_movehl_ps(x, x))), guard);
        const __m128d tLow = _mm_add_pd(cLow, _mm_mul_pd(a1, _mm_shuffle_pd(cBack, cLow, 1)));
        const __m128d tHigh = _mm_add_pd(cHigh, _mm_mul_pd(a1, _mm_shuffle_pd(cLow, cHigh, 1)));
        const __m128d sLow = _mm_add_pd(tLow, _mm_mul_pd(a2, tBack));
        const __m128d sHigh = _mm_add_pd(tHigh, _mm_mul_pd(a2, tLow));
        yLow = _mm_add_pd(_mm_mul_pd(a4, yLow), sLow);
        yHigh = _mm_add_pd(_mm_mul_pd(a4, yHigh), sHigh);
        cBack = cHigh;
        tBack = tHigh;
        __m128 y = _mm_movelh_ps(_mm_cvtpd_ps(yLow), _mm_cvtpd_ps(yHigh));
        if (backward) {
            y = _mm_shuffle_ps(y, y, _MM_SHUFFLE(0, 1, 2, 3));
        }
        _mm_storeu_ps(at, y);
    }
    double y = _mm_cvtsd_f64(_mm_unpackhi_pd(yHigh, yHigh));
    for (; i < n; ++i) {
        float& value = backward ? values[n - 1 - i] : values[i];
        y = a * y + (weight * value + Guard);
        value = static_cast<float>(y);
    }
}

// Into -pi .. pi by whole turns.
double WrapPhase(double phase) noexcept {
    return phase - 2.0 * Pi * std::floor((phase + Pi) / (2.0 * Pi));
}
} // namespace

void TwPitchShiftPhases::Clear() noexcept {
    std::fill(std::begin(values), std::end(values), 0.0);
    silent = false;
}

template <int MaxSize>
void TwPitchFFTPeak<MaxSize>::AnalysePeaks(int frameSize, const float* spectrum) noexcept {
    const int half = std::min(frameSize / 2, MaxSize / 2);
    this->AnalysePolar(frameSize, spectrum);

    // Four bins a round: each is a peak when above all four neighbours. The peaks are appended
    // without branches (noise makes them unpredictable): every lane writes, only peaks count.
    peakCount = 0;
    int k = 2;
    for (; k + 4 <= half - 2; k += 4) {
        const __m128 m = _mm_loadu_ps(magnitudes + k);
        const __m128 above =
            _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(m, _mm_loadu_ps(magnitudes + k - 2)),
                                  _mm_cmpgt_ps(m, _mm_loadu_ps(magnitudes + k - 1))),
                       _mm_and_ps(_mm_cmpgt_ps(m, _mm_loadu_ps(magnitudes + k + 1)),
                                  _mm_cmpgt_ps(m, _mm_loadu_ps(magnitudes + k + 2))));
        const int mask = _mm_movemask_ps(above);
        for (int lane = 0; lane < 4; ++lane) {
            peaks[peakCount] = k + lane;
            peakCount += (mask >> lane) & 1;
        }
    }
    for (; k < half - 2; ++k) {
        const float m = magnitudes[k];
        if (m > magnitudes[k - 2] && m > magnitudes[k - 1] && m > magnitudes[k + 1] &&
            m > magnitudes[k + 2]) {
            peaks[peakCount++] = k;
        }
    }
    boundaries[0] = 1;
    for (int i = 1; i < peakCount; ++i) {
        const int from = peaks[i - 1];
        const int to = peaks[i];
        int lowest = to;
        if (to - from > 1) {
            // The first smallest, chosen by selections rather than branches.
            lowest = from + 1;
            float lowestMagnitude = magnitudes[lowest];
            for (int j = from + 2; j < to; ++j) {
                const float m = magnitudes[j];
                const bool lower = m < lowestMagnitude;
                lowest = lower ? j : lowest;
                lowestMagnitude = lower ? m : lowestMagnitude;
            }
        }
        boundaries[i] = lowest;
    }
    boundaries[peakCount] = half;

    // The frequencies read: those of the peaks (the synthesis) and of the searched bins (the
    // detector's fundamental).
    this->MeasureFrequencies(peaks, peakCount);
    this->MeasureFrequencies(this->lowestBin, this->highestBin);
    this->KeepPhases(0, half);

    largestMagnitude = half > 0 ? *std::max_element(magnitudes, magnitudes + half) : 0.0f;

    SpectrumDirections(spectrum, magnitudes, unitReal, unitImaginary, half);

    std::copy(magnitudes, magnitudes + half, envelope);
    for (double a : EnvelopeCoefficients) {
        OnePolePass(envelope, half, true, 1.0 - a, a);
        OnePolePass(envelope, half, false, a, a);
    }
}

template <int MaxSize>
void TwPitchFFTPeak<MaxSize>::ShiftPeaks(double ratio, double wet, double keepFormants,
                                         double formantRatio, TwPitchShiftPhases& accumulators,
                                         float* spectrum) noexcept {
    const int frameSize = GetFrameSize();
    const int half = std::min({frameSize / 2, MaxSize / 2, TwPitchShiftPhases::Count});
    std::fill(synthesizedMagnitudes, synthesizedMagnitudes + half, 0.0);
    if (largestMagnitude < SilentMagnitude) {
        accumulators.silent = true;
    } else if (accumulators.silent) {
        accumulators.Clear();
    }
    const double binWidth = this->GetBinWidth();
    if (!(ratio > 0.0) || !std::isfinite(ratio) || !(binWidth > 0.0)) {
        return;
    }
    const double advance = 2.0 * Pi / GetOverlap();
    const bool formants =
        std::fabs(keepFormants) >= Epsilon || std::fabs(formantRatio - 1.0) >= Epsilon;

    for (int p = 0; p < peakCount; ++p) {
        const int peak = peaks[p];
        const int start = boundaries[p];
        const int end = boundaries[p + 1];
        const int target = static_cast<int>(std::floor(ratio * peak + 0.5));
        const int offset = target - peak;
        if (half < end + offset) {
            break;
        }
        if (end + offset <= 0) {
            continue;
        }
        // The peak's phase one hop on at its moved true frequency.
        const double phase =
            WrapPhase(accumulators.values[target] +
                      (ratio * frequencies[peak] - target * binWidth) / binWidth * advance +
                      target * advance);
        // e^(i (phase - phase of the peak)): each bin j of the region then comes out at its own
        // direction turned by it, the angle phase + phases[j] - phases[peak].
        const double peakReal = unitReal[peak];
        const double peakImaginary = unitImaginary[peak];
        const double cosine = std::cos(phase);
        const double sine = std::sin(phase);
        const double turnReal = cosine * peakReal + sine * peakImaginary;
        const double turnImaginary = sine * peakReal - cosine * peakImaginary;
        for (int j = start; j < end; ++j) {
            const int d = j + offset;
            if (d < 1) {
                continue;
            }
            double value = wet * magnitudes[j];
            if (formants) {
                const double source = keepFormants * d + (1.0 - keepFormants) * j;
                const int u = std::clamp(static_cast<int>(formantRatio * source), 0, half - 1);
                value *= std::min(MaxFormantGain, double(envelope[u]) / envelope[j]);
            }
            if (value > synthesizedMagnitudes[d]) {
                synthesizedMagnitudes[d] = value;
                synthesizedPhases[d] = phase + phases[j] - phases[peak];
                synthesizedCosines[d] =
                    static_cast<float>(turnReal * unitReal[j] - turnImaginary * unitImaginary[j]);
                synthesizedSines[d] =
                    static_cast<float>(turnReal * unitImaginary[j] + turnImaginary * unitReal[j]);
            }
        }
    }
    // The accumulators were read above; now they take this frame's phases. Selections rather
    // than branches: which bins were written follows the signal.
    for (int d = 1; d < half; ++d) {
        const double m = synthesizedMagnitudes[d];
        const bool written = m > 0.0;
        accumulators.values[d] = written ? synthesizedPhases[d] : accumulators.values[d];
        const float re = written ? static_cast<float>(m * synthesizedCosines[d]) : 0.0f;
        const float im = written ? static_cast<float>(m * synthesizedSines[d]) : 0.0f;
        spectrum[2 * d] = written ? spectrum[2 * d] + re : spectrum[2 * d];
        spectrum[2 * d + 1] = written ? spectrum[2 * d + 1] + im : spectrum[2 * d + 1];
    }
}

template class TwPitchFFTPeak<4096>;
