// The plug-in deliverables' module class and the settings of its initialisation.
#include "plugin/module.h"

#include "foundation/core/report.h"
#include "plugin/audio_plugin.h"

#include <atomic>

namespace {

constinit std::atomic<bool> controlKeepFocusDefault{false};

TwString ModuleDataFolder() {
    TwModule* module = TwGetModule();
    return module != nullptr ? module->GetDataPath() : TwString();
}

TwResourceLibrary* ModuleResourceLibrary() {
    TwModule* module = TwGetModule();
    return module != nullptr ? &module->GetResources() : nullptr;
}

void AddIfMissing(TwStringList& list, const TwString& text) {
    for (int index = 0; index < list.Count(); ++index) {
        if (list[index] == text) {
            return;
        }
    }
    list.Add(text);
}

constexpr const char* EqualizerPaths[] = {"GENDOC_EQ.txt", "GENDOC_MULTIPARAM.txt",
                                          "GENDOC_MIDI.txt"};
constexpr const char* MultiparameterPaths[] = {"GENDOC_MULTIPARAM.txt", "GENDOC_MIDI.txt"};
constexpr const char* MIDIPaths[] = {"GENDOC_MIDI.txt"};

} // namespace

std::span<const char* const> TwGetDocumentationPaths(TwDocumentationSet documentation) noexcept {
    // File names in the folder the export reads the introduction and the closing text from.
    switch (documentation) {
    case TwDocumentationSet::Equalizer:
        return EqualizerPaths;
    case TwDocumentationSet::MultiparameterAndMIDI:
        return MultiparameterPaths;
    case TwDocumentationSet::MIDI:
        break;
    }
    return MIDIPaths;
}

void Module::Initialize() {
    TwSetControlKeepFocusDefault(true);
    TwWindowsModule::Initialize();
    TwGuardEntry("Module::Initialize", [&] {
        // The list outlives the module: a host that closes its last instance and opens a new
        // one initialises a new module in the same process, which must not add the texts again.
        TwStringList& includeFiles = TwGetDocumentationIncludeFiles();
        for (const char* path : TwGetDocumentationPaths(documentation)) {
            AddIfMissing(includeFiles, TwString(path));
        }
    });
    TwAudioPluginModuleAccess access;
    access.getDataFolder = &ModuleDataFolder;
    access.getResourceLibrary = &ModuleResourceLibrary;
    TwSetAudioPluginModuleAccess(access);
}

bool TwGetControlKeepFocusDefault() noexcept {
    return controlKeepFocusDefault.load(std::memory_order_acquire);
}

void TwSetControlKeepFocusDefault(bool keepFocus) noexcept {
    controlKeepFocusDefault.store(keepFocus, std::memory_order_release);
}
