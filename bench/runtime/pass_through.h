// The body of the benches' pass-through plug-ins: each processed output channel gets its input,
// or silence where the host gave none.
#pragma once

#include "plugin/audio_block.h"

#include <algorithm>

inline int TwBenchPassThrough(const TwAudioBlock& block, int channels) {
    const int frames = block.GetFrames();
    for (int c = 0; c < channels; ++c) {
        if (const float* input = block.GetInputSlot(c)) {
            std::copy_n(input, frames, block.GetOutputSlot(c));
        } else {
            std::fill_n(block.GetOutputSlot(c), frames, 0.0f);
        }
    }
    return frames;
}
