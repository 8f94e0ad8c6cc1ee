// TwAudioFFTProcessor: a streaming overlap-add processor that lets a subclass change the spectrum
// of every windowed frame.
#pragma once

#include "dsp/fft.h"
#include "dsp/signal_window.h"

// Frames of N samples (a power of two, at most MaxFrameSize) start every hop = N / O samples;
// each is Hann-windowed, transformed into the Perm packing of TwFFT, handed to ProcessSpectrum,
// transformed back with the output scale 1 / (O S) (S the window sum, or the sum of squares with
// the synthesis window), windowed again when the synthesis window is on, and overlap-added into
// the output. The output lags the input by exactly N samples; an unchanged spectrum comes out at
// about unity gain.
//
// Threads: SetFrameSize, SetOverlap, ApplySize and the constructor build the window and the
// transform (they allocate) and belong under the processing lock off the audio thread; Process
// and Reset run on the audio thread: no allocation, no lock, nothing thrown. The sample arrays
// are inline in the object.
class TwAudioFFTProcessor {
public:
    static constexpr int MaxFrameSize = 32768;
    static constexpr int DefaultFrameSize = 1024;
    static constexpr int DefaultOverlap = 8;

    // N = 1024, O = 8, no synthesis window, window and transform built.
    TwAudioFFTProcessor();
    virtual ~TwAudioFFTProcessor();
    TwAudioFFTProcessor(const TwAudioFFTProcessor&) = delete;
    TwAudioFFTProcessor& operator=(const TwAudioFFTProcessor&) = delete;

    // Streams count samples from input to output (they may be the same buffer). Non-finite
    // input samples enter as 0, so one bad sample cannot stay in the running state.
    void Process(float* output, const float* input, int count) noexcept;

    // Stores N (held to a power of two within 2 .. MaxFrameSize by the caller: anything else
    // keeps the size) and runs ApplySize.
    void SetFrameSize(int size);
    int GetFrameSize() const noexcept { return size; }
    // O from 1 to N; the hop N / O is used from the next frame on.
    void SetOverlap(int count) noexcept;
    int GetOverlap() const noexcept { return overlap; }
    int GetHop() const noexcept { return size / overlap; }
    void SetSynthesisWindow(bool on) noexcept { synthesisWindow = on; }
    bool HasSynthesisWindow() const noexcept { return synthesisWindow; }

    // Rebuilds the Hann window and sizes the transform when N changed, then Reset.
    virtual void ApplySize();
    // Clears the N input and 2 N output samples in use and both positions.
    virtual void Reset() noexcept;

protected:
    // Changes one frame's spectrum in place (N floats, Perm packing). Nothing in the base.
    virtual void ProcessSpectrum(int frameSize, float* spectrum) noexcept;

private:
    void ProcessFrame() noexcept;
    // Copies count samples of the output queue from queue position `from` on.
    void ReadOutput(float* output, int from, int count) const noexcept;

    // Only the first N (input) and 2 N (output) samples are in use: Reset clears those, and the
    // rest is never read, so a new object leaves the memory beyond them untouched. Both are
    // rings, so that a hop moves a start index instead of the samples: input sample i of the
    // frame (the oldest first) is inputBuffer[(inputStart + i) mod N], queue position p is
    // outputBuffer[(outputStart + p) mod 2 N].
    float inputBuffer[MaxFrameSize];
    float outputBuffer[2 * MaxFrameSize];
    // Written in full before each frame reads it. Aligned as the transform's own buffers are, so
    // that both transforms run on it in place instead of through a copy.
    alignas(32) float work[MaxFrameSize];
    int fill = 0;
    int readPosition = 0;
    int inputStart = 0;
    int outputStart = 0;
    int size = DefaultFrameSize;
    int overlap = DefaultOverlap;
    bool synthesisWindow = false;
    TwSignalWindow window;
    TwFFT transform;
};
