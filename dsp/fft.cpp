// Real FFT pair on FFTW 3 (single precision), repacked to and from the "Perm" spectrum layout.
//
// The plans of a size are made once per process and shared by every TwFFT of that size; each
// TwFFT keeps only its own work buffers, so instantiation after the first of a size costs two
// allocations. Forward runs FFTW from the caller's samples into the work spectrum and repacks it
// into the caller's array in one pass; Transform scales while it packs the caller's spectrum into
// the work spectrum (one pass) and runs FFTW from there straight into the caller's array.
#include "dsp/fft.h"

#include "dsp/vector.h"
#include "foundation/core/exception.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fftw3.h>
#include <map>
#include <mutex>

namespace {

constexpr int LargestOrder = 30;
constexpr float NegligibleFactorDistance = 1e-20f;

// Estimated plans: made quickly and deterministically (the same size gives the same algorithm in
// every run, so results are reproducible to the bit).
constexpr unsigned PlannerFlags = FFTW_ESTIMATE | FFTW_DESTROY_INPUT;

// Reads and writes 4096 bytes apart alias in the processor's store-to-load check, which slows
// a transform whose input and output arrays start at the same offset within a page. The work
// spectrum is placed half a page away from the caller's array, in steps that keep the alignment
// the plans were made for.
constexpr std::uintptr_t PageBytes = 4096;
constexpr std::uintptr_t HalfPage = PageBytes / 2;
constexpr std::uintptr_t PlacementStep = 64;
constexpr std::size_t SlackFloats = PageBytes / sizeof(float);

// The pair of one size, shared within the process. Made and destroyed under the planner lock
// (FFTW's planner is not thread-safe); executing with new arrays is, and needs no lock.
struct SharedPlans {
    fftwf_plan forward = nullptr; // real -> N / 2 + 1 complex values
    fftwf_plan inverse = nullptr; // N / 2 + 1 complex values -> real (destroys its input)
    int alignment = 0;            // fftwf_alignment_of of the arrays they were made on

    SharedPlans() = default;
    SharedPlans(const SharedPlans&) = delete;
    SharedPlans& operator=(const SharedPlans&) = delete;
    ~SharedPlans() {
        if (forward != nullptr) {
            fftwf_destroy_plan(forward);
        }
        if (inverse != nullptr) {
            fftwf_destroy_plan(inverse);
        }
    }
};

struct PlanRegistry {
    std::mutex lock;
    std::map<int, SharedPlans> bySize;
};

// Destroyed with the library (a plug-in unloads) or at exit; a TwFFT destroyed after it frees only
// its own buffers.
PlanRegistry& Registry() noexcept {
    static PlanRegistry registry;
    return registry;
}

// The shared pair of the size, made on first use. Throws on allocation or planning failure.
const SharedPlans& AcquirePlans(int size) {
    PlanRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.bySize.find(size);
    if (found != registry.bySize.end()) {
        return found->second;
    }
    const std::size_t bins = static_cast<std::size_t>(size) / 2 + 1;
    float* real = fftwf_alloc_real(static_cast<std::size_t>(size));
    fftwf_complex* spectrum = fftwf_alloc_complex(bins);
    if (real == nullptr || spectrum == nullptr) {
        fftwf_free(real);
        fftwf_free(spectrum);
        TwThrowOutOfMemory();
    }
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(size, real, spectrum, PlannerFlags);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(size, spectrum, real, PlannerFlags);
    const int alignment = fftwf_alignment_of(real);
    fftwf_free(real);
    fftwf_free(spectrum);
    if (forward == nullptr || inverse == nullptr) {
        if (forward != nullptr) {
            fftwf_destroy_plan(forward);
        }
        if (inverse != nullptr) {
            fftwf_destroy_plan(inverse);
        }
        TwThrowOutOfMemory();
    }
    SharedPlans& made = registry.bySize[size];
    made.forward = forward;
    made.inverse = inverse;
    made.alignment = alignment;
    return made;
}

} // namespace

// The shared plans and this object's work buffers: N floats for samples whose alignment the plans
// cannot take, and N / 2 + 1 complex values with a page of slack for the placement above.
struct TwFFT::Plans {
    const SharedPlans* shared = nullptr;
    float* real = nullptr;
    float* spectrumStorage = nullptr;

    Plans() = default;
    Plans(const Plans&) = delete;
    Plans& operator=(const Plans&) = delete;
    ~Plans() {
        fftwf_free(real);
        fftwf_free(spectrumStorage);
    }

    // The work spectrum for transforms that read or write `data`.
    fftwf_complex* SpectrumFor(const float* data) const noexcept {
        const auto base = reinterpret_cast<std::uintptr_t>(spectrumStorage);
        const auto distance = (base - reinterpret_cast<std::uintptr_t>(data)) % PageBytes;
        const std::uintptr_t shift = ((HalfPage - distance) % PageBytes) & ~(PlacementStep - 1);
        return reinterpret_cast<fftwf_complex*>(spectrumStorage + shift / sizeof(float));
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
    const std::size_t bins = static_cast<std::size_t>(newSize) / 2 + 1;
    created->real = fftwf_alloc_real(static_cast<std::size_t>(newSize));
    created->spectrumStorage = fftwf_alloc_real(2 * bins + SlackFloats);
    if (created->real == nullptr || created->spectrumStorage == nullptr) {
        TwThrowOutOfMemory();
    }
    created->shared = &AcquirePlans(newSize);
    if (fftwf_alignment_of(created->real) != created->shared->alignment ||
        fftwf_alignment_of(created->spectrumStorage) != created->shared->alignment) {
        // fftwf_malloc gives every block the same alignment; a build where it does not cannot
        // run the shared plans on these buffers.
        TwThrowOutOfMemory();
    }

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
    fftwf_complex* bins = plans->SpectrumFor(data);
    if (fftwf_alignment_of(data) == plans->shared->alignment) {
        fftwf_execute_dft_r2c(plans->shared->forward, data, bins);
    } else {
        std::memcpy(plans->real, data, static_cast<std::size_t>(n) * sizeof(float));
        fftwf_execute_dft_r2c(plans->shared->forward, plans->real, bins);
    }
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
    fftwf_complex* bins = plans->SpectrumFor(data);
    const float factor = normalise ? gain * inverseSize : gain;
    // The inverse is linear: scaling its input while packing saves a pass over the output. For
    // the usual factors (1 / N, a power of two) the result is the same to the bit.
    if (std::fabs(factor - 1.0f) >= NegligibleFactorDistance) {
        float* packed = &bins[0][0];
        packed[0] = data[0] * factor;
        packed[1] = 0.0f;
        if (n > 1) {
            VectorScale(packed + 2, data + 2, n - 2, factor);
            packed[n] = data[1] * factor;
            packed[n + 1] = 0.0f;
        }
    } else {
        bins[0][0] = data[0];
        bins[0][1] = 0.0f;
        if (n > 1) {
            if (half > 1) {
                std::memcpy(&bins[1][0], data + 2, static_cast<std::size_t>(n - 2) * sizeof(float));
            }
            bins[half][0] = data[1];
            bins[half][1] = 0.0f;
        }
    }
    if (fftwf_alignment_of(data) == plans->shared->alignment) {
        fftwf_execute_dft_c2r(plans->shared->inverse, bins, data);
    } else {
        fftwf_execute_dft_c2r(plans->shared->inverse, bins, plans->real);
        std::memcpy(data, plans->real, static_cast<std::size_t>(n) * sizeof(float));
    }
}
