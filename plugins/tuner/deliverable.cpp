// The TwTuner library: its row of the deliverable table, its effect and its entry.
#include "effect/adapter/deliverable_library.h"
#include "plugins/tuner/tuner_audio_effect_plugin.h"

TW_DEFINE_DELIVERABLE(TwTuner, TwTunerAudioEffectPlugin)
