// Time per stereo frame of the modulation effects' processing at 48 kHz, each beside the scalar
// yardstick (six peaking biquads) of the same run.
#include "bench/yardstick.h"
#include "plugins/autopan/autopan_audio_effect_plugin.h"
#include "plugins/flanger/flanger_audio_effect_plugin.h"
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"
#include "plugins/phaser/phaser_audio_effect_plugin.h"
#include "plugins/ring_modulator/ring_modulator_audio_effect_plugin.h"
#include "plugins/tremolo/tremolo_audio_effect_plugin.h"
#include "plugins/vibrato/vibrato_audio_effect_plugin.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Runs one effect plug-in at a time on noise blocks and leaves the measuring to
// TwRunBesideYardstick. A benchmark function picks an effect type and a lambda that writes
// parameter records; RunEffect builds the effect, sets channel count and rate, applies the lambda,
// announces the change and hands over a callback that processes one block. With an empty lambda
// the effect runs on the values it was constructed with. One effect object serves all blocks of a
// run, so what it remembers carries over between blocks, while the next run starts with a new
// object.
constexpr double SampleRate = 48000.0;
constexpr int ChannelCount = 2;
constexpr float Amplitude = 0.5f;

// The effect alone (no adapter), prepared for stereo at 48 kHz after `configure` changed its
// records, processing the noise block in place.
template <typename Effect, typename Configure>
void RunEffect(benchmark::State& state, Configure configure) {
    Effect effect;
    effect.SetChannelsAndSampleRate(ChannelCount, SampleRate);
    configure(effect);
    // The lambda stores straight into the value fields, which notifies nobody, so the effect is
    // told here. The call has to stay after configure, or it would announce the old values.
    effect.OnParametersChanged();
    TwRunBesideYardstick(state, Amplitude, [&](float* const* channels, int frames) {
        // Entries after the first two are null. The same array serves as input and output, so the
        // callback's own buffers hold the effect's result afterwards.
        float* pointers[TwMaxChannelSlots] = {channels[0], channels[1]};
        effect.Process(nullptr, TwAudioBlock(pointers, pointers, frames, {1, 1, ChannelCount, 8}));
    });
}

void BM_Flanger(benchmark::State& state) {
    RunEffect<TwFlangerAudioEffectPlugin>(state, [](TwFlangerAudioEffectPlugin& effect) {
        effect.GetParameter(TwFlangerAudioEffectPlugin::FeedbackIndex).floating.value = 0.5;
    });
}

// Every stage on: tape mode, jet and saturation.
void BM_FlangerTapeJetSaturation(benchmark::State& state) {
    RunEffect<TwFlangerAudioEffectPlugin>(state, [](TwFlangerAudioEffectPlugin& effect) {
        // The mode is a choice and is set by index, the other three are amounts in the floating
        // member; index constant and member have to be changed together.
        effect.GetParameter(TwFlangerAudioEffectPlugin::ModeIndex).enumeration.valueIndex = 2;
        effect.GetParameter(TwFlangerAudioEffectPlugin::FeedbackIndex).floating.value = 0.5;
        effect.GetParameter(TwFlangerAudioEffectPlugin::JetIndex).floating.value = 0.5;
        effect.GetParameter(TwFlangerAudioEffectPlugin::SaturationIndex).floating.value = 0.5;
    });
}

void BM_Vibrato(benchmark::State& state) {
    RunEffect<TwVibratoAudioEffectPlugin>(state, [](TwVibratoAudioEffectPlugin&) {});
}

void BM_Phaser(benchmark::State& state) {
    RunEffect<TwPhaserAudioEffectPlugin>(state, [](TwPhaserAudioEffectPlugin&) {});
}

void BM_Tremolo(benchmark::State& state) {
    RunEffect<TwTremoloAudioEffectPlugin>(state, [](TwTremoloAudioEffectPlugin&) {});
}

void BM_Autopan(benchmark::State& state) {
    RunEffect<TwAutopanAudioEffectPlugin>(state, [](TwAutopanAudioEffectPlugin&) {});
}

void BM_RingModulator(benchmark::State& state) {
    RunEffect<TwRingModulatorAudioEffectPlugin>(state, [](TwRingModulatorAudioEffectPlugin&) {});
}

// +100 Hz with the prefilter, and with feedback through a 10 ms delay.
void BM_FrequencyShifter(benchmark::State& state) {
    RunEffect<TwFrequencyShifterAudioEffectPlugin>(
        state, [](TwFrequencyShifterAudioEffectPlugin& effect) {
            // The parameter holds the cube root of the shift as a fraction of 10,000 Hz:
            // cbrt(0.01) is about 0.215, and 0.215 cubed times 10,000 gives 100 Hz again.
            effect.GetParameter(TwFrequencyShifterAudioEffectPlugin::ShiftIndex).floating.value =
                std::cbrt(100.0 / 10000.0);
        });
}

void BM_FrequencyShifterFeedback(benchmark::State& state) {
    RunEffect<TwFrequencyShifterAudioEffectPlugin>(
        state, [](TwFrequencyShifterAudioEffectPlugin& effect) {
            effect.GetParameter(TwFrequencyShifterAudioEffectPlugin::ShiftIndex).floating.value =
                std::cbrt(100.0 / 10000.0);
            // The shift equals that of BM_FrequencyShifter, so the gap between the two results is
            // the price of the feedback.
            effect.GetParameter(TwFrequencyShifterAudioEffectPlugin::FeedbackIndex).floating.value =
                0.5;
        });
}

} // namespace

// No function here reads the argument; it travels inside state to TwRunBesideYardstick.
BENCHMARK(BM_Flanger)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_FlangerTapeJetSaturation)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_Vibrato)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_Phaser)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_Tremolo)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_Autopan)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_RingModulator)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_FrequencyShifter)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_FrequencyShifterFeedback)->Arg(32)->Arg(256)->Arg(1024);

// The vibrato's and the phaser's heavier settings: the tremolo on, the integrated shape read
// ("Simulate realistic shapes"), and the longest all-pass chain.
namespace {

void BM_VibratoTremolo(benchmark::State& state) {
    RunEffect<TwVibratoAudioEffectPlugin>(state, [](TwVibratoAudioEffectPlugin& effect) {
        effect.GetParameter(TwVibratoAudioEffectPlugin::TremoloIndex).floating.value = 0.5;
    });
}

void BM_VibratoRealistic(benchmark::State& state) {
    RunEffect<TwVibratoAudioEffectPlugin>(state, [](TwVibratoAudioEffectPlugin& effect) {
        effect.GetParameter(TwVibratoAudioEffectPlugin::RealisticIndex).switchValues.value = 1;
    });
}

void BM_PhaserTenStages(benchmark::State& state) {
    RunEffect<TwPhaserAudioEffectPlugin>(state, [](TwPhaserAudioEffectPlugin& effect) {
        // The limit comes from the plug-in's constant, so changing that constant changes the load
        // under an unchanged benchmark name.
        effect.GetParameter(TwPhaserAudioEffectPlugin::StagesIndex).integer.value =
            TwPhaserAudioEffectPlugin::MaximumStages;
    });
}

} // namespace

BENCHMARK(BM_VibratoTremolo)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_VibratoRealistic)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_PhaserTenStages)->Arg(32)->Arg(256)->Arg(1024);
