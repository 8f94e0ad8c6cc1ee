// The TwTremolo library's entry record.
#include "plugins/modulation/modulation_deliverable.h"
#include "plugins/tremolo/tremolo_audio_effect_plugin.h"

TW_DEFINE_MODULATION_DELIVERABLE(Tremolo, TwTremoloAudioEffectPluginInterface)
