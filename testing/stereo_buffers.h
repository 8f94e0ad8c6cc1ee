// Test helper: one stereo bus of input and output buffers in the runtime's slot layout.
#pragma once

#include "plugin/audio_block.h"

#include <cstddef>
#include <vector>

// Channel j of bus b sits at slot b * 8 + j; these fill slots 0 and 1 of the inputs and outputs.
// The inputs start at left and right, the outputs at 0.
struct TwStereoBuffers {
    explicit TwStereoBuffers(int frames, float left = 0.0f, float right = 0.0f)
        : inLeft(static_cast<std::size_t>(frames), left),
          inRight(static_cast<std::size_t>(frames), right),
          outLeft(static_cast<std::size_t>(frames)), outRight(static_cast<std::size_t>(frames)) {
        Bind();
    }
    // The slots point into this object's own buffers: no copies.
    TwStereoBuffers(const TwStereoBuffers&) = delete;
    TwStereoBuffers& operator=(const TwStereoBuffers&) = delete;

    // Points the slots at the buffers again (a test that resized them or a processor that
    // changed the pointers).
    void Bind() {
        inputs[0] = inLeft.data();
        inputs[1] = inRight.data();
        outputs[0] = outLeft.data();
        outputs[1] = outRight.data();
    }

    std::vector<float> inLeft, inRight, outLeft, outRight;
    float* inputs[TwMaxChannelSlots] = {};
    float* outputs[TwMaxChannelSlots] = {};
};
