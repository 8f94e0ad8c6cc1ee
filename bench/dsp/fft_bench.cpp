// The real FFT pair through TwFFT (with the Perm repacking) against the same FFTW plans alone.
#include "dsp/fft.h"

#include "dsp/vector.h"
#include "foundation/cpu/cpu_features.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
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
    std::vector<float> data = Noise(n);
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
    const std::vector<float> input = Noise(n);
    std::vector<float> data = input;
    for (auto _ : state) {
        // Both forward benchmarks restore their input first (the transform is not bounded).
        std::copy(input.begin(), input.end(), data.begin());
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
    const std::vector<float> input = Noise(n);
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), plans.real);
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
