// TwCircularSmoother: Gaussian smoothing of one period of a periodic float signal (or of a
// buffer extended at its edges), by direct convolution or through a real FFT.
#pragma once

#include "dsp/fft.h"
#include "foundation/containers/list.h"

// Belongs to one owner and is used under that owner's lock (the signal generator's update lock);
// no lock of its own. SetRadius and Apply may allocate (buffers grow on demand and are reused),
// so neither belongs on the audio thread.
class TwCircularSmoother {
public:
    // Half-widths above this use the FFT form when allowed: beyond it the 2n + 1 passes of the
    // direct form cost more than two transforms of the padded buffer.
    static constexpr int FftHalfWidth = 30;
    // Largest half-width SetRadius makes (radii above it are taken as this).
    static constexpr int MaximumHalfWidth = 1 << 20;

    // Half-width 0: the kernel is the single tap 1 (Apply copies).
    TwCircularSmoother();
    ~TwCircularSmoother();
    TwCircularSmoother(const TwCircularSmoother&) = delete;
    TwCircularSmoother& operator=(const TwCircularSmoother&) = delete;

    // When the half-width equals radius exactly, nothing changes. Otherwise n = ceil(radius) and
    // the 2n + 1 taps are exp(-(2k / radius)^2) for k = -n .. n (tap n = 1), divided by their
    // sum. A radius of 0 or below (or NaN) gives n = 0.
    void SetRadius(double radius);

    // out[j] = sum over r of tap[r] * in[(j + r - n) mod count]: the input taken as one period.
    // out may equal in. The FFT form runs when allowFft is set and n > FftHalfWidth; both forms
    // agree within float rounding. Any n works, also one above count (the input simply wraps
    // more than once); count <= 0 does nothing.
    void Apply(float* out, const float* in, int count, bool allowFft);
    // The same with the input extended by copies of its first value on the left and of its last
    // value on the right instead of wrapping (spectra).
    void ApplyEdgeExtended(float* out, const float* in, int count, bool allowFft);

    // Grows the work buffer to count + 2n values, in the FFT form rounded up to a power of two,
    // and rebuilds the kernel spectrum when that size changed. Returns the size.
    int PrepareBuffer(int count, bool fft);

    int GetHalfWidth() const noexcept { return halfWidth; }
    // The 2n + 1 normalised taps.
    const TwList<float>& GetKernel() const noexcept { return kernel; }
    // 2 * (sum of the side taps) + 1, before normalisation.
    double GetKernelSum() const noexcept { return kernelSum; }

private:
    void ApplyPrepared(float* out, const float* in, int count, bool allowFft, bool wrap);

    int halfWidth = 0;
    TwList<float> kernel;
    TwList<float> buffer;
    // The size for which kernelSpectrum is valid; 0 = none.
    int cachedTransformSize = 0;
    TwFFT fft;
    TwList<float> kernelSpectrum;
    double kernelSum = 1.0;
};
