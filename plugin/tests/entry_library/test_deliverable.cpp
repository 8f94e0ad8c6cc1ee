// A deliverable for the library entry tests: an equalizer-like module, a small built-in resource
// block and probes that read the library's own process-wide state.
#include "foundation/core/memory.h"
#include "foundation/sync/lock.h"
#include "plugin/audio_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char Directory[] = "<solution><resources>"
                             "<resource id=\"twpresets\" offset=\"0\" size=\"10\"/>"
                             "</resources></solution>";
constexpr char Data[] = "<presets/>";
constexpr std::size_t DirectorySize = sizeof(Directory) - 1;
constexpr std::size_t DataSize = sizeof(Data) - 1;
constexpr std::size_t HeaderSize = 12;

struct ResourceBlock {
    std::uint8_t bytes[HeaderSize + DirectorySize + DataSize];
};

// Header (0, directory length, data length; little-endian), directory, data.
constexpr ResourceBlock MakeResourceBlock() {
    ResourceBlock block{};
    const std::uint32_t words[3] = {0, DirectorySize, DataSize};
    std::size_t at = 0;
    for (std::uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) {
            block.bytes[at++] = static_cast<std::uint8_t>(word >> shift);
        }
    }
    for (std::size_t i = 0; i < DirectorySize; ++i) {
        block.bytes[at++] = static_cast<std::uint8_t>(Directory[i]);
    }
    for (std::size_t i = 0; i < DataSize; ++i) {
        block.bytes[at++] = static_cast<std::uint8_t>(Data[i]);
    }
    return block;
}

constexpr ResourceBlock BuiltInResources = MakeResourceBlock();

// Leaves a mark when it is deleted: a line in the file TW_ENTRY_TEST_MARKER names, if set.
class MarkingModule : public Module {
public:
    MarkingModule() : Module(TwDocumentationSet::Equalizer) {}
    ~MarkingModule() override {
        if (const char* marker = std::getenv("TW_ENTRY_TEST_MARKER")) {
            if (std::FILE* file = std::fopen(marker, "a")) {
                std::fputs("module deleted\n", file);
                std::fclose(file);
            }
        }
    }
};

std::unique_ptr<TwModule> MakeModule() {
    return std::make_unique<MarkingModule>();
}

constexpr TwDeliverableEntry Deliverable = {
    &MakeModule, BuiltInResources.bytes, static_cast<std::int32_t>(sizeof BuiltInResources.bytes),
    nullptr, TwHostAdapterIdentity{"TwEntryTest", 0, 8}};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}

// What the tests read of the library's state.
struct TwEntryProbe {
    TwModule* module;
    const TwMemoryFunctions* memoryFunctions;
    TwSynchronizer* globalLock;
    TwWindows* windows;
    int documentationFileCount;
    bool keepFocusDefault;
    bool loadFailed;
};

extern "C" __attribute__((visibility("default"))) void TwTestEntryProbe(TwEntryProbe* probe) {
    probe->module = TwGetModule();
    probe->memoryFunctions = &GetMemoryFunctions();
    probe->globalLock = &GetGlobalLock();
    probe->windows = TwGetWindows();
    probe->documentationFileCount = TwGetDocumentationIncludeFiles().Count();
    probe->keepFocusDefault = TwGetControlKeepFocusDefault();
    probe->loadFailed = TwLibraryLoadFailed();
}

// The data folder as the library's audio plug-ins see it.
extern "C" __attribute__((visibility("default"))) void TwTestEntryDataFolder(TwString* folder) {
    const TwAudioPluginModuleAccess access = TwGetAudioPluginModuleAccess();
    *folder = access.getDataFolder != nullptr ? access.getDataFolder() : TwString("<none>");
}
