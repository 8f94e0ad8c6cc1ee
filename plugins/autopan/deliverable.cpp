// The TwAutopan library's entry record.
#include "plugins/autopan/autopan_audio_effect_plugin.h"
#include "plugins/modulation/modulation_deliverable.h"

TW_DEFINE_MODULATION_DELIVERABLE(Autopan, TwAutopanAudioEffectPluginInterface)
