// Peak analysis and the phase-locked peak shifting of the pitch shifter.
#include "plugins/auto_pitch/pitch_fft_peak.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double Epsilon = 1e-50;
constexpr double Guard = 1e-15;
// Frames whose largest magnitude stays below this are silent.
constexpr float SilentMagnitude = 1.0f;
// The envelope's one-pole coefficients, one pass pair each.
constexpr double EnvelopeCoefficients[] = {0.7, 0.5, 0.3};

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
    this->Analyse(frameSize, spectrum, 0, half);

    peakCount = 0;
    for (int k = 2; k < half - 2; ++k) {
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
            lowest = from + 1;
            for (int j = from + 2; j < to; ++j) {
                if (magnitudes[j] < magnitudes[lowest]) {
                    lowest = j;
                }
            }
        }
        boundaries[i] = lowest;
    }
    boundaries[peakCount] = half;

    largestMagnitude = half > 0 ? *std::max_element(magnitudes, magnitudes + half) : 0.0f;

    std::copy(magnitudes, magnitudes + half, envelope);
    for (double a : EnvelopeCoefficients) {
        double y = 0.0;
        for (int k = half - 1; k >= 0; --k) {
            y = (1.0 - a) * envelope[k] + a * y + Guard;
            envelope[k] = static_cast<float>(y);
        }
        y = 0.0;
        for (int k = 0; k < half; ++k) {
            y = a * envelope[k] + a * y + Guard;
            envelope[k] = static_cast<float>(y);
        }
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
            }
        }
    }
    // The accumulators were read above; now they take this frame's phases.
    for (int d = 1; d < half; ++d) {
        if (synthesizedMagnitudes[d] > 0.0) {
            accumulators.values[d] = synthesizedPhases[d];
            synthesizedSines[d] = static_cast<float>(std::sin(synthesizedPhases[d]));
            synthesizedCosines[d] = static_cast<float>(std::cos(synthesizedPhases[d]));
        }
    }
    for (int d = 1; d < half; ++d) {
        const double m = synthesizedMagnitudes[d];
        if (m > 0.0) {
            spectrum[2 * d] += static_cast<float>(m * synthesizedCosines[d]);
            spectrum[2 * d + 1] += static_cast<float>(m * synthesizedSines[d]);
        }
    }
}

template class TwPitchFFTPeak<4096>;
