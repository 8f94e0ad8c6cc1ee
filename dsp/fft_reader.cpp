// Framing, windowing and transforming a sample stream for the frame handlers.
#include "dsp/fft_reader.h"

#include "dsp/vector.h"
#include "foundation/core/exception.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {
// Side-lobe attenuation the reader's window starts with (read only by a Kaiser window).
constexpr double InitialAttenuation = 170.0;
// Added to every spectrum value (denormal guard).
constexpr float SpectrumGuard = 1e-15f;
} // namespace

// The qualified call shows that this class's Reconfigure runs here; an override in a derived class
// is not reached during construction.
TwAudioFFTReader::TwAudioFFTReader() {
    window.SetAttenuation(InitialAttenuation);
    TwAudioFFTReader::Reconfigure();
}

TwAudioFFTReader::~TwAudioFFTReader() = default;

// For 4096 samples at overlap 0.75 this gives 3072, so the hop is 1024.
int TwAudioFFTReader::GetKeptSamples() const noexcept {
    return static_cast<int>(size * overlap);
}

void TwAudioFFTReader::SetSize(int frameSize) {
    if (frameSize < 2 || frameSize > MaxFrameSize ||
        !std::has_single_bit(static_cast<unsigned>(frameSize)))
        TwThrow("Invalid frame size.");
    if (frameSize == size)
        return;
    size = frameSize;
    Reconfigure();
}

void TwAudioFFTReader::SetOverlap(double fraction) {
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0.
    if (!(fraction > 0.0))
        fraction = 0.0;
    fraction = std::min(fraction, 1.0 - 1.0 / size);
    if (fraction == overlap)
        return;
    overlap = fraction;
    Reconfigure();
}

void TwAudioFFTReader::Reconfigure() {
    // After a shrink the buffer may already be full; the next AddSamples then takes 0 samples on
    // its first pass and analyses at once.
    fill = std::min(fill, size);
    // A larger frame would keep more samples than the hop allows.
    overlap = std::min(overlap, 1.0 - 1.0 / size);
    if (window.GetType() != TwSignalWindowHann || window.GetSize() != size)
        window.Build(size, TwSignalWindowHann, false);
    transform.SetSize(size);
}

void TwAudioFFTReader::ProcessFrame(int, float*) noexcept {}

void TwAudioFFTReader::AddSamples(const float* samples, int n) noexcept {
    if (transform.GetSize() != size || window.GetSize() != size)
        return;
    while (n > 0) {
        const int take = std::min(n, size - fill);
        std::memcpy(sampleBuffer + fill, samples, static_cast<std::size_t>(take) * sizeof(float));
        fill += take;
        samples += take;
        n -= take;
        if (fill < size)
            break;
        // The windowed product goes to a separate buffer, so the overlap kept for the next frame
        // stays unwindowed.
        VectorMultiply(frameBuffer, sampleBuffer, window.GetValues(), size);
        transform.Forward(frameBuffer);
        VectorAddScalar(frameBuffer, size, SpectrumGuard);
        ProcessFrame(size, frameBuffer);
        const int kept = GetKeptSamples();
        // Source and destination overlap once more than half the frame is kept, hence memmove.
        std::memmove(sampleBuffer, sampleBuffer + size - kept,
                     static_cast<std::size_t>(kept) * sizeof(float));
        // Kept is at most size - 1, so the next pass has room for at least one sample and the loop
        // advances.
        fill = kept;
    }
}
