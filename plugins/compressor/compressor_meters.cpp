// The compressor's output level meters and its bar-meter ranges.
#include "plugins/compressor/compressor_meters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Epsilon = 1e-50;
constexpr double DenormalGuard = 1e-15;
// -60 dB on the amplitude scale, and the factor that maps 0.001 .. 1 onto 0 .. 1.
constexpr double MeterFloor = 0.001;
constexpr double MeterScale = 1.001001001001001;
constexpr double ReductionShown = 0.999;

} // namespace

TwCompressorMeters::TwCompressorMeters() noexcept {
    // Until SetSampleRate runs, both meters fall alike, by exp(-1/256), about 0.9961 per frame.
    fast.coefficient = slow.coefficient = Coefficient(InitialSamples);
}

double TwCompressorMeters::Coefficient(double samples) noexcept {
    // A zero coefficient drops the held value at the next non-empty block, leaving just that
    // block's peak.
    return std::fabs(samples) < Epsilon ? 0.0 : std::exp(-1.0 / samples);
}

void TwCompressorMeters::SetSampleRate(double sampleRate) noexcept {
    fast.coefficient = Coefficient(FastSeconds * sampleRate);
    slow.coefficient = Coefficient(SlowSeconds * sampleRate);
}

void TwCompressorMeters::Clear() noexcept {
    fast.value = slow.value = 0.0;
}

void TwCompressorMeters::UpdateMeters(double peak, int n) noexcept {
    const double squared = std::isfinite(peak) ? peak * peak : 0.0;
    for (Meter* meter : {&fast, &slow}) {
        // Raising to n makes the fall independent of how frames are split into blocks; n = 0 keeps
        // the value.
        const double held = std::pow(meter->coefficient, std::max(n, 0)) * meter->value;
        // Added after the maximum, the guard keeps a long silence from decaying into denormals.
        meter->value = std::max(squared, std::isfinite(held) ? held : 0.0) + DenormalGuard;
    }
}

double TwCompressorMeters::Level(double value) noexcept {
    // The value is a squared amplitude: 0.25 gives amplitude 0.5, then 0.4995, then about 0.707.
    // Levels above 1 are not capped.
    return std::sqrt(std::max(0.0, (std::sqrt(std::max(value, 0.0)) - MeterFloor) * MeterScale));
}

void TwCompressorMeters::PublishMeters() noexcept {
    fastRange.first = 0.0;
    fastRange.second = Level(fast.value);
    slowRange.first = slowRange.second = Level(slow.value);
}

void TwCompressorMeters::PublishGainReduction(double ratio) noexcept {
    // The negated test also sends a NaN ratio to NoReduction.
    gainReduction.first = !(ratio < ReductionShown) ? NoReduction : std::sqrt(std::max(ratio, 0.0));
    gainReduction.second = 1.0;
    PublishMeters();
}

// Only the ranges change; the held values stay, so a later PublishMeters shows them again.
void TwCompressorMeters::ClearLevels() noexcept {
    fastRange.second = 0.0;
    slowRange.first = slowRange.second = 0.0;
}
