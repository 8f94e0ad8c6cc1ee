// The TwFlanger library's entry record.
#include "plugins/flanger/flanger_audio_effect_plugin.h"
#include "plugins/modulation/modulation_deliverable.h"

TW_DEFINE_MODULATION_DELIVERABLE(Flanger, TwFlangerAudioEffectPluginInterface)
