// The VST 3 host entries of a deliverable library: the factory and the Linux module entry pair.
#include "plugin/library_entry.h"
#include "plugin/library_exports.h"
#include "plugin/vst3/vst3_plugin_factory.h"

extern "C" {

// The caller owns the reference it gets.
TW_EXPORT Vst::IPluginFactory* GetPluginFactory() {
    return TwGetVst3PluginFactory(TwGetDeliverableEntry());
}

// The library's own constructor and destructor do the load and unload work, so both entries
// only confirm.
TW_EXPORT bool ModuleEntry(void* sharedLibraryHandle) {
    (void)sharedLibraryHandle;
    return true;
}

TW_EXPORT bool ModuleExit() {
    return true;
}

} // extern "C"
