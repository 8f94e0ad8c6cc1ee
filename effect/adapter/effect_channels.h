// Helpers of the effects' processing entries: the channels of a block an effect can process and
// the whole-hertz sample rate the effects keep.
#pragma once

#include "plugin/audio_block.h"

#include <cmath>

// Gathers the effect's channels 0 .. count - 1 of the block while both the input and the output
// slot exist; answers how many were gathered (a missing slot ends the run). The arrays must hold
// count pointers. Audio thread: no allocation.
inline int TwGatherEffectChannels(const TwAudioBlock& block, int count, const float** inputs,
                                  float** outputs) noexcept {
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
