// The TwWaveShaper library: its row of the deliverable table, its effect and its entry.
#include "effect/adapter/deliverable_library.h"
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"

TW_DEFINE_DELIVERABLE(TwWaveShaper, TwWaveShaperAudioEffectPlugin)
