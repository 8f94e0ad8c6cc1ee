// Real FFT pair on FFTW 3 (single precision), repacked to and from the "Perm" spectrum layout.
#include "dsp/fft.h"

#include "dsp/vector.h"
#include "foundation/core/exception.h"

#include <cmath>
#include <cstring>
#include <fftw3.h>
#include <mutex>

namespace {

constexpr int LargestOrder = 30;
constexpr float NegligibleFactorDistance = 1e-20f;

// FFTW's planner and plan destruction are not thread-safe; every TwFFT plans under this lock.
std::mutex& PlannerLock() noexcept {
    static std::mutex lock;
    return lock;
}

// Estimated plans: made quickly and deterministically (the same size gives the same algorithm in
// every run, so results are reproducible to the bit).
constexpr unsigned PlannerFlags = FFTW_ESTIMATE;

} // namespace

// Out-of-place plans over internal buffers: the caller's N floats cannot hold FFTW's N / 2 + 1
// complex values in place, and the caller's pointer may have any alignment.
struct TwFFT::Plans {
    int size = 0;
    float* real = nullptr;             // N floats, the real side of both plans
    fftwf_complex* spectrum = nullptr; // N / 2 + 1 complex values
    fftwf_plan forward = nullptr;      // real -> spectrum
    fftwf_plan inverse = nullptr;      // spectrum -> real (destroys the spectrum buffer)
    int realAlignment = 0;             // fftwf_alignment_of(real)

    ~Plans() {
        {
            std::lock_guard<std::mutex> guard(PlannerLock());
            if (forward != nullptr) {
                fftwf_destroy_plan(forward);
            }
            if (inverse != nullptr) {
                fftwf_destroy_plan(inverse);
            }
        }
        fftwf_free(real);
        fftwf_free(spectrum);
    }
};

TwFFT::TwFFT() noexcept = default;

TwFFT::~TwFFT() {
    Release();
}

TwFFT::TwFFT(TwFFT&& other) noexcept
    : size(other.size), normalise(other.normalise), inverseSize(other.inverseSize),
      gain(other.gain), order(other.order), plans(std::move(other.plans)) {
    other.Release();
}

TwFFT& TwFFT::operator=(TwFFT&& other) noexcept {
    if (this != &other) {
        plans = std::move(other.plans);
        size = other.size;
        normalise = other.normalise;
        inverseSize = other.inverseSize;
        gain = other.gain;
        order = other.order;
        other.Release();
    }
    return *this;
}

void TwFFT::Release() noexcept {
    plans.reset();
    size = 0;
    order = 0;
    inverseSize = 1.0f;
}

void TwFFT::SetSize(int newSize) {
    if (newSize == size) {
        return;
    }
    if (newSize == 0) {
        Release();
        return;
    }
    if (newSize < 0 || (newSize & (newSize - 1)) != 0 || newSize > (1 << LargestOrder)) {
        TwThrow("Invalid FFT size.");
    }
    int newOrder = 0;
    while ((1 << newOrder) < newSize) {
        ++newOrder;
    }

    auto created = std::make_unique<Plans>();
    created->size = newSize;
    const std::size_t bins = static_cast<std::size_t>(newSize) / 2 + 1;
    created->real = fftwf_alloc_real(static_cast<std::size_t>(newSize));
    created->spectrum = fftwf_alloc_complex(bins);
    if (created->real == nullptr || created->spectrum == nullptr) {
        TwThrowOutOfMemory();
    }
    {
        std::lock_guard<std::mutex> guard(PlannerLock());
        created->forward = fftwf_plan_dft_r2c_1d(newSize, created->real, created->spectrum,
                                                 PlannerFlags | FFTW_DESTROY_INPUT);
        created->inverse = fftwf_plan_dft_c2r_1d(newSize, created->spectrum, created->real,
                                                 PlannerFlags | FFTW_DESTROY_INPUT);
    }
    if (created->forward == nullptr || created->inverse == nullptr) {
        TwThrowOutOfMemory();
    }
    created->realAlignment = fftwf_alignment_of(created->real);

    plans = std::move(created);
    size = newSize;
    order = newOrder;
    inverseSize = 1.0f / static_cast<float>(newSize);
}

void TwFFT::Forward(float* data) noexcept {
    if (plans == nullptr || data == nullptr) {
        return;
    }
    const int n = size;
    if (fftwf_alignment_of(data) == plans->realAlignment) {
        fftwf_execute_dft_r2c(plans->forward, data, plans->spectrum);
    } else {
        std::memcpy(plans->real, data, static_cast<std::size_t>(n) * sizeof(float));
        fftwf_execute(plans->forward);
    }
    const fftwf_complex* bins = plans->spectrum;
    const int half = n / 2;
    data[0] = bins[0][0];
    if (n == 1) {
        return;
    }
    data[1] = bins[half][0];
    // (Re, Im) of bins 1 .. N/2 - 1 are already adjacent in FFTW's layout: one block copy.
    if (half > 1) {
        std::memcpy(data + 2, &bins[1][0], static_cast<std::size_t>(n - 2) * sizeof(float));
    }
}

void TwFFT::Transform(float* data) noexcept {
    if (plans == nullptr || data == nullptr) {
        return;
    }
    const int n = size;
    const int half = n / 2;
    fftwf_complex* bins = plans->spectrum;
    bins[0][0] = data[0];
    bins[0][1] = 0.0f;
    if (n > 1) {
        if (half > 1) {
            std::memcpy(&bins[1][0], data + 2, static_cast<std::size_t>(n - 2) * sizeof(float));
        }
        bins[half][0] = data[1];
        bins[half][1] = 0.0f;
    }
    if (fftwf_alignment_of(data) == plans->realAlignment) {
        fftwf_execute_dft_c2r(plans->inverse, bins, data);
    } else {
        fftwf_execute(plans->inverse);
        std::memcpy(data, plans->real, static_cast<std::size_t>(n) * sizeof(float));
    }
    float factor = normalise ? gain * inverseSize : gain;
    if (std::fabs(factor - 1.0f) >= NegligibleFactorDistance) {
        VectorMultiplyScalar(data, n, factor);
    }
}
