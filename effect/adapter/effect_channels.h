// Helpers of the effects' processing entries: the channels of a block an effect can process and
// the whole-hertz sample rate the effects keep.
#pragma once

#include "dsp/vector.h"
#include "plugin/audio_block.h"

#include <algorithm>

#include <cmath>

// Gathers the effect's channels 0 .. count - 1 of the block while both the input and the output
// slot exist; answers how many were gathered (a missing slot ends the run), 0 for a block
// without inputs, outputs or frames. The arrays must hold count pointers. Audio thread: no
// allocation.
inline int TwGatherEffectChannels(const TwAudioBlock& block, int count, const float** inputs,
                                  float** outputs) noexcept {
    if (!block.HasInputs() || !block.HasOutputs() || block.GetFrames() <= 0) {
        return 0;
    }
    int channels = 0;
    for (; channels < count; ++channels) {
        inputs[channels] = block.GetInputSlot(channels);
        outputs[channels] = block.GetOutputSlot(channels);
        if (inputs[channels] == nullptr || outputs[channels] == nullptr) {
            break;
        }
    }
    return channels;
}

// A host's sample rate in whole hertz; a rate that is not a positive finite number, or that does
// not fit an int, gives 0 (the effect then waits for a usable one).
inline int TwWholeHertzSampleRate(double rate) noexcept {
    constexpr double Beyond = 2147483647.0;
    return std::isfinite(rate) && rate >= 1.0 && rate < Beyond ? static_cast<int>(rate) : 0;
}

// The largest magnitude over `frames` samples of `count` channels (MaxAbs of each).
template <typename Sample>
float TwLargestMagnitude(Sample* const* channels, int count, int frames) noexcept {
    float peak = 0.0f;
    for (int c = 0; c < count; ++c) {
        peak = std::max(peak, MaxAbs(channels[c], frames));
    }
    return peak;
}
