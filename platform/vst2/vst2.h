// All VST 2.4 records, constants and base classes of the layer in one include.
#pragma once

#include "platform/vst2/aeffect.h"
#include "platform/vst2/audio_effect.h"
#include "platform/vst2/audio_effect_x.h"
#include "platform/vst2/editor.h"
#include "platform/vst2/plugin_entry.h"
#include "platform/vst2/records.h"
#include "platform/vst2/text.h"
