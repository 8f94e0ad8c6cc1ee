// Peak analysis and the phase-locked peak shifting of the pitch shifter.
#include "plugins/auto_pitch/pitch_fft_peak.h"

#include "dsp/spectrum_polar.h"
#include "plugins/auto_pitch/detail/shift_pass_kernels.h"
#include "plugins/auto_pitch/envelope_passes.h"
#include "plugins/auto_pitch/sine_cosine.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double Epsilon = 1e-50;
// Frames whose largest magnitude stays below this are silent.
constexpr float SilentMagnitude = 1.0f;
// The envelope's one-pole coefficients, one pass pair each.
constexpr double EnvelopeCoefficients[] = {0.7, 0.5, 0.3};

// The largest of n values (0 for none), four lanes at a time; what std::max_element finds,
// which a NaN among the values makes depend on the order: then the values go through it.
float LargestOf(const float* values, int n) noexcept {
    if (n < 4) {
        return n > 0 ? *std::max_element(values, values + n) : 0.0f;
    }
    __m128 largest = _mm_loadu_ps(values);
    __m128 unordered = _mm_cmpunord_ps(largest, largest);
    int i = 4;
    for (; i + 4 <= n; i += 4) {
        const __m128 x = _mm_loadu_ps(values + i);
        largest = _mm_max_ps(largest, x);
        unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(x, x));
    }
    float lanes[4];
    _mm_storeu_ps(lanes, largest);
    float result = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    bool nan = _mm_movemask_ps(unordered) != 0;
    for (; i < n; ++i) {
        result = std::max(result, values[i]);
        nan = nan || std::isnan(values[i]);
    }
    return nan ? *std::max_element(values, values + n) : result;
}

__m128d Select(__m128d mask, __m128d whenSet, __m128d otherwise) noexcept {
    return _mm_or_pd(_mm_and_pd(mask, whenSet), _mm_andnot_pd(mask, otherwise));
}

// values[0] and values[1] in double lanes (the 64-bit load reads through the vector type).
__m128d LoadTwo(const float* values) noexcept {
    return _mm_cvtps_pd(
        _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values))));
}

__m128 SelectFloats(__m128 mask, __m128 whenSet, __m128 otherwise) noexcept {
    return _mm_or_ps(_mm_and_ps(mask, whenSet), _mm_andnot_ps(mask, otherwise));
}

// values[0] and values[1] in the low float lanes, and back.
__m128 LoadTwoFloats(const float* values) noexcept {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values)));
}

void StoreTwo(float* values, __m128 pair) noexcept {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(values), _mm_castps_si128(pair));
}

bool HasAVX() noexcept {
    return __builtin_cpu_supports("avx");
}

// Into -pi .. pi by whole turns.
double WrapPhase(double phase) noexcept {
    return phase - 2.0 * Pi * std::floor((phase + Pi) / (2.0 * Pi));
}

// std::floor of both lanes, for values within the 32-bit integers: the truncation, one less
// where it rounded up, and the sign of a zero kept (floor(-0) is -0).
__m128d Floor(__m128d x) noexcept {
    const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(x));
    const __m128d floored =
        _mm_sub_pd(truncated, _mm_and_pd(_mm_cmpgt_pd(truncated, x), _mm_set1_pd(1.0)));
    return _mm_or_pd(floored, _mm_and_pd(x, _mm_set1_pd(-0.0)));
}

// WrapPhase of both lanes, by the same steps.
__m128d WrapPhase(__m128d phase) noexcept {
    const __m128d pi = _mm_set1_pd(Pi);
    const __m128d turn = _mm_set1_pd(2.0 * Pi);
    return _mm_sub_pd(phase, _mm_mul_pd(turn, Floor(_mm_div_pd(_mm_add_pd(phase, pi), turn))));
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
#pragma GCC unroll 4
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

    largestMagnitude = LargestOf(magnitudes, half);

    SpectrumDirections(spectrum, magnitudes, unitReal, unitImaginary, half);

    std::copy(magnitudes, magnitudes + half, envelope);
    const TwEnvelopePassKernel kernel = TwGetEnvelopePassKernel();
    for (double a : EnvelopeCoefficients) {
        TwRunEnvelopePass(envelope, half, true, 1.0 - a, a, kernel);
        TwRunEnvelopePass(envelope, half, false, a, a, kernel);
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

    // The peaks that are synthesised (up to the first whose region would leave the spectrum),
    // each one's offset and its phase one hop on at its moved true frequency; then the sines and
    // cosines of those phases, all at once.
    int synthesized = 0;
    {
        const __m128d ratioLanes = _mm_set1_pd(ratio);
        const __m128d binWidthLanes = _mm_set1_pd(binWidth);
        const __m128d advanceLanes = _mm_set1_pd(advance);
        const __m128i halfLanes = _mm_set1_epi32(half);
        for (; synthesized + 2 <= peakCount; synthesized += 2) {
            const __m128i peakLanes =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(peaks + synthesized));
            const __m128i targetLanes = _mm_cvttpd_epi32(Floor(
                _mm_add_pd(_mm_mul_pd(ratioLanes, _mm_cvtepi32_pd(peakLanes)), _mm_set1_pd(0.5))));
            const __m128i offsetLanes = _mm_sub_epi32(targetLanes, peakLanes);
            const __m128i endLanes =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(boundaries + synthesized + 1));
            // A region that would leave the spectrum ends the synthesis: its pair is left to
            // the single peaks below.
            if ((_mm_movemask_epi8(
                     _mm_cmpgt_epi32(_mm_add_epi32(endLanes, offsetLanes), halfLanes)) &
                 0xff) != 0) {
                break;
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(peakOffsets + synthesized), offsetLanes);
            const int target0 = _mm_cvtsi128_si32(targetLanes);
            const int target1 = _mm_cvtsi128_si32(_mm_srli_si128(targetLanes, 4));
            const __m128d targets = _mm_cvtepi32_pd(targetLanes);
            const __m128d kept =
                _mm_set_pd(accumulators.values[target1], accumulators.values[target0]);
            const __m128d moved =
                _mm_set_pd(frequencies[peaks[synthesized + 1]], frequencies[peaks[synthesized]]);
            const __m128d deviation =
                _mm_mul_pd(_mm_div_pd(_mm_sub_pd(_mm_mul_pd(ratioLanes, moved),
                                                 _mm_mul_pd(targets, binWidthLanes)),
                                      binWidthLanes),
                           advanceLanes);
            _mm_storeu_pd(peakPhases + synthesized,
                          WrapPhase(_mm_add_pd(_mm_add_pd(kept, deviation),
                                               _mm_mul_pd(targets, advanceLanes))));
        }
    }
    for (; synthesized < peakCount; ++synthesized) {
        const int peak = peaks[synthesized];
        const int end = boundaries[synthesized + 1];
        const int target = static_cast<int>(std::floor(ratio * peak + 0.5));
        const int offset = target - peak;
        if (half < end + offset) {
            break;
        }
        peakOffsets[synthesized] = offset;
        peakPhases[synthesized] =
            WrapPhase(accumulators.values[target] +
                      (ratio * frequencies[peak] - target * binWidth) / binWidth * advance +
                      target * advance);
    }
    TwSinesAndCosines(peakPhases, peakSines, peakCosines, synthesized);

    // Every bin's moved value over the regions of those peaks in one pass: the wet magnitude,
    // scaled by the envelope ratio with formants. Bins whose destination falls below bin 1 get
    // a value too (their envelope read held within the spectrum); it is never used.
    const int span = synthesized > 0 ? boundaries[synthesized] : 1;
    if (formants) {
        // Eight destinations a round from each region's start: a round that runs past the
        // region's end is overwritten by the next region (the array has room for the overrun),
        // so most regions take one round and no loop of their own length.
        const __m128i steps = _mm_set_epi32(3, 2, 1, 0);
        const __m128i four = _mm_set1_epi32(4);
        for (int p = 0; p < synthesized; ++p) {
            const int end = boundaries[p + 1];
            int j = boundaries[p];
            __m128i destinations = _mm_add_epi32(_mm_set1_epi32(j + peakOffsets[p]), steps);
            for (;;) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(binDestinations + j), destinations);
                destinations = _mm_add_epi32(destinations, four);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(binDestinations + j + 4), destinations);
                j += 8;
                if (j >= end) {
                    break;
                }
                destinations = _mm_add_epi32(destinations, four);
            }
        }
    }
    const TwShiftPassDetail::MovedValueInputs movedInputs{
        magnitudes,     envelope, binDestinations, wet, keepFormants, formantRatio,
        MaxFormantGain, half,     formants};
    int bin = HasAVX() ? TwShiftPassDetail::MovedValuesAVX(movedInputs, 1, span, binValues) : 1;
    bin = TwShiftPassDetail::MovedValuesSSE2(movedInputs, bin, span, binValues);
    for (; bin < span; ++bin) {
        double value = wet * magnitudes[bin];
        if (formants) {
            const double source = keepFormants * binDestinations[bin] + (1.0 - keepFormants) * bin;
            const int u = std::clamp(static_cast<int>(formantRatio * source), 0, half - 1);
            value *= std::min(MaxFormantGain, double(envelope[u]) / envelope[bin]);
        }
        binValues[bin] = value;
    }

    for (int p = 0; p < synthesized; ++p) {
        const int peak = peaks[p];
        const int start = boundaries[p];
        const int end = boundaries[p + 1];
        const int offset = peakOffsets[p];
        if (end + offset <= 0) {
            continue;
        }
        const double phase = peakPhases[p];
        // e^(i (phase - phase of the peak)): each bin j of the region then comes out at its own
        // direction turned by it, the angle phase + phases[j] - phases[peak].
        const double peakReal = unitReal[peak];
        const double peakImaginary = unitImaginary[peak];
        const double cosine = peakCosines[p];
        const double sine = peakSines[p];
        const double turnReal = cosine * peakReal + sine * peakImaginary;
        const double turnImaginary = sine * peakReal - cosine * peakImaginary;
        // Two bins of the region a round, by selections rather than branches (which region
        // keeps a bin follows the signal), each value by the same steps as the single bins
        // after them; destinations start at bin 1.
        const __m128d phaseLanes = _mm_set1_pd(phase);
        const __m128d peakPhase = _mm_set1_pd(phases[peak]);
        const __m128d turnRealLanes = _mm_set1_pd(turnReal);
        const __m128d turnImaginaryLanes = _mm_set1_pd(turnImaginary);
        int j = std::max(start, 1 - offset);
        for (; j + 2 <= end; j += 2) {
            const int d = j + offset;
            const __m128d value = _mm_loadu_pd(binValues + j);
            const __m128d kept = _mm_loadu_pd(synthesizedMagnitudes + d);
            const __m128d written = _mm_cmpgt_pd(value, kept);
            _mm_storeu_pd(synthesizedMagnitudes + d, Select(written, value, kept));
            const __m128d locked =
                _mm_sub_pd(_mm_add_pd(phaseLanes, LoadTwo(phases + j)), peakPhase);
            _mm_storeu_pd(synthesizedPhases + d,
                          Select(written, locked, _mm_loadu_pd(synthesizedPhases + d)));
            const __m128d re = LoadTwo(unitReal + j);
            const __m128d im = LoadTwo(unitImaginary + j);
            const __m128 cosines = _mm_cvtpd_ps(
                _mm_sub_pd(_mm_mul_pd(turnRealLanes, re), _mm_mul_pd(turnImaginaryLanes, im)));
            const __m128 sines = _mm_cvtpd_ps(
                _mm_add_pd(_mm_mul_pd(turnRealLanes, im), _mm_mul_pd(turnImaginaryLanes, re)));
            // The bins' halves of the double lane mask, for the two floats of each array.
            const __m128 mask = _mm_shuffle_ps(_mm_castpd_ps(written), _mm_castpd_ps(written),
                                               _MM_SHUFFLE(2, 0, 2, 0));
            StoreTwo(synthesizedCosines + d,
                     SelectFloats(mask, cosines, LoadTwoFloats(synthesizedCosines + d)));
            StoreTwo(synthesizedSines + d,
                     SelectFloats(mask, sines, LoadTwoFloats(synthesizedSines + d)));
        }
        for (; j < end; ++j) {
            const int d = j + offset;
            const double value = binValues[j];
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
    // The accumulators were read above; now they take this frame's phases. Two bins a round,
    // by selections rather than branches: which bins were written follows the signal.
    const TwShiftPassDetail::Synthesis synthesis{synthesizedMagnitudes, synthesizedPhases,
                                                 synthesizedCosines, synthesizedSines};
    int d = HasAVX() ? TwShiftPassDetail::AddSynthesisAVX(synthesis, 1, half, accumulators.values,
                                                          spectrum)
                     : 1;
    d = TwShiftPassDetail::AddSynthesisSSE2(synthesis, d, half, accumulators.values, spectrum);
    for (; d < half; ++d) {
        const double m = synthesizedMagnitudes[d];
        if (m > 0.0) {
            accumulators.values[d] = synthesizedPhases[d];
            spectrum[2 * d] += static_cast<float>(m * synthesizedCosines[d]);
            spectrum[2 * d + 1] += static_cast<float>(m * synthesizedSines[d]);
        }
    }
}

template class TwPitchFFTPeak<4096>;
