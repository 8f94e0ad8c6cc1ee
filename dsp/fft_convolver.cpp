// Overlap-add FFT convolution in blocks of B.
#include "dsp/fft_convolver.h"

#include "dsp/filter_guard.h"
#include "dsp/vector.h"

#include <algorithm>
#include <cstring>

namespace {

// Denormal guard added to every spectrum value.
constexpr float kSpectrumGuard = 1e-15f;

// Grows a queue's storage to hold `capacity` values; the queue is left empty.
void GrowQueue(TwArrayQueue<float>& queue, int capacity) {
    queue.Empty();
    if (queue.GetStorage().Count() < capacity) {
        queue.PushRepeated(0.0f, capacity);
        queue.Empty();
    }
}

} // namespace

template <int BlockLength>
void TwFIRBlockBuffers<BlockLength>::Reset(int maximumCount) {
    std::fill_n(tail, B, 0.0f);
    if (maximumCount > 0) {
        // The input never holds more than B - 1 + count, the output never more than B + count.
        GrowQueue(input, B + maximumCount);
        GrowQueue(output, B + maximumCount);
    }
    input.Empty();
    output.Empty();
    output.PushRepeated(0.0f, B);
}

template <int BlockLength>
void TwFFTConvolver<BlockLength>::SetFilter(const float* taps, int count) {
    if (!spectrum) {
        spectrum = std::make_unique<float[]>(N);
        frame = std::make_unique<float[]>(N);
    }
    fft.SetNormalise(true);
    fft.SetSize(N);
    const int used = std::clamp(count, 0, B + 1);
    std::fill_n(spectrum.get(), N, 0.0f);
    if (used > 0) {
        std::memcpy(spectrum.get(), taps, static_cast<std::size_t>(used) * sizeof(float));
    }
    fft.Forward(spectrum.get());
    VectorAddScalar(spectrum.get(), N, kSpectrumGuard);
}

template <int BlockLength>
void TwFFTConvolver<BlockLength>::RunBlock(State& state) {
    float* data = frame.get();
    std::fill_n(data + B, B, 0.0f);
    fft.Forward(data);
    VectorAddScalar(data, N, kSpectrumGuard);
    data[0] *= spectrum[0];
    data[1] *= spectrum[1];
    VectorComplexMultiply(data + 2, data + 2, spectrum.get() + 2, N / 2 - 1);
    fft.Transform(data);
    VectorAdd(data, state.tail, B);
    // NaN or infinite input (or overflow) spoils the whole frame: it leaves as zeros.
    TwScrubNonFinite(data, N);
    state.output.Push(data, B);
    std::memcpy(state.tail, data + B, sizeof(float) * B);
}

template <int BlockLength>
void TwFFTConvolver<BlockLength>::Process(State& state, const float* src, float* dst, int count) {
    if (count <= 0) {
        return;
    }
    if (!HasFilter()) {
        // No filter designed: the stream passes through the block delay unfiltered.
        state.output.Push(src, count);
    } else {
        // Complete the block that waits in the input queue, run the full blocks straight from
        // src, and queue what is left: the input queue never holds more than B - 1 samples, so
        // no call moves more than that through it.
        int used = 0;
        if (state.input.GetSize() > 0) {
            used = std::min(count, std::max(B - state.input.GetSize(), 0));
            state.input.Push(src, used);
            while (state.input.GetSize() >= B) {
                state.input.Pop(frame.get(), B);
                RunBlock(state);
            }
        }
        if (state.input.GetSize() == 0) {
            for (; count - used >= B; used += B) {
                std::memcpy(frame.get(), src + used, sizeof(float) * B);
                RunBlock(state);
            }
        }
        state.input.Push(src + used, count - used);
    }
    // The B zeros queued by Reset keep at least count samples waiting.
    const int available = std::min(count, state.output.GetSize());
    state.output.Pop(dst, available);
    std::fill(dst + available, dst + count, 0.0f);
}

template class TwFIRBlockBuffers<512>;
template class TwFIRBlockBuffers<2048>;
template class TwFFTConvolver<512>;
template class TwFFTConvolver<2048>;
