// TwAudioFFTReader: cuts a sample stream into overlapping Hann-windowed frames and hands each
// frame's spectrum to a virtual handler.
#pragma once

#include "dsp/fft.h"
#include "dsp/signal_window.h"
#include "foundation/core/object.h"

// Frames of N samples (a power of two up to MaxFrameSize) overlap by truncate(N * overlap)
// samples, so the hop is N minus that. Each frame is windowed, transformed (Perm packing of
// TwFFT) and given 1e-15 in every value before ProcessFrame sees it.
//
// Threads: SetSize, SetOverlap and Reconfigure build the window and the transform (they
// allocate) and belong on the thread that changes the settings; AddSamples is the audio thread's:
// noexcept, no allocation. All sample arrays are inline in the object.
class TwAudioFFTReader : public TwObject {
public:
    static constexpr int MaxFrameSize = 32768;
    static constexpr int DefaultFrameSize = 4096;

    TwAudioFFTReader();
    ~TwAudioFFTReader() override;
    TwAudioFFTReader(const TwAudioFFTReader&) = delete;
    TwAudioFFTReader& operator=(const TwAudioFFTReader&) = delete;

    // Appends n samples; every time N are held, one frame is analysed and the kept overlap moves to
    // the front. Does nothing until the transform has the frame size (Reconfigure sets it).
    void AddSamples(const float* samples, int n) noexcept;

    // The frame size: a power of two from 2 to MaxFrameSize, else TwException "Invalid frame
    // size."; a change runs Reconfigure.
    virtual void SetSize(int size);
    int GetSize() const noexcept { return size; }
    // The overlap, held within [0, 1 - 1 / N] so the hop is at least one sample (NaN gives 0); a
    // change runs Reconfigure.
    void SetOverlap(double fraction);
    double GetOverlap() const noexcept { return overlap; }
    // Samples carried from one frame to the next: truncate(N * overlap).
    int GetKeptSamples() const noexcept;
    int GetFill() const noexcept { return fill; }

    // fill = min(fill, N); rebuilds the Hann window of N points when needed and sizes the
    // transform.
    virtual void Reconfigure();

protected:
    // Called with each frame's spectrum (N floats in Perm packing; pair 0 holds DC and Nyquist).
    // Does nothing in the reader.
    virtual void ProcessFrame(int frameSize, float* spectrum) noexcept;

private:
    // Only the first fill samples hold data and a frame is analysed once N are written, so
    // nothing is read before it is written: a new object leaves this memory untouched.
    float sampleBuffer[MaxFrameSize];
    // Written in full before each frame reads it.
    float frameBuffer[MaxFrameSize];
    int fill = 0;
    int size = DefaultFrameSize;
    double overlap = 0.0;
    TwSignalWindow window;
    TwFFT transform;
};
