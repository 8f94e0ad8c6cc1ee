// The FFT pitch detector: phase-vocoder bin frequencies, peak isolation, harmonic product,
// octave check, level gate and hold.
#include "dsp/pitch_detector.h"

#include "dsp/spectrum_polar.h"
#include "foundation/core/exception.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
// A hold accepts frequencies within this ratio range of the candidate.
constexpr double HoldLowRatio = 0.8;
constexpr double HoldHighRatio = 1.25;
// The harmonic product runs when the bins below the strongest peak hold this share of it.
constexpr double HarmonicProductShare = 0.1;
// Magnitudes below this count as silence (a sine of amplitude A peaks near A N / 4).
constexpr float SilenceMagnitude = 1.0f;

// The smallest and the largest of n values (n > 0): what std::min_element and std::max_element
// find, four lanes at a time. Where the lanes could pick another value than the first of equal
// ones (a zero, whose sign the lanes may take from another) or a NaN makes the answer depend on
// the order, the values go through the library's search instead.
void Extremes(const float* values, int n, float& smallest, float& largest) noexcept {
    int i = 0;
    float low = values[0];
    float high = values[0];
    bool unordered = false;
    if (n >= 4) {
        __m128 lows = _mm_loadu_ps(values);
        __m128 highs = lows;
        __m128 nan = _mm_cmpunord_ps(lows, lows);
        for (i = 4; i + 4 <= n; i += 4) {
            const __m128 x = _mm_loadu_ps(values + i);
            lows = _mm_min_ps(lows, x);
            highs = _mm_max_ps(highs, x);
            nan = _mm_or_ps(nan, _mm_cmpunord_ps(x, x));
        }
        float lowLanes[4];
        float highLanes[4];
        _mm_storeu_ps(lowLanes, lows);
        _mm_storeu_ps(highLanes, highs);
        low = std::min(std::min(lowLanes[0], lowLanes[1]), std::min(lowLanes[2], lowLanes[3]));
        high = std::max(std::max(highLanes[0], highLanes[1]), std::max(highLanes[2], highLanes[3]));
        unordered = _mm_movemask_ps(nan) != 0;
    }
    for (; i < n; ++i) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
        unordered = unordered || std::isnan(values[i]);
    }
    if (unordered || low == 0.0f || high == 0.0f) {
        low = *std::min_element(values, values + n);
        high = *std::max_element(values, values + n);
    }
    smallest = low;
    largest = high;
}
} // namespace

template <int MaxSize>
void TwPitchFFTBase<MaxSize>::Init(double factor, double rate, int frameSize) noexcept {
    hopFactor = factor;
    phaseStep = 2.0 * Pi / factor;
    std::fill(std::begin(previousPhases), std::end(previousPhases), 0.0);
    std::fill(std::begin(frequencies), std::end(frequencies), 0.0);
    if (!(rate > 0.0) || frameSize < 2 || frameSize > MaxSize) {
        binWidth = 0.0;
        lowestBin = highestBin = 0;
        return;
    }
    binWidth = rate / frameSize;
    lowestBin = static_cast<int>(frameSize * LowestSearchFrequency / rate);
    highestBin =
        std::min(frameSize / 2 - 1, static_cast<int>(frameSize * HighestSearchFrequency / rate));
}

template <int MaxSize>
void TwPitchFFTBase<MaxSize>::Analyse(int frameSize, const float* spectrum, int firstBin,
                                      int endBin) noexcept {
    const int half = std::min(frameSize / 2, MaxBins);
    const int first = std::max(firstBin, 0);
    const int end = std::min(endBin, half);
    if (first < end)
        SpectrumPhases(spectrum + 2 * first, phases + first, end - first);
    MeasureFrequencies(first, end);
    KeepPhases(first, end);
    SpectrumMagnitudes(spectrum, magnitudes, half);
}

template <int MaxSize>
void TwPitchFFTBase<MaxSize>::AnalysePolar(int frameSize, const float* spectrum) noexcept {
    const int half = std::min(frameSize / 2, MaxBins);
    if (half > 0)
        SpectrumPhases(spectrum, phases, half);
    SpectrumMagnitudes(spectrum, magnitudes, half);
}

namespace {
// The phase-vocoder step in double lanes, two bins at a time: d = phase - previous - k step
// (0 when the phase is not finite), wrapped by whole turns (q half turns, rounded away from 0 to
// whole turns), frequency = (k + d a / 2 pi) bin width. Products in place of divisions. Every
// bin goes through these lanes, alone or in a pair, so a bin's frequency has the same bits
// however it is asked for.
class FrequencyLanes {
public:
    FrequencyLanes(double phaseStep, double hopFactor, double binWidth) noexcept
        : step(_mm_set1_pd(phaseStep)), perRadian(_mm_set1_pd(1.0 / Pi)),
          bins(_mm_set1_pd(hopFactor / (2.0 * Pi))), width(_mm_set1_pd(binWidth)) {}

    __m128d Frequencies(__m128d index, __m128d phase, __m128d previous) const noexcept {
        const __m128d zero = _mm_setzero_pd();
        const __m128d one = _mm_set1_pd(1.0);
        __m128d d = _mm_sub_pd(_mm_sub_pd(phase, previous), _mm_mul_pd(index, step));
        // d - d is 0 exactly when d is finite; d is finite exactly when the phase is (the
        // previous phases are kept finite).
        d = _mm_and_pd(_mm_cmpeq_pd(_mm_sub_pd(d, d), zero), d);
        const __m128d q = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(d, perRadian)));
        const __m128d positive = _mm_cmpgt_pd(d, zero);
        const __m128d away =
            _mm_or_pd(_mm_and_pd(positive, one), _mm_andnot_pd(positive, _mm_set1_pd(-1.0)));
        const __m128d turns =
            _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(_mm_add_pd(q, away), _mm_set1_pd(0.5))));
        d = _mm_sub_pd(d, _mm_mul_pd(_mm_set1_pd(2.0 * Pi), turns));
        return _mm_mul_pd(_mm_add_pd(index, _mm_mul_pd(d, bins)), width);
    }

private:
    __m128d step;
    __m128d perRadian;
    __m128d bins;
    __m128d width;
};
} // namespace

template <int MaxSize>
void TwPitchFFTBase<MaxSize>::MeasureFrequencies(int firstBin, int endBin) noexcept {
    const FrequencyLanes lanes(phaseStep, hopFactor, binWidth);
    const int end = std::min(endBin, MaxBins);
    int k = std::max(firstBin, 0);
    for (; k + 2 <= end; k += 2) {
        const __m128d index = _mm_set_pd(k + 1, k);
        // Phases k and k + 1 (the 64-bit load reads through the vector type, which may alias).
        const __m128d phase = _mm_cvtps_pd(
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(phases + k))));
        _mm_storeu_pd(frequencies + k,
                      lanes.Frequencies(index, phase, _mm_loadu_pd(previousPhases + k)));
    }
    if (k < end) {
        MeasureFrequencies(&k, 1);
    }
}

template <int MaxSize>
void TwPitchFFTBase<MaxSize>::MeasureFrequencies(const int* bins, int count) noexcept {
    const FrequencyLanes lanes(phaseStep, hopFactor, binWidth);
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const int low = bins[i];
        const int high = bins[i + 1];
        const __m128d frequency =
            lanes.Frequencies(_mm_set_pd(high, low), _mm_set_pd(phases[high], phases[low]),
                              _mm_set_pd(previousPhases[high], previousPhases[low]));
        _mm_storel_pd(frequencies + low, frequency);
        _mm_storeh_pd(frequencies + high, frequency);
    }
    if (i < count) {
        const int bin = bins[i];
        _mm_storel_pd(frequencies + bin,
                      lanes.Frequencies(_mm_set1_pd(bin), _mm_set1_pd(phases[bin]),
                                        _mm_set1_pd(previousPhases[bin])));
    }
}

template <int MaxSize>
void TwPitchFFTBase<MaxSize>::KeepPhases(int firstBin, int endBin) noexcept {
    const int end = std::min(endBin, MaxBins);
    int k = std::max(firstBin, 0);
    const __m128 zero = _mm_setzero_ps();
    for (; k + 4 <= end; k += 4) {
        const __m128 phase = _mm_loadu_ps(phases + k);
        // phase - phase is 0 exactly when the phase is finite.
        const __m128 kept = _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(phase, phase), zero), phase);
        _mm_storeu_pd(previousPhases + k, _mm_cvtps_pd(kept));
        _mm_storeu_pd(previousPhases + k + 2, _mm_cvtps_pd(_mm_movehl_ps(kept, kept)));
    }
    for (; k < end; ++k) {
        previousPhases[k] = std::isfinite(phases[k]) ? phases[k] : 0.0;
    }
}

template <int MaxSize>
int TwPitchFFTBase<MaxSize>::FindFundamental(int frameSize) noexcept {
    const int m = std::min(frameSize / 2, MaxBins);
    const int low = lowestBin;
    const int high = std::min(highestBin, m);
    if (m < 3 || low >= high)
        return -1;
    std::copy(magnitudes, magnitudes + m, work);
    float smallest;
    float largest;
    Extremes(work, m, smallest, largest);
    if (largest < SilenceMagnitude)
        return -1;

    // Keep the tops of the peaks: the falling slopes on both sides go down to the minimum.
    for (int i = 1; i < m - 1; ++i) {
        if (!(work[i - 1] < work[i] && work[i] > work[i + 1]))
            continue;
        float previous = work[i];
        for (int j = i - 1; j >= 0 && work[j] < previous; --j) {
            previous = work[j];
            work[j] = smallest;
        }
        previous = work[i];
        int j = i + 1;
        for (; j < m && work[j] < previous; ++j) {
            previous = work[j];
            work[j] = smallest;
        }
        i = j - 1; // the scan goes on after the right slope
    }

    const auto strongest = [&] {
        return static_cast<int>(std::max_element(work + low, work + high) - work);
    };
    const int p = strongest();
    if (p >= low + 2) {
        double below = 0.0;
        for (int j = low; j <= p - 2; ++j)
            below += work[j];
        // Energy below the strongest peak: it may be an overtone.
        if (below >= HarmonicProductShare * work[p])
            for (int harmonic = 2; harmonic <= 3; ++harmonic)
                for (int j = 0; harmonic * j < m; ++j)
                    work[j] *= magnitudes[harmonic * j];
    }

    const int q = strongest();
    int result = q;
    if (q >= 2 * low) {
        // Octave check: a peak half way down that stands above the mean is the fundamental.
        double mean = 0.0;
        for (int j = low; j < high; ++j)
            mean += work[j];
        mean /= high - low;
        const int c = q / 2;
        if (work[c] >= mean)
            result = c;
        else if (c + 1 < m && work[c + 1] >= mean)
            result = c + 1;
        else if (c >= 1 && work[c - 1] >= mean)
            result = c - 1;
    }
    // A tone outside the searched bins leaves only leakage and rounding noise in them, whose
    // phase-vocoder frequencies are meaningless: such a bin is no fundamental.
    return magnitudes[result] < SilenceMagnitude ? -1 : result;
}

template class TwPitchFFTBase<4096>;

TwPitchDetectorFFT::TwPitchDetectorFFT() {
    TwPitchDetectorFFT::SetSize(MaxDetectorFrameSize);
    SetOverlap(0.5);
    // Neither setter reconfigures when the value is already in place.
    TwPitchDetectorFFT::Reconfigure();
}

TwPitchDetectorFFT::~TwPitchDetectorFFT() = default;

void TwPitchDetectorFFT::SetSize(int frameSize) {
    if (frameSize > MaxDetectorFrameSize)
        TwThrow("Invalid frame size.");
    TwAudioFFTReader::SetSize(frameSize);
}

void TwPitchDetectorFFT::Reconfigure() {
    TwAudioFFTReader::Reconfigure();
    SetSampleRate(sampleRate);
}

void TwPitchDetectorFFT::SetSampleRate(double rate) {
    detectedPitch = 0.0;
    candidatePitch = 0.0;
    countdown = 0;
    sampleRate = std::isfinite(rate) ? static_cast<int>(std::clamp(rate, 0.0, 1e9)) : 0;
    UpdateHold();
    Init(1.0 / (1.0 - GetOverlap()), sampleRate, GetSize());
}

void TwPitchDetectorFFT::SetPitchRange(double lowest, double highest) noexcept {
    lowestPitch = lowest;
    highestPitch = highest;
}

void TwPitchDetectorFFT::SetHoldTime(double seconds) {
    holdTime = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    UpdateHold();
}

void TwPitchDetectorFFT::UpdateHold() noexcept {
    const int hop = GetSize() - GetKeptSamples();
    holdFrames =
        hop > 0
            ? static_cast<int>(std::floor(sampleRate / static_cast<double>(hop) * holdTime + 0.5))
            : 0;
}

void TwPitchDetectorFFT::ProcessFrame(int frameSize, float* spectrum) noexcept {
    if (frameSize > MaxDetectorFrameSize)
        return;
    Analyse(frameSize, spectrum);
    const int half = frameSize / 2;
    if (levelThreshold > 0.0) {
        double total = 0.0;
        for (int k = 0; k < half; ++k)
            total += magnitudes[k];
        if (half * levelThreshold > total)
            return;
    }
    const int bin = FindFundamental(frameSize);
    if (bin < 1)
        return;
    const double frequency = frequencies[bin];
    if (frequency < lowestPitch || frequency > highestPitch)
        return;
    if (holdFrames == 0) {
        detectedPitch = frequency;
        candidatePitch = frequency;
        return;
    }
    if (frequency >= HoldLowRatio * candidatePitch && frequency <= HoldHighRatio * candidatePitch) {
        --countdown;
        if (countdown > 0) {
            candidatePitch = frequency;
            return;
        }
        detectedPitch = frequency;
    }
    candidatePitch = frequency;
    countdown = holdFrames;
}
