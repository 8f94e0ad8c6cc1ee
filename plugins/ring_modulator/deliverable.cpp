// The TwRingModulator library: its row of the deliverable table, its effect and its entry.
#include "effect/adapter/deliverable_library.h"
#include "plugins/ring_modulator/ring_modulator_audio_effect_plugin.h"

TW_DEFINE_DELIVERABLE(TwRingModulator, TwRingModulatorAudioEffectPlugin)
