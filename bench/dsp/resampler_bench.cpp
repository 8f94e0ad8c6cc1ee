// Time per host sample of raising a stereo signal to 2 or 4 times its rate and back, for each
// filter kind, at blocks of 32, 256 and 4096.
#include "dsp/resampler.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Filter kinds: 0 IIR cascade, 1 short FIR (513 taps, host 48 kHz), 2 long FIR (2049 taps:
// host 192 kHz at 2x, 96 kHz at 4x, so the high rate exceeds 200 kHz).
void BM_StereoUpDown(benchmark::State& state) {
    const int n = int(state.range(0));
    const int factor = int(state.range(1));
    const int kind = int(state.range(2));
    const int rate = kind == 2 ? 384000 / factor : 48000;
    std::unique_ptr<TwResamplerState> channels[2];
    for (auto& channel : channels) {
        channel = std::make_unique<TwResamplerState>();
        channel->sampleRate = rate;
        channel->factor = factor;
        channel->highQuality = kind != 0;
        channel->Reconfigure();
        channel->SetMaximumBlockSize(n);
    }
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> block(static_cast<size_t>(n));
    for (float& value : block) {
        value = distribution(generator);
    }
    std::vector<float> out(static_cast<size_t>(n));
    for (auto _ : state) {
        for (auto& channel : channels) {
            channel->Upsample(block.data(), n);
            std::copy_n(channel->GetHighRateInput(), n * factor, channel->GetHighRateOutput());
            channel->Downsample(out.data(), n, false);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetLabel(kind == 0 ? "iir" : kind == 1 ? "fir513" : "fir2049");
    // Seconds per stereo host sample frame.
    state.counters["per_sample"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_StereoUpDown)
    ->ArgNames({"block", "factor", "kind"})
    ->ArgsProduct({{32, 256, 4096}, {2, 4}, {0, 1, 2}});
