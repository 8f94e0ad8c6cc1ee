// Time per frame of the compressor effect, stereo, 48 kHz, beside the scalar yardstick.
#include "bench/yardstick.h"
#include "plugins/compressor/compressor_audio_effect_plugin.h"

#include <cmath>

namespace {

using Plugin = TwCompressorAudioEffectPlugin;
constexpr int SampleRate = 48000;
// Noise within +-1 sits well above a -20 dB threshold: the detector and curve do real work.
constexpr float NoiseAmplitude = 1.0f;

void Configure(Plugin& effect, int kneeMode, bool linked) {
    effect.SetChannelsAndSampleRate(2, SampleRate);
    // 4:1 at -20 dB (the threshold is a root amplitude: sqrt(10^(-20/20))), RMS 1 ms.
    effect.GetParameter(Plugin::ThresholdIndex).floating.value = std::sqrt(0.1);
    effect.GetParameter(Plugin::RatioIndex).floating.value = 4.0;
    effect.GetParameter(Plugin::RmsLengthIndex).floating.value = 0.001;
    effect.GetParameter(Plugin::KneeModeIndex).enumeration.valueIndex = kneeMode;
    effect.GetParameter(Plugin::LinkChannelsIndex).switchValues.value = linked ? 1 : 0;
    effect.OnParametersChanged();
}

void Run(benchmark::State& state, Plugin& effect) {
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int frames) {
        effect.Process(nullptr, TwAudioBlock(channels, channels, frames, {1, 1, 2, 8}));
    });
}

void BM_CompressorHardLinked(benchmark::State& state) {
    Plugin effect;
    Configure(effect, TwCompressorCurve::Hard, true);
    Run(state, effect);
}

void BM_CompressorSoftUnlinked(benchmark::State& state) {
    Plugin effect;
    Configure(effect, TwCompressorCurve::Soft, false);
    Run(state, effect);
}

void BM_CompressorSideChain(benchmark::State& state) {
    Plugin effect;
    Configure(effect, TwCompressorCurve::Hard, true);
    effect.SetSideChain({true, 100.0, 8000.0, false});
    Run(state, effect);
}

BENCHMARK(BM_CompressorHardLinked)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_CompressorSoftUnlinked)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_CompressorSideChain)->Arg(32)->Arg(256)->Arg(1024);

} // namespace
