// Layout of the logarithmic display axis and its mapping to FFT bins.
#include "dsp/frequency_axis.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
// Two values closer than this count as unchanged.
constexpr double CacheTolerance = 1e-50;
} // namespace

// Clamping comes before the cache test, so asking for 2000 points again matches the stored 1024
// and returns false.
bool TwFrequencyAxis::SetFrequencies(double low, double high, int pointCount) {
    pointCount = std::clamp(pointCount, 0, MaxPoints);
    if (std::fabs(low - lowFrequency) < CacheTolerance &&
        std::fabs(high - highFrequency) < CacheTolerance && pointCount == count)
        return false;
    lowFrequency = low;
    highFrequency = high;
    count = pointCount;
    logLow = std::log10(low);
    logHigh = std::log10(high);
    const double decades = logHigh - logLow;
    // Equal limits span no decades; 0 replaces the division by zero, and every point then lands on
    // that one frequency.
    pointsPerDecade = decades != 0.0 ? count / decades : 0.0;
    // The half step centres each point in its slot: 10 to 1000 Hz in 2 points gives about 31.6 and
    // 316 Hz.
    for (int i = 0; i < count; ++i)
        frequencies[i] = static_cast<float>(std::pow(10.0, logLow + (i + 0.5) * decades / count));
    positionsStale = true;
    return true;
}

bool TwFrequencyAxis::SetFrequencies(const TwFrequencyAxis& source, int first, int pointCount) {
    // The start is clamped first so that the upper bound for the count cannot be negative.
    first = std::clamp(first, 0, source.count);
    pointCount = std::clamp(pointCount, 0, source.count - first);
    const float* section = source.frequencies + first;
    if (pointCount == count && std::equal(section, section + pointCount, frequencies))
        return false;
    count = pointCount;
    std::copy(section, section + pointCount, frequencies);
    // Here the limits are the centres of the first and last points taken, not slot edges; an empty
    // section gets 0, which the logarithms below must skip.
    lowFrequency = pointCount > 0 ? section[0] : 0.0;
    highFrequency = pointCount > 0 ? section[pointCount - 1] : 0.0;
    logLow = lowFrequency > 0.0 ? std::log10(lowFrequency) : 0.0;
    logHigh = highFrequency > 0.0 ? std::log10(highFrequency) : 0.0;
    pointsPerDecade = source.pointsPerDecade;
    positionsStale = true;
    return true;
}

void TwFrequencyAxis::SetBinMapping(int size, double rate) {
    if (!positionsStale && size == fftSize && std::fabs(rate - sampleRate) < CacheTolerance)
        return;
    // Leaving before anything is stored keeps the stale flag, so the next valid request still
    // computes. The negated test also rejects a NaN rate.
    if (size < 2 || !(rate > 0.0))
        return;
    fftSize = size;
    sampleRate = rate;
    positionsStale = false;
    const double binsPerHertz = size / rate;
    // One hertz below the Nyquist frequency at most.
    const double highest = (rate - 2.0) / 2.0;
    // With 4096 points at 48000 Hz, 1000 Hz maps to about bin 85.33.
    for (int i = 0; i < count; ++i)
        binPositions[i] = static_cast<float>(
            binsPerHertz * std::min(static_cast<double>(frequencies[i]), highest));
}

void TwFrequencyAxis::Set(int size, double rate, double low, double high, int pointCount) {
    // The layout goes first because the mapping reads its frequencies and stale flag.
    SetFrequencies(low, high, pointCount);
    SetBinMapping(size, rate);
    GrowBinList(size);
}

void TwFrequencyAxis::SetSection(const TwFrequencyAxis& source, int first, int pointCount, int size,
                                 double rate) {
    SetFrequencies(source, first, pointCount);
    SetBinMapping(size, rate);
    GrowBinList(size);
}

void TwFrequencyAxis::GrowBinList(int size) {
    const std::size_t half = size > 1 ? static_cast<std::size_t>(size / 2) : 0;
    // The list never shrinks; a half of 1500 reserves 2048 entries, leaving room for later growth.
    if (binList.size() < half) {
        binList.reserve(std::bit_ceil(half));
        binList.resize(half);
    }
}
