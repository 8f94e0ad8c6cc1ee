// The library entry of a plug-in deliverable: its load and unload steps, what each deliverable
// supplies to them, and the framework entry that a host built on the same framework calls.
#pragma once

#include "plugin/host_instances.h"
#include "windows/module.h"

#include <cstdint>
#include <string_view>

class TwAudioPlugin;

// Every deliverable's host identity: name, VST 2 unique ID, bus slot count, VST 3 sub-categories
// and VST 2.4 category. A deliverable's entry takes its row with TwDeliverableIdentity.
namespace tw_deliverable_rows {

constexpr std::uint32_t UniqueId(const char (&text)[5]) noexcept {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// VST 2.4 plug-in categories.
inline constexpr std::int32_t Effect = 1;
inline constexpr std::int32_t Analysis = 3;
inline constexpr std::int32_t Spatial = 5;
inline constexpr std::int32_t Generator = 11;

inline constexpr TwHostAdapterIdentity Rows[] = {
    {"TwEqualizer", UniqueId("Qj02"), 8, "Fx|EQ", Effect},
    {"TwAnalyzer", UniqueId("Qj03"), 2, "Fx|Analyzer", Analysis},
    {"TwOscillator", UniqueId("Qj04"), 8, "Fx|Generator", Generator},
    {"TwNoiseGenerator", UniqueId("Qj05"), 8, "Fx|Generator", Generator},
    {"TwFlanger", UniqueId("Qj06"), 8, "Fx|Modulation", Effect},
    {"TwCompressor", UniqueId("Qj07"), 8, "Fx|Dynamics", Effect},
    {"TwVibrato", UniqueId("Qj08"), 8, "Fx|Modulation", Effect},
    {"TwPhaser", UniqueId("Qj09"), 8, "Fx|Modulation", Effect},
    {"TwFreqShifter", UniqueId("Qj10"), 8, "Fx|Modulation", Effect},
    {"TwRingModulator", UniqueId("Qj11"), 8, "Fx|Modulation", Effect},
    {"TwTremolo", UniqueId("Qj12"), 8, "Fx|Modulation", Effect},
    {"TwAutopan", UniqueId("Qj13"), 8, "Fx|Modulation", Effect},
    {"TwStereoExpander", UniqueId("Qj14"), 2, "Fx|Spatial", Spatial},
    {"TwAutoPitch", UniqueId("Qj15"), 8, "Fx|Pitch Shift", Effect},
    {"TwUtility", UniqueId("Qj16"), 8, "Fx|Tools", Effect},
    {"TwLimiter", UniqueId("Qj17"), 8, "Fx|Dynamics", Effect},
    {"TwWaveShaper", UniqueId("Qj18"), 8, "Fx|Distortion", Effect},
    {"TwTuner", UniqueId("Qj19"), 8, "Fx|Analyzer", Analysis},
};

} // namespace tw_deliverable_rows

// The row of the deliverable called name; a name without a row does not compile.
consteval TwHostAdapterIdentity TwDeliverableIdentity(std::string_view name) {
    for (const TwHostAdapterIdentity& row : tw_deliverable_rows::Rows) {
        if (std::string_view(row.name) == name) {
            return row;
        }
    }
    throw "a deliverable without a row in the deliverable table";
}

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
    // Name, VST 2 unique ID, bus slot count and categories that the host adapters announce
    // (TwDeliverableIdentity).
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
