// Raising one audio channel to L times its rate and bringing it back (the up-sampling state).
#pragma once

#include "dsp/filter_cascade.h"
#include "dsp/fir_stage.h"
#include "dsp/iir_section_state.h"
#include "foundation/containers/list.h"

// One channel's up- and down-sampler. The interpolation and decimation filter is a linear-phase
// FIR run by FFT convolution (high quality: 513 taps in blocks of 512, or 2049 taps in blocks
// of 2048 when the high rate exceeds 200 kHz, cut-off at 0.49 times the host rate) or a ten-
// section Butterworth low-pass cascade at 20000/44100 of the host rate (IIR mode).
//
// Use per block of n host samples:
//   Upsample(input, n)          -> GetHighRateInput() holds n * factor samples,
//                                  GetHighRateOutput() is cleared for the effect to write;
//   the effect runs on the high-rate buffers;
//   Downsample(output, n, add)  <- reads GetHighRateOutput().
// With factor 1 both directions copy and filter nothing.
//
// Threads: Reconfigure, SetMaximumBlockSize and the constructor allocate and belong to the
// set-up side, under the owner's processing lock; Upsample and Downsample run on the audio
// thread and allocate nothing for blocks up to the maximum block size (a longer block grows the
// buffers, the only case in which they allocate or throw).
class TwResamplerState {
public:
    // Host rate 44100, factor 1, high quality and IIR on; then Reconfigure.
    TwResamplerState();
    TwResamplerState(const TwResamplerState&) = delete;
    TwResamplerState& operator=(const TwResamplerState&) = delete;

    // Designs the filters for sampleRate, factor and the quality flags: with factor above 1 and
    // highQuality, the 2049-tap stage when sampleRate x factor exceeds 200000 (highRateInUse
    // set) else the 513-tap one, and resets both block buffers of that stage; with highQuality
    // clear and useIIR set, releases both banks of section states and sets the ten-section
    // low-pass at 0.45351473922902497 x sampleRate for the rate sampleRate x factor. Factor 1
    // designs nothing. Throws only when memory runs out.
    void Reconfigure();

    // Grows the buffers so that blocks of up to n host samples never allocate, and resets the
    // block buffers of the stage in use.
    void SetMaximumBlockSize(int n);

    // Zero-stuffs n host samples into the high-rate input (x + 1e-15, times the factor when a
    // filter follows, at every factor-th position, 1e-15 between them), filters it in place
    // and clears the high-rate output. n <= 0 does nothing.
    void Upsample(const float* values, int n);
    // Filters the n x factor samples of the high-rate output in place and takes every factor-th
    // one into values, added to them when `add` is set.
    void Downsample(float* values, int n, bool add);

    float* GetHighRateInput() noexcept { return upBuffer.Items(); }
    float* GetHighRateOutput() noexcept { return downBuffer.Items(); }

    // Delay of the way up and down together in host samples: 2 (B + (taps - 1) / 2) / factor in
    // high quality (1536 / factor, or 6144 / factor with the 2049-tap stage), 0 otherwise (the
    // IIR cascade has group delay but no block delay).
    int GetLatency() const noexcept;

    int sampleRate = 44100; // host rate the filters were designed for
    int factor = 1;         // up-sampling factor L >= 1

    TwList<float> upBuffer;   // high-rate input: the up-sampled block
    TwList<float> downBuffer; // high-rate output: what the effect writes, cleared by Upsample

    TwFIRStage<512> normalRateStage;
    TwFIRBlockBuffers<512> normalRateUp;
    TwFIRBlockBuffers<512> normalRateDown;
    TwFIRStage<2048> highRateStage;
    TwFIRBlockBuffers<2048> highRateUp;
    TwFIRBlockBuffers<2048> highRateDown;
    bool highRateInUse = false;

    TwFilterCascade<double> iirDesign; // shared by both directions
    TwIIRSectionState upSections[TwFilterCascade<double>::MaxSections];
    TwIIRSectionState downSections[TwFilterCascade<double>::MaxSections];

    bool useIIR = true;
    bool highQuality = true;

private:
    // The filter that runs, after Reconfigure.
    enum class Path { None, ShortFIR, LongFIR, IIR };
    Path GetPath() const noexcept;
    void GrowBuffers(int highRateCount);
    void ResetStageBuffers();

    int maximumBlockSize = 0;
};

// The plug-in runtime's name for the same state.
using TwUpsampler = TwResamplerState;
