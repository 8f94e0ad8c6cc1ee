// The shell's "UserControls" container as the effects' own editor parts find it.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"

class TwControl;

// GUI thread, after the shell built its contents (the effect's own controls included): the
// container they stand in; null without a shell.
TwControl* TwFindUserControls(TwAudioEffectPluginToAudioPluginAdapter& plugin);
