// TwFFT: the real FFT pair of a power-of-two size, forward into the packed "Perm" spectrum and
// back.
#pragma once

#include <memory>

// Spectrum layout ("Perm" packing) of N real points, in place in the N floats:
//   data[0] = Re X[0] (DC), data[1] = Re X[N/2] (Nyquist),
//   data[2k] = Re X[k], data[2k + 1] = Im X[k] for k = 1 .. N/2 - 1,
// with X[k] = sum over n of x[n] * exp(-2 pi i k n / N). For N = 1 the only value is the DC.
// Neither direction scales; only Transform applies the normalisation and the gain.
//
// Plans are made once per size and process (under a process-wide planner lock) and shared by
// every TwFFT of that size; each object holds only its work buffers.
//
// Thread use: SetSize and Release allocate (SetSize plans a size's first use) and belong on the
// thread that changes the owner's settings; Forward and Transform run on the audio thread: no
// allocation, no lock, no exception. Data pointers need no particular alignment.
class TwFFT {
public:
    // Size 0, normalise set, inverse size 1, gain 1, no plans.
    TwFFT() noexcept;
    ~TwFFT();
    TwFFT(const TwFFT&) = delete;
    TwFFT& operator=(const TwFFT&) = delete;
    // Moving hands over the plans; the source is left with size 0 and no plans.
    TwFFT(TwFFT&& other) noexcept;
    TwFFT& operator=(TwFFT&& other) noexcept;

    // size: a power of two from 1 to 2^30; the same size as now does nothing. 0 releases the plans
    // (as Release does). Any other value throws TwException "Invalid FFT size." and keeps the
    // current plans. Sets the order (log2 size) and the inverse size 1 / size.
    void SetSize(int size);

    // Frees the work buffers (the shared plans stay); size and order become 0, inverse size 1.
    // Normalise and gain stay.
    void Release() noexcept;

    // In-place forward transform of GetSize() floats into Perm packing, unscaled. Does nothing
    // before the first SetSize.
    void Forward(float* data) noexcept;

    // In-place inverse transform of GetSize() floats from Perm packing back to samples,
    // multiplied by gain (times 1 / size when normalise is set) unless that factor is 1 within
    // 1e-20; the factor is applied to the spectrum as it is read. With normalise set and gain 1,
    // Forward followed by Transform returns the input.
    void Transform(float* data) noexcept;

    int GetSize() const noexcept { return size; }
    int GetOrder() const noexcept { return order; }
    float GetInverseSize() const noexcept { return inverseSize; }

    bool GetNormalise() const noexcept { return normalise; }
    void SetNormalise(bool scaleByInverseSize) noexcept { normalise = scaleByInverseSize; }

    // Extra factor applied after the inverse transform (1 unless the owner sets it).
    float GetGain() const noexcept { return gain; }
    void SetGain(float factor) noexcept { gain = factor; }

private:
    struct Plans;

    int size = 0;
    bool normalise = true;
    float inverseSize = 1.0f;
    float gain = 1.0f;
    int order = 0;
    std::unique_ptr<Plans> plans;
};
