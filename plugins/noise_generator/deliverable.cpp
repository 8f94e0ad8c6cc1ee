// The TwNoiseGenerator library: its row of the deliverable table, its effect and its entry, with
// the generator build of the adapter.
#include "effect/adapter/deliverable_library.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/noise_generator/noise_generator_audio_effect_plugin.h"

TW_DEFINE_DELIVERABLE(TwNoiseGenerator, TwNoiseGeneratorAudioEffectPlugin,
                      TwCreateGeneratorPluginInstance)
