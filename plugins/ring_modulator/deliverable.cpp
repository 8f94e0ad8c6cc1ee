// The TwRingModulator library's entry record.
#include "plugins/modulation/modulation_deliverable.h"
#include "plugins/ring_modulator/ring_modulator_audio_effect_plugin.h"

TW_DEFINE_MODULATION_DELIVERABLE(RingModulator, TwRingModulatorAudioEffectPluginInterface)
