// The editor of every deliverable for the headless renders and the layout checks: each row
// names the deliverable, its effect's interface function and how an instance is made.
#pragma once

#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/plugin.h"
#include "plugins/analyzer/analyzer_audio_effect_plugin.h"
#include "plugins/auto_pitch/auto_pitch_audio_effect_plugin.h"
#include "plugins/autopan/autopan_audio_effect_plugin.h"
#include "plugins/compressor/compressor_audio_effect_plugin.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"
#include "plugins/flanger/flanger_audio_effect_plugin.h"
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"
#include "plugins/limiter/limiter_audio_effect_plugin.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/noise_generator/noise_generator_audio_effect_plugin.h"
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"
#include "plugins/phaser/phaser_audio_effect_plugin.h"
#include "plugins/ring_modulator/ring_modulator_audio_effect_plugin.h"
#include "plugins/stereo_expander/stereo_expander_audio_effect_plugin.h"
#include "plugins/tremolo/tremolo_audio_effect_plugin.h"
#include "plugins/tuner/tuner_audio_effect_plugin.h"
#include "plugins/utility/utility_audio_effect_plugin.h"
#include "plugins/vibrato/vibrato_audio_effect_plugin.h"
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"

#include <cstdint>

namespace tw_editor_deliverables {

using Factory = TwAudioPlugin* (*)(const TwDeliverableInfo&, TwPluginInterfaceFunction);

inline TwAudioPlugin* CreateGenerator(const TwDeliverableInfo& row,
                                      TwPluginInterfaceFunction function) noexcept {
    return TwCreateGeneratorPluginInstance(row, function);
}

struct Deliverable {
    const TwDeliverableInfo* row;
    TwPluginInterfaceFunction interfaceFunction;
    Factory create;
};

template <typename Effect>
std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<Effect>(effect, code, message);
}

inline constexpr Deliverable Deliverables[] = {
    {&TwDeliverableRow("TwAnalyzer"), &Interface<TwAnalyzerAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwAutoPitch"), &Interface<TwAutoPitchAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwAutopan"), &Interface<TwAutopanAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwCompressor"), &Interface<TwCompressorAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwEqualizer"), &Interface<TwEqualizerAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwFlanger"), &Interface<TwFlangerAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwFreqShifter"), &Interface<TwFrequencyShifterAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwLimiter"), &Interface<TwLimiterAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwNoiseGenerator"), &Interface<TwNoiseGeneratorAudioEffectPlugin>,
     &CreateGenerator},
    {&TwDeliverableRow("TwOscillator"), &Interface<TwOscillatorAudioEffectPlugin>,
     &CreateGenerator},
    {&TwDeliverableRow("TwPhaser"), &Interface<TwPhaserAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwRingModulator"), &Interface<TwRingModulatorAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwStereoExpander"), &Interface<TwStereoExpanderAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwTremolo"), &Interface<TwTremoloAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwTuner"), &Interface<TwTunerAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwUtility"), &Interface<TwUtilityAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwVibrato"), &Interface<TwVibratoAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwWaveShaper"), &Interface<TwWaveShaperAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
};

} // namespace tw_editor_deliverables
