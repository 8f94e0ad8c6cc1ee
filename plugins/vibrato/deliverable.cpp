// The TwVibrato library's entry record.
#include "plugins/modulation/modulation_deliverable.h"
#include "plugins/vibrato/vibrato_audio_effect_plugin.h"

TW_DEFINE_MODULATION_DELIVERABLE(Vibrato, TwVibratoAudioEffectPluginInterface)
