// The library entry and the framework exports, compiled into every deliverable library (never
// into a static library, so that the entry runs exactly where a deliverable is loaded).
#include "plugin/library_exports.h"

#include "plugin/library_entry.h"

namespace {

// Any address inside this library names it to TwGetModuleFileName.
__attribute__((constructor)) void LoadLibraryEntry() {
    (void)TwLibraryProcessAttach(reinterpret_cast<const void*>(&LoadLibraryEntry),
                                 TwGetDeliverableEntry());
}

__attribute__((destructor)) void UnloadLibraryEntry() {
    (void)TwLibraryProcessDetach();
}

} // namespace

extern "C" {

TW_EXPORT bool InitDll() {
    return true;
}

TW_EXPORT bool ExitDll() {
    return InitDll();
}

TW_EXPORT TwModule* TwLibraryDLLInitialize(TwLibraryInitRecord* record) {
    return TwInitializeLibraryFromHost(record);
}

} // extern "C"
