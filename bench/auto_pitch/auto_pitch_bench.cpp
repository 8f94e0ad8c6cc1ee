// Time per frame of the auto-pitch effect, stereo, 48 kHz (N 1024, four frames per 1024
// samples), and of the tuner (N 4096, one frame per 2048 samples) beside the scalar yardstick;
// and the slowest of many small auto-pitch blocks against the block's duration.
#include "bench/yardstick.h"
#include "foundation/cpu/cpu_features.h"
#include "plugins/auto_pitch/auto_pitch_audio_effect_plugin.h"
#include "plugins/tuner/tuner_audio_effect_plugin.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Plugin = TwAutoPitchAudioEffectPlugin;
constexpr int SampleRate = 48000;
// Noise within +-0.5. The effect works in place on the buffers the timing hands it again and
// again, so each block's input is the last block's output: at 32 and 256 frames the defaults'
// wet-only output dies away within the first frames and those runs time near-silent frames (few
// peaks, the lightest synthesis). BM_AutoPitchLoud refills the noise before every block: every
// frame is loud and full of peaks (the heaviest synthesis).
constexpr float NoiseAmplitude = 0.5f;

template <typename Effect>
void Run(benchmark::State& state, Effect& effect) {
    // The vector kernels dispatch as they do once a library entry has run.
    DetectCPUFeatures();
    effect.SetChannelsAndSampleRate(2, SampleRate);
    effect.OnParametersChanged();
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int frames) {
        effect.Process(nullptr, TwAudioBlock(channels, channels, frames, {1, 1, 2, 8}));
    });
}

// The defaults: Width 0, so mid and side are corrected; formants kept.
void BM_AutoPitchDefaults(benchmark::State& state) {
    auto effect = std::make_unique<Plugin>();
    Run(state, *effect);
}

// Width away from 0: left and right are corrected separately, without the formant variant.
void BM_AutoPitchWidthNoFormants(benchmark::State& state) {
    auto effect = std::make_unique<Plugin>();
    effect->GetParameter(Plugin::WidthIndex).floating.value = 20.0;
    effect->GetParameter(Plugin::KeepFormantsIndex).floating.value = 0.0;
    Run(state, *effect);
}

// The defaults on fresh noise in every block (the refill, two copies of the block, is timed
// with it).
void BM_AutoPitchLoud(benchmark::State& state) {
    DetectCPUFeatures();
    auto effect = std::make_unique<Plugin>();
    effect->SetChannelsAndSampleRate(2, SampleRate);
    effect->OnParametersChanged();
    TwBenchStereoBlock noise(static_cast<int>(state.range(0)), NoiseAmplitude);
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float**, int frames) {
        noise.Refill();
        effect->Process(nullptr,
                        TwAudioBlock(noise.channels, noise.channels, frames, {1, 1, 2, 8}));
    });
}

// The tuner passes both channels through and analyses the first.
void BM_Tuner(benchmark::State& state) {
    auto effect = std::make_unique<TwTunerAudioEffectPlugin>();
    Run(state, *effect);
}

// BlockCount blocks of 32 frames of the defaults on noise, each timed on its own: the slowest
// block (a block that completes a frame on both channels) in ns and as a share of the 32 frames'
// duration at the rate, the time a host gives it.
void BM_AutoPitchWorstBlock32(benchmark::State& state) {
    constexpr int Frames = 32;
    constexpr int BlockCount = 100000;
    constexpr double BudgetNs = 1e9 * Frames / SampleRate;
    DetectCPUFeatures();
    auto effect = std::make_unique<Plugin>();
    effect->SetChannelsAndSampleRate(2, SampleRate);
    effect->OnParametersChanged();
    TwBenchStereoBlock block(Frames, NoiseAmplitude);
    double worstNs = 0.0;
    for (auto _ : state) {
        for (int b = 0; b < BlockCount; ++b) {
            block.Refill();
            const auto start = std::chrono::steady_clock::now();
            effect->Process(nullptr,
                            TwAudioBlock(block.channels, block.channels, Frames, {1, 1, 2, 8}));
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(block.left.data());
            worstNs =
                std::max(worstNs, std::chrono::duration<double, std::nano>(end - start).count());
        }
    }
    state.counters["worst_ns"] = worstNs;
    state.counters["budget_ns"] = BudgetNs;
    state.counters["worst_share"] = worstNs / BudgetNs;
}

BENCHMARK(BM_AutoPitchDefaults)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_AutoPitchWidthNoFormants)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_AutoPitchLoud)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_Tuner)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_AutoPitchWorstBlock32)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
