// Time per frame of the auto-pitch effect, stereo, 48 kHz (N 1024, four frames per 1024
// samples), beside the scalar yardstick.
#include "bench/yardstick.h"
#include "plugins/auto_pitch/auto_pitch_audio_effect_plugin.h"

#include <memory>

namespace {

using Plugin = TwAutoPitchAudioEffectPlugin;
constexpr int SampleRate = 48000;
// Noise within +-0.5: every frame is loud and full of peaks (the heaviest synthesis).
constexpr float NoiseAmplitude = 0.5f;

void Run(benchmark::State& state, Plugin& effect) {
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

BENCHMARK(BM_AutoPitchDefaults)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_AutoPitchWidthNoFormants)->Arg(32)->Arg(256)->Arg(1024);

} // namespace
