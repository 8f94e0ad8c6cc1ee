// Sample buffer helpers shared by the block path and its set-up: growing a buffer, copying and
// clearing channels, and a delay queue brought to a length.
#pragma once

#include "foundation/containers/array_queue.h"
#include "foundation/containers/list.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Grows a buffer to hold `count` samples; allocates only when `count` is larger than any size
// before (set-up sizes every buffer for the largest block, so the audio thread never grows one).
inline float* TwGrowSampleBuffer(TwList<float>& buffer, int count) {
    if (buffer.Count() < count) {
        buffer.Resize(count);
    }
    return buffer.Items();
}

// Copies a channel unless both are the same buffer or either is missing (memmove: they may
// overlap).
inline void TwCopySamples(const float* input, float* output, int frames) noexcept {
    if (input != output && input != nullptr && output != nullptr) {
        std::memmove(output, input, static_cast<std::size_t>(frames) * sizeof(float));
    }
}

inline void TwClearSamples(float* output, int frames) noexcept {
    if (output != nullptr) {
        std::memset(output, 0, static_cast<std::size_t>(frames) * sizeof(float));
    }
}

// A queue brought to exactly `length` samples: zeros appended, or the oldest samples dropped.
// `spare` holds the samples while the storage grows to `length + headroom`, so that blocks of up
// to `headroom` samples never make the queue allocate.
inline void TwSetQueueLength(TwArrayQueue<float>& queue, int length, int headroom,
                             TwList<float>& spare) {
    length = std::max(length, 0);
    if (queue.GetSize() > length) {
        float* dropped = TwGrowSampleBuffer(spare, queue.GetSize() - length);
        queue.Pop(dropped, queue.GetSize() - length);
    } else if (queue.GetSize() < length) {
        queue.PushRepeated(0.0f, length - queue.GetSize());
    }
    const int wanted = length + std::max(headroom, 0);
    if (queue.GetStorage().Count() < wanted && length > 0) {
        float* kept = TwGrowSampleBuffer(spare, length);
        queue.Pop(kept, length);
        queue.PushRepeated(0.0f, wanted);
        queue.Empty();
        queue.Push(kept, length);
    }
}
