// The VST 2.4 entry sequence of a plug-in library and the macro that exports its two entries.
#pragma once

#include "platform/vst2/audio_effect.h"

// Makes the effect object for a host; null when none could be made. May throw.
using TwVst2CreateEffectFunction = TwVst2AudioEffect* (*)(audioMasterCallback audioMaster);

// The standard entry sequence: asks the host for its version (audioMasterVersion with a null
// effect and all other arguments 0); a null host or an answer of 0 gives null and no object.
// Otherwise creates the object and answers its record (null when create gives none or throws;
// a TwException is dropped, any other is reported).
AEffect* TwVst2PluginEntry(audioMasterCallback audioMaster,
                           TwVst2CreateEffectFunction create) noexcept;

// Defines the library's exported entries VSTPluginMain and, for older hosts, main, both running
// TwVst2PluginEntry with createFunction. Expand it once, at file scope, in the source of the
// shared library itself (not of a static library it links). A C++ function cannot be called
// main and answer a pointer, so the second entry gets the symbol name "main" through an
// assembler label.
#define TW_VST2_DEFINE_ENTRY_POINTS(createFunction)                                                \
    extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(                      \
        audioMasterCallback audioMaster) {                                                         \
        return TwVst2PluginEntry(audioMaster, (createFunction));                                   \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) AEffect* TwVst2LegacyMainEntry(              \
        audioMasterCallback audioMaster) __asm__("main");                                          \
    extern "C" AEffect* TwVst2LegacyMainEntry(audioMasterCallback audioMaster) {                   \
        return TwVst2PluginEntry(audioMaster, (createFunction));                                   \
    }
