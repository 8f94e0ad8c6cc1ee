// Time per frame of the wave shaper, the stereo expander and the utility, stereo, 48 kHz, beside
// the scalar yardstick.
#include "bench/yardstick.h"
#include "plugins/stereo_expander/stereo_expander_audio_effect_plugin.h"
#include "plugins/utility/utility_audio_effect_plugin.h"
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"

#include <cmath>

namespace {

constexpr int SampleRate = 48000;
constexpr float NoiseAmplitude = 0.5f;

template <typename Effect>
void Run(benchmark::State& state, Effect& effect) {
    effect.SetChannelsAndSampleRate(2, SampleRate);
    effect.OnParametersChanged();
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int frames) {
        effect.Process(nullptr, TwAudioBlock(channels, channels, frames, {1, 1, 2, 8}));
    });
}

// The defaults: the identity shape read in "Squared" mode, dry/wet 50 %.
void BM_WaveShaperSquared(benchmark::State& state) {
    TwWaveShaperAudioEffectPlugin effect;
    Run(state, effect);
}

void BM_WaveShaperLogarithmic(benchmark::State& state) {
    TwWaveShaperAudioEffectPlugin effect;
    effect.GetParameter(TwWaveShaperAudioEffectPlugin::ModeIndex).enumeration.valueIndex =
        TwWaveShaperAudioEffectPlugin::Logarithmic;
    Run(state, effect);
}

// A drawn curve, (0, 0), (0.5, 0.8), (1, 1) in quadratic segments, read in each mode.
void BM_WaveShaperCurve(benchmark::State& state, int mode) {
    TwWaveShaperAudioEffectPlugin effect;
    TwEnvelope shape;
    shape.AddEndPoints(0.0, 1.0);
    shape.InsertPoint(TwEnvelopePoint(0.5, 0.8));
    effect.SetShape(shape);
    effect.GetParameter(TwWaveShaperAudioEffectPlugin::ModeIndex).enumeration.valueIndex = mode;
    Run(state, effect);
}

// Band filter 200 Hz .. 8 kHz, resonance 50 %, delay 2 ms at 50 %.
void BM_StereoExpanderBandAndDelay(benchmark::State& state) {
    using Expander = TwStereoExpanderAudioEffectPlugin;
    Expander effect;
    effect.GetParameter(Expander::HighPassIndex).floating.value = std::log10(200.0);
    effect.GetParameter(Expander::LowPassIndex).floating.value = std::log10(8000.0);
    effect.GetParameter(Expander::ResonanceIndex).floating.value = 0.5;
    effect.GetParameter(Expander::DelayDepthIndex).floating.value = 0.5;
    Run(state, effect);
}

// The defaults: volume, gain and centre pan only.
void BM_UtilityDefaults(benchmark::State& state) {
    TwUtilityAudioEffectPlugin effect;
    Run(state, effect);
}

// Pan, DC blocker (six stages), 1 ms delay, RMS and the coder.
void BM_UtilityStages(benchmark::State& state) {
    using Utility = TwUtilityAudioEffectPlugin;
    Utility effect;
    effect.GetParameter(Utility::PanoramaIndex).floating.value = 0.3;
    *effect.GetParameter(Utility::DCBlockerIndex).group.onOff = 1;
    effect.GetParameter(Utility::DCBlockerAttenuationIndex).enumeration.valueIndex = 5;
    *effect.GetParameter(Utility::DelayIndex).group.onOff = 1;
    effect.GetParameter(Utility::DelayMillisecondsIndex).floating.value = 0.001;
    *effect.GetParameter(Utility::RMSIndex).group.onOff = 1;
    *effect.GetParameter(Utility::CoderIndex).group.onOff = 1;
    Run(state, effect);
}

// The help text's first example, evaluated per sample and channel.
void BM_UtilityExpression(benchmark::State& state) {
    using Utility = TwUtilityAudioEffectPlugin;
    Utility effect;
    *effect.GetParameter(Utility::ExpressionIndex).group.onOff = 1;
    effect.GetParameter(Utility::ExpressionTextIndex).text =
        TwString("0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2");
    effect.OnParameterChanged(Utility::ExpressionTextIndex);
    Run(state, effect);
}

BENCHMARK(BM_WaveShaperSquared)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_WaveShaperLogarithmic)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(BM_WaveShaperCurve, Squared, TwWaveShaperAudioEffectPlugin::Squared)
    ->Arg(32)
    ->Arg(256)
    ->Arg(1024);
BENCHMARK_CAPTURE(BM_WaveShaperCurve, Logarithmic, TwWaveShaperAudioEffectPlugin::Logarithmic)
    ->Arg(32)
    ->Arg(256)
    ->Arg(1024);
BENCHMARK(BM_StereoExpanderBandAndDelay)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_UtilityDefaults)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_UtilityStages)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_UtilityExpression)->Arg(32)->Arg(256)->Arg(1024);

} // namespace
