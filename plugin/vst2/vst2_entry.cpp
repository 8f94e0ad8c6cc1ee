// The VST 2.4 entries a host looks up in a deliverable library: VSTPluginMain and, for older
// hosts, main.
#include "plugin/library_entry.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"

extern "C" __attribute__((visibility("default"))) AEffect*
VSTPluginMain(audioMasterCallback audioMaster) {
    return TwCreateVst2Plugin(audioMaster, TwGetDeliverableEntry());
}

// A C++ function cannot be called main and answer a pointer: this one gets the symbol name
// "main" through an assembler label.
extern "C" __attribute__((visibility("default"))) AEffect*
TwVst2LegacyMainEntry(audioMasterCallback audioMaster) __asm__("main");

extern "C" AEffect* TwVst2LegacyMainEntry(audioMasterCallback audioMaster) {
    return TwCreateVst2Plugin(audioMaster, TwGetDeliverableEntry());
}
