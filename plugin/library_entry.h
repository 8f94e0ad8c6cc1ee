// The library entry of a plug-in deliverable: its load and unload steps, what each deliverable
// supplies to them, and the framework entry that a host built on the same framework calls.
#pragma once

#include "plugin/host_instances.h"
#include "windows/module.h"

#include <cstdint>

class TwAudioPlugin;

// What distinguishes one deliverable's library entry from another's. A deliverable defines it
// as a constant, so that no static constructor runs for it.
struct TwDeliverableEntry {
    // Makes the deliverable's module (a Module with the deliverable's documentation set).
    TwModuleFactory createModule = nullptr;
    // The built-in resource block linked into the library, and its length in bytes; null and 0
    // for none.
    const void* resourceBlock = nullptr;
    std::int32_t resourceBlockSize = 0;
    // Makes the deliverable's plug-in object for one host instance (its effect inside the effect
    // adapter); null when it cannot. Null in a library without host entries.
    TwAudioPlugin* (*createPlugin)() = nullptr;
    // Name, VST 2 unique ID, bus slot count and categories that the host adapters announce.
    TwHostAdapterIdentity identity;
};

// Defined once by every deliverable library; the library entry (library_exports.cpp, compiled
// into each deliverable) reads it when the library loads.
const TwDeliverableEntry& TwGetDeliverableEntry() noexcept;

// The load step, run by the library's constructor before any other code of the library: the
// foundation's globals and processor features, the built-in resource block, and the factory and
// image address for the module creation. It makes no object and no thread. False when anything
// failed: the fatal message "Fatal exception occured. Please contact the developer." went to
// the standard error stream and TwLibraryLoadFailed answers true from then on.
bool TwLibraryProcessAttach(const void* instance, const TwDeliverableEntry& deliverable) noexcept;
// The unload step, run by the library's destructor: sets the unloading flag and deletes the
// module. False (after the fatal message) when that failed.
bool TwLibraryProcessDetach() noexcept;
// Whether the load step failed: the library then makes no module.
bool TwLibraryLoadFailed() noexcept;

// The work of the export "TwLibraryDLLInitialize": copies the caller's memory functions and
// makes its lock the global lock; when the process has no module yet, makes one, gives it the
// record's path and initialises it. Answers the module; null for a null record, after a failed
// load, and when the module could not be made (a TwException is dropped, others reported as
// "TwLibraryDLLInitialize").
TwModule* TwInitializeLibraryFromHost(TwLibraryInitRecord* record) noexcept;
