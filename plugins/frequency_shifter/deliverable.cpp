// The TwFreqShifter library: its row of the deliverable table, its effect and its entry.
#include "effect/adapter/deliverable_library.h"
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"

TW_DEFINE_DELIVERABLE(TwFreqShifter, TwFrequencyShifterAudioEffectPlugin)
