// The FFT pitch detector: phase-vocoder bin frequencies, peak isolation, harmonic product,
// octave check, level gate and hold.
#include "dsp/pitch_detector.h"

#include "foundation/core/exception.h"

#include <algorithm>
#include <cmath>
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
    for (int k = 0; k < half; ++k)
        phases[k] = std::atan2(spectrum[2 * k + 1], spectrum[2 * k]);
    const int end = std::min(endBin, half);
    for (int k = std::max(firstBin, 0); k < end; ++k) {
        double d = phases[k] - previousPhases[k] - k * phaseStep;
        // A non-finite input sample leaves no usable phase: the bin reads as its centre.
        if (!std::isfinite(d))
            d = 0.0;
        previousPhases[k] = std::isfinite(phases[k]) ? phases[k] : 0.0;
        // Wrap into one turn around 0.
        if (d > 0.0) {
            const int turns = 1 - static_cast<int>(-d / Pi);
            d -= 2.0 * Pi * (turns / 2);
        } else {
            const int turns = 1 - static_cast<int>(d / Pi);
            d += 2.0 * Pi * (turns / 2);
        }
        frequencies[k] = (k + d * hopFactor / (2.0 * Pi)) * binWidth;
    }
    for (int k = 0; k < half; ++k)
        magnitudes[k] = std::sqrt(spectrum[2 * k] * spectrum[2 * k] +
                                  spectrum[2 * k + 1] * spectrum[2 * k + 1]);
}

template <int MaxSize>
int TwPitchFFTBase<MaxSize>::FindFundamental(int frameSize) noexcept {
    const int m = std::min(frameSize / 2, MaxBins);
    const int low = lowestBin;
    const int high = std::min(highestBin, m);
    if (m < 3 || low >= high)
        return -1;
    std::copy(magnitudes, magnitudes + m, work);
    const float smallest = *std::min_element(work, work + m);
    const float largest = *std::max_element(work, work + m);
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
