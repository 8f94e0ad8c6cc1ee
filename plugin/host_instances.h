// The live host-adapter instances of the library, counted per interface, and the module they share.
#pragma once

#include <cstdint>

// What one deliverable's host adapters need to know about it beyond the plug-in object.
struct TwHostAdapterIdentity {
    // The deliverable's name ("TwEqualizer"): the VST 3 class name.
    const char* name = "";
    // The VST 2 unique ID as a four-character constant ('Q' in the top byte of "Qj02"); also
    // words 3 and 4 of the VST 3 class ID.
    std::uint32_t uniqueId = 0;
    // Channel-pointer slots each bus occupies in the arrays handed to TwAudioPlugin::ProcessAudio.
    int busSlotCount = 8;
    // The VST 3 class's sub-categories ("Fx|EQ").
    const char* subCategories = "Fx";
    // The VST 2.4 plug-in category (effGetPlugCategory: 1 effect, 3 analysis, 5 spatial,
    // 11 generator); 0 answers by the effect's flags (synth or unknown).
    std::int32_t vst2Category = 0;
};

enum class TwHostInterface { Vst2, Vst3 };

// Counts one more live adapter of the interface. Any thread.
void TwCountHostInstance(TwHostInterface host) noexcept;
// Counts one adapter less; when no adapter of either interface is left, destroys the module.
// Instances of both interfaces in one process therefore share one module. A call without a
// matching count is ignored.
void TwUncountHostInstance(TwHostInterface host) noexcept;
// The live adapters of the interface.
int TwGetHostInstanceCount(TwHostInterface host) noexcept;
