// Time per frame of the limiter effect, stereo, 48 kHz, beside the scalar yardstick.
#include "bench/yardstick.h"
#include "plugins/limiter/limiter_audio_effect_plugin.h"

namespace {

using Plugin = TwLimiterAudioEffectPlugin;
constexpr int SampleRate = 48000;
// Noise within +-1: about a fifth of the samples lie above the default bend at -3.9 dB.
constexpr float NoiseAmplitude = 1.0f;

void Run(benchmark::State& state, Plugin& effect) {
    effect.SetChannelsAndSampleRate(2, SampleRate);
    effect.OnParametersChanged();
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int frames) {
        effect.Process(nullptr, TwAudioBlock(channels, channels, frames, {1, 1, 2, 8}));
    });
}

// The defaults: "Soft 1", threshold -3.9 dB, even harmonics 50 %, dry/wet 100 %.
void BM_LimiterDefaults(benchmark::State& state) {
    Plugin effect;
    Run(state, effect);
}

void BM_LimiterClipWithHarmonics(benchmark::State& state) {
    Plugin effect;
    effect.GetParameter(Plugin::ModeIndex).enumeration.valueIndex = 4; // "Clip 1"
    *effect.GetParameter(Plugin::HarmonicsIndex).group.onOff = 1;
    effect.GetParameter(Plugin::SecondIndex).floating.value = 0.2;
    effect.GetParameter(Plugin::SecondIndex + 1).floating.value = 0.1;
    Run(state, effect);
}

BENCHMARK(BM_LimiterDefaults)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_LimiterClipWithHarmonics)->Arg(32)->Arg(256)->Arg(1024);

} // namespace
