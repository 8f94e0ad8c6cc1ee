// The windowed-sinc low-pass stages of the up- and down-sampling code.
#include "dsp/fir_stage.h"

#include "dsp/bessel.h"

#include <cmath>
#include <numbers>

// Designs a symmetric low-pass kernel and hands it to the convolver base: KaiserBeta turns the
// attenuation into a window shape, and Design multiplies the ideal sinc by that window. The window
// is kept between calls, so a new cut-off recomputes only the taps.
template <int BlockLength>
double TwFIRStage<BlockLength>::KaiserBeta(double stopBand) noexcept {
    // Kaiser's fit for attenuations above 50 dB, used from 20 dB on.
    constexpr double threshold = 20.0;
    return stopBand < threshold ? 0.0 : 0.1102 * (stopBand - 8.7);
}

template <int BlockLength>
void TwFIRStage<BlockLength>::Design(double cutoff, double sampleRate) {
    constexpr int length = Taps;
    constexpr int centre = length / 2;
    if (windowLength != length) {
        const double beta = KaiserBeta(attenuation);
        const double scale = 1.0 / BesselI0(beta);
        window.Resize(length);
        for (int n = 0; n < length; ++n) {
            const double offset = double(n - centre);
            // At the first of 513 taps the offset is -256 and the ratio about 0.0039, so the
            // window ends just above its minimum.
            const double ratio = 1.0 - 4.0 * offset * offset / (double(length) * length);
            window[n] =
                static_cast<float>(BesselI0(beta * std::sqrt(std::max(ratio, 0.0))) * scale);
        }
        windowLength = length;
    }
    const double band = 2.0 * cutoff / sampleRate; // 2 fc / fs
    coefficients.Resize(length);
    // The sinc formula would divide by zero at k = 0, so the centre takes its limit, the band
    // itself: 0.5 for 12000 Hz at 48000 Hz.
    coefficients[centre] = static_cast<float>(band * window[centre]);
    for (int k = 1; k <= centre; ++k) {
        const double tap = std::sin(k * std::numbers::pi * band) / (k * std::numbers::pi);
        coefficients[centre - k] = static_cast<float>(tap * window[centre - k]);
        coefficients[centre + k] = static_cast<float>(tap * window[centre + k]);
    }
    this->SetFilter(coefficients.Items(), length);
}

template class TwFIRStage<512>;
template class TwFIRStage<2048>;
