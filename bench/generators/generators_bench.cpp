// Time per frame of the oscillator (mono) and the noise generator (stereo) at 48 kHz, beside the
// scalar yardstick (stereo) of the same run.
#include "bench/yardstick.h"
#include "plugins/noise_generator/noise_generator_audio_effect_plugin.h"
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"

namespace {

constexpr int SampleRate = 48000;
constexpr float NoiseAmplitude = 1.0f;

// The default tone (note 72, sine) into one channel; the input is not read at Dry 0.
void BM_OscillatorMono(benchmark::State& state) {
    TwOscillatorAudioEffectPlugin effect;
    effect.SetChannelsAndSampleRate(1, SampleRate);
    effect.OnParametersChanged();
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int frames) {
        effect.Process(nullptr, TwAudioBlock(channels, channels, frames, {1, 1, 1, 8}));
    });
}

void RunNoise(benchmark::State& state, int mode) {
    TwNoiseGeneratorAudioEffectPlugin effect;
    effect.SetChannelsAndSampleRate(2, SampleRate);
    effect.GetParameter(TwNoiseGeneratorAudioEffectPlugin::ModeIndex).enumeration.valueIndex = mode;
    effect.OnParametersChanged();
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int frames) {
        effect.Process(nullptr, TwAudioBlock(channels, channels, frames, {1, 1, 2, 8}));
    });
}

void BM_NoiseGeneratorWhiteStereo(benchmark::State& state) {
    RunNoise(state, TwNoiseGeneratorAudioEffectPlugin::WhiteNoise);
}

void BM_NoiseGeneratorPinkStereo(benchmark::State& state) {
    RunNoise(state, TwNoiseGeneratorAudioEffectPlugin::PinkNoise);
}

BENCHMARK(BM_OscillatorMono)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_NoiseGeneratorWhiteStereo)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_NoiseGeneratorPinkStereo)->Arg(32)->Arg(256)->Arg(1024);

} // namespace
