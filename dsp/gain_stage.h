// TwGainStage: applies a gain value to every channel of a block, ramping when the value moved.
#pragma once

#include "dsp/parameter_ramp.h"

// How a gain value maps to a linear factor. The value classes choose it by their text
// conversion: linear gain shown in dB, squared gain shown in dB, and anything else is a value in
// dB. (The value classes pick the scale; this enumeration is all the gain stage needs of them.)
enum class TwGainScale : int {
    Linear = 1,   // the value is the linear factor
    Squared = 2,  // the square of the value is the linear factor
    Decibels = 3, // the value is in dB: factor 10^(v / 20)
};

// Applies a gain value to the first channel-count channels of a block.
// Audio thread: GetGains and Process allocate nothing and throw nothing; values are changed by
// automation between blocks.
class TwGainStage {
public:
    // Most channels a stage serves (the adapter's channel pointer arrays hold 128).
    static constexpr int MaximumChannels = 128;

    // Serves two channels until told otherwise.
    TwGainStage() noexcept = default;
    explicit TwGainStage(int channels) noexcept { SetChannelCount(channels); }

    int GetChannelCount() const noexcept { return channelCount; }
    // Held in [0, MaximumChannels].
    void SetChannelCount(int channels) noexcept;

    // The value's ramp over n samples as linear gains times base: sample i gets
    // start + i step. Linear: Advance over n, start and step times base. Squared and dB: Advance
    // over one sample; without change start = factor(target) base and step 0, with change
    // start = factor(old position) base, end = factor(target) base, step = (end - start) / n.
    // The ramps are linear in gain, and afterwards the position equals the target. Returns
    // whether a ramp is needed; n <= 0 keeps the ramp for a later block and returns false with
    // the gain at the current position.
    static bool GetGains(TwParameterRamp& value, TwGainScale scale, int n, double& start,
                         double& step, double base) noexcept;

    // Ramps every channel in place when the value moved; otherwise multiplies by the flat gain,
    // skipping the block entirely when |gain - 1| < 1e-50. Null channel pointers are skipped.
    void Process(TwParameterRamp& value, TwGainScale scale, float* const* channels, int n,
                 double base) noexcept;

    // The dry mix: each of the first channel-count destinations gets its source at the value's
    // gains (GetGains with base), added to what it holds when add is set, else replacing it.
    // Without a ramp: a gain within 1e-50 of 1 copies when replacing; a gain of 0 reads no
    // source at all (replacing writes silence, adding leaves the destination), so that a
    // non-finite input never leaks through a closed mix. A null source counts as silence; null
    // destinations are skipped. A source may be its own destination.
    void Mix(TwParameterRamp& value, TwGainScale scale, const float* const* sources,
             float* const* destinations, int n, double base, bool add) noexcept;

private:
    int channelCount = 2;
};
