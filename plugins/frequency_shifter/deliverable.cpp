// The TwFreqShifter library's entry record.
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"
#include "plugins/modulation/modulation_deliverable.h"

TW_DEFINE_MODULATION_DELIVERABLE(FreqShifter, TwFrequencyShifterAudioEffectPluginInterface)
