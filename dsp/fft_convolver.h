// Overlap-add FFT convolution of a stream with a FIR of at most B + 1 taps, in blocks of B.
#pragma once

#include "dsp/fft.h"
#include "foundation/containers/array_queue.h"

#include <memory>

// The buffers through which one convolution direction turns a stream into blocks of B and back:
// the samples waiting for the next block, the filtered samples waiting to be taken, and the tail
// of the previous block's result that overlaps the next block. After a reset the output queue
// holds B zeros ahead of everything the convolver produces, so the output lags the input by B
// samples and every call can take out as many samples as it puts in.
template <int BlockLength>
class TwFIRBlockBuffers {
public:
    static constexpr int B = BlockLength;

    TwFIRBlockBuffers() { Reset(); }

    // Zeroes the tail, empties both queues (their storage stays) and queues B zeros on the
    // output. With maximumCount > 0 the queues' storage first grows so that calls of up to
    // maximumCount samples never allocate. Allocates only while the storage grows.
    void Reset(int maximumCount = 0);

    TwArrayQueue<float> input;
    TwArrayQueue<float> output;
    float tail[B] = {};
};

// The engine: the filter spectrum (Perm packing: DC gain, the gain at N/2, then N/2 - 1 complex
// gains) and the real FFT of N = 2B with the inverse scaled by 1/N. One engine may serve several
// states (the two directions of a channel) from one thread.
template <int BlockLength>
class TwFFTConvolver {
public:
    static constexpr int B = BlockLength;
    static constexpr int N = 2 * BlockLength;
    using State = TwFIRBlockBuffers<BlockLength>;

    TwFFTConvolver() = default;
    TwFFTConvolver(const TwFFTConvolver&) = delete;
    TwFFTConvolver& operator=(const TwFFTConvolver&) = delete;

    // Loads a FIR of `count` taps (more than B + 1 are cut to B + 1 so the linear convolution
    // never wraps): zero-padded to N, transformed, 1e-15 added to every value. Allocates the
    // transform on first use; set-up thread.
    void SetFilter(const float* taps, int count);
    bool HasFilter() const noexcept { return fft.GetSize() == N; }

    // Filters count samples of the stream of `state` (dst may equal src; always delivers count
    // outputs). Per full block of B: frame = B inputs and B zeros, forward FFT, + 1e-15, times
    // the filter spectrum, inverse FFT, the stored tail added to the first half, first half out,
    // second half kept as the next tail; a frame that went non-finite is zeroed, so no NaN or
    // infinity leaves and the stream recovers with the next block. Without a filter the output is
    // the input delayed by the B queued zeros. Allocates only while a queue outgrows the storage
    // that Reset reserved.
    void Process(State& state, const float* src, float* dst, int count);

    // Resets a state (see TwFIRBlockBuffers::Reset).
    static void Reset(State& state, int maximumCount = 0) { state.Reset(maximumCount); }

    // The filter spectrum, N values (null before SetFilter).
    const float* GetSpectrum() const noexcept { return spectrum.get(); }

private:
    // Filters the B samples at the head of the frame into the output queue and the tail.
    // Pushing onto the output queue allocates only beyond the storage that Reset reserved.
    void RunBlock(State& state);

    TwFFT fft;
    std::unique_ptr<float[]> spectrum;
    std::unique_ptr<float[]> frame;
};

extern template class TwFIRBlockBuffers<512>;
extern template class TwFIRBlockBuffers<2048>;
extern template class TwFFTConvolver<512>;
extern template class TwFFTConvolver<2048>;
