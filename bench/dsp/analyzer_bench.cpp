// Time per sample of the spectrum analyzer's feed and of the pitch detector: stereo, 48 kHz,
// blocks of 32, 256 and 4096; and the time of one display read-out.
#include "dsp/analyzer_enums.h"
#include "dsp/pitch_detector.h"
#include "dsp/spectral_analyzer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double Rate = 48000.0;

std::vector<float> Noise(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> values(static_cast<size_t>(n));
    for (float& value : values)
        value = distribution(generator);
    return values;
}

// The analyzer in "Left and right" mode with the average and the decaying maximum, as the
// analyzer plug-in runs it; range(1) selects super-resolution (2048 points) or 4096 points.
void BM_AnalyzerFeedStereo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool superResolution = state.range(1) != 0;
    auto engine = std::make_unique<TwSpectralAnalyzer>();
    engine->Configure(Rate, superResolution ? 2048 : 4096, 20000.0);
    TwSpectralAnalyzer::PipelineSettings settings;
    settings.superResolution = superResolution;
    settings.kindMask[TwAnalyzerKindMaximum] = true;
    auto left = std::make_unique<TwSpectralAnalyzer::ChannelPipeline>(*engine);
    auto right = std::make_unique<TwSpectralAnalyzer::ChannelPipeline>(*engine);
    left->Configure(settings);
    right->Configure(settings);
    const auto a = Noise(n, 1), b = Noise(n, 2);
    const float* channels[2] = {a.data(), b.data()};
    for (auto _ : state) {
        engine->FeedChannels(*left, right.get(), channels, n, 2, TwAnalyzerChannelLeftAndRight);
        benchmark::ClobberMemory();
    }
    // Seconds per stereo sample frame.
    state.counters["per_sample"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One curve's read-out of 1024 display values (GUI thread, once per repaint).
void BM_AnalyzerReadSpectrum(benchmark::State& state) {
    const bool superResolution = state.range(0) != 0;
    auto engine = std::make_unique<TwSpectralAnalyzer>();
    engine->Configure(Rate, superResolution ? 2048 : 4096, 20000.0);
    TwSpectralAnalyzer::PipelineSettings settings;
    settings.superResolution = superResolution;
    auto pipeline = std::make_unique<TwSpectralAnalyzer::ChannelPipeline>(*engine);
    pipeline->Configure(settings);
    const auto input = Noise(32768, 3);
    engine->Feed(*pipeline, input.data(), static_cast<int>(input.size()));
    std::vector<float> out(TwSpectralAnalyzer::DisplayBinCount);
    for (auto _ : state) {
        engine->ReadSpectrum(*pipeline, TwAnalyzerKindAverage, out.data(), 0.0);
        benchmark::DoNotOptimize(out.data());
    }
}

// Two pitch detectors (one per channel) at 4096 points, half overlap.
void BM_PitchDetectorStereo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto left = std::make_unique<TwPitchDetectorFFT>();
    auto right = std::make_unique<TwPitchDetectorFFT>();
    left->SetSampleRate(Rate);
    right->SetSampleRate(Rate);
    const auto a = Noise(n, 4), b = Noise(n, 5);
    for (auto _ : state) {
        left->AddSamples(a.data(), n);
        right->AddSamples(b.data(), n);
        benchmark::DoNotOptimize(left->GetPitch());
        benchmark::DoNotOptimize(right->GetPitch());
    }
    state.counters["per_sample"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_AnalyzerFeedStereo)->ArgsProduct({{32, 256, 4096}, {0, 1}});
BENCHMARK(BM_AnalyzerReadSpectrum)->Arg(0)->Arg(1);
BENCHMARK(BM_PitchDetectorStereo)->Arg(32)->Arg(256)->Arg(4096);
