// The windowed-sinc low-pass stages of the up- and down-sampling code, run by FFT convolution.
#pragma once

#include "dsp/fft_convolver.h"
#include "foundation/containers/list.h"

// A linear-phase low-pass of Taps taps (513 with blocks of 512, or 2049 with blocks of 2048):
// h[m] = 2 fc / fs and h[m +- k] = sin(2 pi k fc / fs) / (pi k) around the centre m = Taps / 2,
// times a Kaiser window w[n] = I0(beta sqrt(1 - 4 (n - m)^2 / Taps^2)) / I0(beta) with
// beta = 0.1102 (A - 8.7) for a stop-band attenuation A of at least 20 dB, else 0. The window is
// computed anew only when the tap count differs from the length it was computed for.
template <int BlockLength>
class TwFIRStage : public TwFFTConvolver<BlockLength> {
public:
    static constexpr int Taps = BlockLength + 1;

    TwFIRStage() = default;

    // Designs the low-pass with its cut-off at `cutoff` Hz for the rate `sampleRate` and loads it
    // into the convolver. Allocates; set-up thread (under the owner's processing lock).
    void Design(double cutoff, double sampleRate);

    // Kaiser shape parameter for a stop-band attenuation in dB.
    static double KaiserBeta(double attenuation) noexcept;

    TwList<float> coefficients;
    TwList<float> window;
    int kind = 2;               // the low-pass design
    int windowLength = 0;       // length the window list was computed for (0: none yet)
    float normalisation = 0;    // kept for the owner
    double attenuation = 170.0; // stop-band attenuation in dB that shapes the window
};

extern template class TwFIRStage<512>;
extern template class TwFIRStage<2048>;
