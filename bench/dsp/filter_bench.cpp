// Time per sample of the filter cascades: stereo, 48 kHz, blocks of 32, 256 and 4096.
#include "dsp/filter_cascade.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<float> Noise(int n) {
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> values(static_cast<size_t>(n));
    for (float& value : values) {
        value = distribution(generator);
    }
    return values;
}

// Ten peaking bands spread over the spectrum, as an equalizer runs them.
template <typename Sample>
void BM_StereoCascade(benchmark::State& state) {
    const int n = int(state.range(0));
    TwFilterCascade<Sample> cascade;
    const int sections = TwFilterCascade<Sample>::MaxSections;
    for (int i = 0; i < sections; ++i) {
        cascade.sections[i].SetParameters(TwAudioFilters::Peak, Sample(i % 2 ? 4 : -4),
                                          Sample(40 << i), 48000, 1.4f);
    }
    cascade.count = sections;
    TwBiquadState left[TwFilterCascade<Sample>::MaxSections];
    TwBiquadState right[TwFilterCascade<Sample>::MaxSections];
    std::vector<float> inLeft = Noise(n), inRight = Noise(n), outLeft(static_cast<size_t>(n)),
                       outRight(static_cast<size_t>(n));
    for (auto _ : state) {
        cascade.Process(left, inLeft.data(), outLeft.data(), n);
        cascade.Process(right, inRight.data(), outRight.data(), n);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
    // Seconds per stereo sample frame.
    state.counters["per_sample"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

// Double sections (the equalizer's), ten of them.
BENCHMARK(BM_StereoCascade<double>)->Arg(32)->Arg(256)->Arg(4096);
// Single sections (the analyzer's anti-alias chain), three of them.
BENCHMARK(BM_StereoCascade<float>)->Arg(32)->Arg(256)->Arg(4096);
