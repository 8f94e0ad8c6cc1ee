// The TwStereoExpander library: its row of the deliverable table, its effect and its entry.
#include "effect/adapter/deliverable_library.h"
#include "plugins/stereo_expander/stereo_expander_audio_effect_plugin.h"

TW_DEFINE_DELIVERABLE(TwStereoExpander, TwStereoExpanderAudioEffectPlugin)
