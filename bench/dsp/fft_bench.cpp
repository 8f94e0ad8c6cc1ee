// The real FFT pair through TwFFT (with the Perm repacking) against the same FFTW plans alone.
#include "dsp/fft.h"

#include "dsp/vector.h"
#include "foundation/cpu/cpu_features.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<float> Noise(int n) {
    std::mt19937 random(2u);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> values(static_cast<std::size_t>(n));
    for (float& v : values) {
        v = noise(random);
    }
    return values;
}

// The input a forward benchmark restores before each transform, placed half a page away from the
// array it is copied into: two arrays at the same offset within a page (as two equal heap blocks
// one after the other may be) make the restoring copy itself several times slower, through the
// processor's 4 KiB store-to-load aliasing, which would be timed as the transform's cost.
class Restorer {
public:
    Restorer(int n, const float* destination) : storage(static_cast<std::size_t>(n) + Slack) {
        const std::vector<float> noise = Noise(n);
        const auto distance = (reinterpret_cast<std::uintptr_t>(storage.data()) -
                               reinterpret_cast<std::uintptr_t>(destination)) %
                              PageBytes;
        const std::uintptr_t shift = (PageBytes / 2 + PageBytes - distance) % PageBytes;
        input = storage.data() + shift / sizeof(float);
        std::copy(noise.begin(), noise.end(), input);
        count = static_cast<std::size_t>(n);
    }
    void RestoreInto(float* destination) const { std::copy(input, input + count, destination); }

private:
    static constexpr std::uintptr_t PageBytes = 4096;
    static constexpr std::size_t Slack = PageBytes / sizeof(float);
    std::vector<float> storage;
    float* input = nullptr;
    std::size_t count = 0;
};

// Samples in the allocation FFTW gives its own arrays, so that TwFFT and the plain plans below
// run on data of the same alignment (AVX loads that straddle cache lines cost either side alike).
class Samples {
public:
    explicit Samples(int n) : values(fftwf_alloc_real(static_cast<std::size_t>(n))) {
        const std::vector<float> noise = Noise(n);
        std::copy(noise.begin(), noise.end(), values);
    }
    ~Samples() { fftwf_free(values); }
    Samples(const Samples&) = delete;
    Samples& operator=(const Samples&) = delete;
    float* data() const noexcept { return values; }

private:
    float* values;
};

void SetSampleCounter(benchmark::State& state, int n) {
    state.counters["time_per_point"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Forward then inverse with the 1 / N pass; the FFTW round trip below makes the same pass, so
// that only the repacking differs.
void TwFFTRoundTrip(benchmark::State& state) {
    DetectCPUFeatures();
    const int n = static_cast<int>(state.range(0));
    TwFFT fft;
    fft.SetSize(n);
    const Samples data(n);
    for (auto _ : state) {
        fft.Forward(data.data());
        fft.Transform(data.data());
        benchmark::ClobberMemory();
    }
    SetSampleCounter(state, n);
}

void TwFFTForward(benchmark::State& state) {
    DetectCPUFeatures();
    const int n = static_cast<int>(state.range(0));
    TwFFT fft;
    fft.SetSize(n);
    const Samples data(n);
    const Restorer input(n, data.data());
    for (auto _ : state) {
        // Both forward benchmarks restore their input first (the transform is not bounded).
        input.RestoreInto(data.data());
        fft.Forward(data.data());
        benchmark::ClobberMemory();
    }
    SetSampleCounter(state, n);
}

// The FFTW plans TwFFT makes (estimated, out of place, r2c and c2r), run on their own buffers.
struct FFTWPlans {
    explicit FFTWPlans(int n)
        : real(fftwf_alloc_real(static_cast<std::size_t>(n))),
          spectrum(fftwf_alloc_complex(static_cast<std::size_t>(n) / 2 + 1)),
          forward(fftwf_plan_dft_r2c_1d(n, real, spectrum, FFTW_ESTIMATE | FFTW_DESTROY_INPUT)),
          inverse(fftwf_plan_dft_c2r_1d(n, spectrum, real, FFTW_ESTIMATE | FFTW_DESTROY_INPUT)) {
        std::vector<float> input = Noise(n);
        std::copy(input.begin(), input.end(), real);
    }
    ~FFTWPlans() {
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        fftwf_free(real);
        fftwf_free(spectrum);
    }
    float* real;
    fftwf_complex* spectrum;
    fftwf_plan forward;
    fftwf_plan inverse;
};

void FFTWRoundTrip(benchmark::State& state) {
    DetectCPUFeatures();
    const int n = static_cast<int>(state.range(0));
    FFTWPlans plans(n);
    const float scale = 1.0f / static_cast<float>(n);
    for (auto _ : state) {
        fftwf_execute(plans.forward);
        fftwf_execute(plans.inverse);
        VectorMultiplyScalar(plans.real, n, scale);
        benchmark::ClobberMemory();
    }
    SetSampleCounter(state, n);
}

void FFTWForward(benchmark::State& state) {
    DetectCPUFeatures();
    const int n = static_cast<int>(state.range(0));
    FFTWPlans plans(n);
    const Restorer input(n, plans.real);
    for (auto _ : state) {
        input.RestoreInto(plans.real);
        fftwf_execute(plans.forward);
        benchmark::ClobberMemory();
    }
    SetSampleCounter(state, n);
}

// The machine may be shared: the fastest of the repetitions ("_min") is the steadiest figure.
double Fastest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

BENCHMARK(TwFFTRoundTrip)->RangeMultiplier(4)->Range(256, 65536)->ComputeStatistics("min", Fastest);
BENCHMARK(FFTWRoundTrip)->RangeMultiplier(4)->Range(256, 65536)->ComputeStatistics("min", Fastest);
BENCHMARK(TwFFTForward)->RangeMultiplier(4)->Range(256, 65536)->ComputeStatistics("min", Fastest);
BENCHMARK(FFTWForward)->RangeMultiplier(4)->Range(256, 65536)->ComputeStatistics("min", Fastest);

} // namespace
