// The circular Gaussian smoother: kernel, work buffer, direct and FFT convolution.
#include "envelopes/smoothing_filter.h"

#include "dsp/vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Added to every value of both spectra, so that no product of the FFT form is a denormal.
constexpr float SpectrumOffset = 1e-15f;
// Largest transform the FFT form uses; longer buffers are smoothed directly.
constexpr std::int64_t MaximumTransformSize = std::int64_t(1) << 30;

std::int64_t NextPowerOfTwo(std::int64_t value) {
    std::int64_t size = 1;
    while (size < value) {
        size *= 2;
    }
    return size;
}

} // namespace

TwCircularSmoother::TwCircularSmoother() {
    kernel.Append(1.0f);
}

TwCircularSmoother::~TwCircularSmoother() = default;

void TwCircularSmoother::SetRadius(double radius) {
    if (static_cast<double>(halfWidth) == radius) {
        return;
    }
    int width = 0;
    if (radius > 0.0) {
        width = static_cast<int>(std::min(std::ceil(radius), double(MaximumHalfWidth)));
    }
    TwList<float> taps;
    taps.Resize(2 * width + 1);
    taps[width] = 1.0f;
    double sideSum = 0.0;
    for (int k = 1; k <= width; ++k) {
        const double ratio = 2.0 * k / radius;
        const float tap = static_cast<float>(std::exp(-ratio * ratio));
        taps[width - k] = tap;
        taps[width + k] = tap;
        sideSum += tap;
    }
    const double sum = 2.0 * sideSum + 1.0;
    const float scale = static_cast<float>(1.0 / sum);
    for (float& tap : taps) {
        tap *= scale;
    }
    kernel = std::move(taps);
    kernelSum = sum;
    halfWidth = width;
    cachedTransformSize = 0;
}

int TwCircularSmoother::PrepareBuffer(int count, bool useFft) {
    std::int64_t size = std::int64_t(count) + 2 * std::int64_t(halfWidth);
    if (useFft) {
        size = NextPowerOfTwo(size);
    }
    if (buffer.Count() < size) {
        buffer.Resize(static_cast<int>(size));
    }
    if (useFft && size != cachedTransformSize) {
        TwList<float> spectrum;
        spectrum.Resize(static_cast<int>(size));
        std::copy(kernel.begin(), kernel.end(), spectrum.begin());
        fft.SetSize(static_cast<int>(size));
        fft.SetNormalise(true);
        fft.SetGain(1.0f);
        fft.Forward(spectrum.Items());
        VectorAddScalar(spectrum.Items(), spectrum.Count(), SpectrumOffset);
        kernelSpectrum = std::move(spectrum);
        cachedTransformSize = static_cast<int>(size);
    }
    return static_cast<int>(size);
}

void TwCircularSmoother::Apply(float* out, const float* in, int count, bool allowFft) {
    ApplyPrepared(out, in, count, allowFft, true);
}

void TwCircularSmoother::ApplyEdgeExtended(float* out, const float* in, int count, bool allowFft) {
    ApplyPrepared(out, in, count, allowFft, false);
}

void TwCircularSmoother::ApplyPrepared(float* out, const float* in, int count, bool allowFft,
                                       bool wrap) {
    if (count <= 0 || out == nullptr || in == nullptr) {
        return;
    }
    const int n = halfWidth;
    const std::int64_t padded = std::int64_t(count) + 2 * std::int64_t(n);
    if (padded > MaximumTransformSize) {
        return;
    }
    const bool useFft =
        allowFft && n > FftHalfWidth && NextPowerOfTwo(padded) <= MaximumTransformSize;
    const int size = PrepareBuffer(count, useFft);

    // buffer[i] = in[i - n] extended beyond both ends, periodically or by the edge values. Every
    // index is reduced into 0 .. count - 1, so the input is never read outside its count, even
    // when n or the power-of-two padding exceeds it.
    float* work = buffer.Items();
    for (int i = 0; i < size; ++i) {
        const std::int64_t source = std::int64_t(i) - n;
        std::int64_t index = 0;
        if (wrap) {
            index = source % count;
            if (index < 0) {
                index += count;
            }
        } else {
            index = std::clamp<std::int64_t>(source, 0, count - 1);
        }
        work[i] = in[index];
    }

    if (!useFft) {
        // out[j] = sum over r of tap[r] * buffer[j + r].
        VectorScale(out, work, count, kernel[0]);
        for (int r = 1; r <= 2 * n; ++r) {
            VectorMultiplyAdd(out, work + r, count, kernel[r]);
        }
        return;
    }

    // Circular convolution over size values: the kernel's taps 0 .. 2n shift the result by n
    // against the buffer's offset n, so the output starts at buffer[2n].
    fft.Forward(work);
    VectorAddScalar(work, size, SpectrumOffset);
    const float* spectrum = kernelSpectrum.Items();
    work[0] *= spectrum[0];
    work[1] *= spectrum[1];
    for (int bin = 2; bin + 1 < size; bin += 2) {
        const float real = work[bin] * spectrum[bin] - work[bin + 1] * spectrum[bin + 1];
        const float imaginary = work[bin] * spectrum[bin + 1] + work[bin + 1] * spectrum[bin];
        work[bin] = real;
        work[bin + 1] = imaginary;
    }
    fft.Transform(work);
    std::copy(work + 2 * n, work + 2 * n + count, out);
}
