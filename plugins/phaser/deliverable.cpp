// The TwPhaser library's entry record.
#include "plugins/modulation/modulation_deliverable.h"
#include "plugins/phaser/phaser_audio_effect_plugin.h"

TW_DEFINE_MODULATION_DELIVERABLE(Phaser, TwPhaserAudioEffectPluginInterface)
