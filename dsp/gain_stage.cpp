// TwGainStage: gain scales and the flat or ramped gain of a block.
#include "dsp/gain_stage.h"

#include "dsp/vector.h"

#include <algorithm>
#include <cmath>

namespace {

// 20 log10 in reverse: factor = 10^(dB * DecibelToExponent).
constexpr double DecibelToExponent = 0.05;

// Turns a control value into a factor: 0.5 squared gives 0.25, and -6 on the decibel path gives
// about 0.501. Linear values do not come here, as GetGains handles them first.
double LinearFactor(double value, TwGainScale scale) noexcept {
    if (scale == TwGainScale::Squared) {
        return value * value;
    }
    return std::pow(10.0, value * DecibelToExponent);
}

} // namespace

// A negative count becomes 0, so the loops of Process and Mix do not run. Pointer arrays passed to
// them need at least channelCount entries, though single entries may be null.
void TwGainStage::SetChannelCount(int channels) noexcept {
    channelCount = std::clamp(channels, 0, MaximumChannels);
}

bool TwGainStage::GetGains(TwParameterRamp& value, TwGainScale scale, int n, double& start,
                           double& step, double base) noexcept {
    if (scale == TwGainScale::Linear) {
        const bool ramp = value.Advance(n, start, step);
        // Start and step are both scaled, so base changes the height of the ramp but not its
        // shape.
        start *= base;
        step *= base;
        return ramp;
    }
    // An empty block reports the current gain without advancing the ramp, and avoids the division
    // by n below.
    if (n <= 0) {
        start = LinearFactor(value.position, scale) * base;
        step = 0;
        return false;
    }
    double from = 0;
    double change = 0;
    if (!value.Advance(1, from, change)) {
        start = LinearFactor(from, scale) * base;
        step = 0;
        return false;
    }
    start = LinearFactor(from, scale) * base;
    const double end = LinearFactor(value.target, scale) * base;
    // The line is straight in the factor, not in decibels: from -20 dB to 0 dB over 100 samples
    // with base 1, start is 0.1 and step 0.009.
    step = (end - start) / n;
    return true;
}

void TwGainStage::Process(TwParameterRamp& value, TwGainScale scale, float* const* channels, int n,
                          double base) noexcept {
    double start = 0;
    double step = 0;
    // Called once before the exits and the loop, so the ramp advances even without channels and
    // all channels share one start and step.
    const bool ramp = GetGains(value, scale, n, start, step, base);
    if (n <= 0 || channels == nullptr) {
        return;
    }
    // A ramp may begin at 1 and move away, so only a flat gain can be skipped.
    if (!ramp && std::fabs(start - 1.0) < TwParameterRamp::Epsilon) {
        return;
    }
    for (int i = 0; i < channelCount; ++i) {
        float* channel = channels[i];
        if (channel == nullptr) {
            continue;
        }
        if (ramp) {
            VectorMultiplyRamp(channel, channel, n, static_cast<float>(start),
                               static_cast<float>(step));
        } else {
            VectorMultiplyScalar(channel, n, static_cast<float>(start));
        }
    }
}

void TwGainStage::Mix(TwParameterRamp& value, TwGainScale scale, const float* const* sources,
                      float* const* destinations, int n, double base, bool add) noexcept {
    double start = 0;
    double step = 0;
    const bool ramp = GetGains(value, scale, n, start, step, base);
    if (n <= 0 || destinations == nullptr) {
        return;
    }
    // A ramp starting at 0 is not closed; treating it so would silence a whole fade-in block.
    const bool closed = !ramp && start == 0.0;
    const bool unity = !ramp && std::fabs(start - 1.0) < TwParameterRamp::Epsilon;
    const auto gain = static_cast<float>(start);
    const auto slope = static_cast<float>(step);
    for (int i = 0; i < channelCount; ++i) {
        float* destination = destinations[i];
        if (destination == nullptr) {
            continue;
        }
        const float* source = sources != nullptr ? sources[i] : nullptr;
        if (source == nullptr || closed) {
            // Silence must overwrite the old contents when replacing, but adds nothing to an
            // existing mix.
            if (!add) {
                VectorZero(destination, n);
            }
        } else if (ramp) {
            if (add) {
                VectorMultiplyAddRamp(destination, source, n, gain, slope);
            } else {
                VectorMultiplyRamp(destination, source, n, gain, slope);
            }
        } else if (add) {
            VectorMultiplyAdd(destination, source, n, gain);
        } else if (unity) {
            if (destination != source) {
                VectorCopy(destination, source, n);
            }
        } else {
            VectorScale(destination, source, n, gain);
        }
    }
}
