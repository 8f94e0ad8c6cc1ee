// The load and unload steps of a deliverable library and the framework entry's work.
#include "plugin/library_entry.h"

#include "foundation/core/report.h"
#include "foundation/records/startup_globals.h"

#include <atomic>
#include <cstdio>

namespace {

constinit std::atomic<bool> loadFailed{false};

// There is no window to own a message box while a library loads; the text goes to the
// standard error stream, which hosts log.
void ShowFatalMessage() noexcept {
    std::fputs("Fatal exception occured. Please contact the developer.\n", stderr);
}

} // namespace

bool TwLibraryProcessAttach(const void* instance, const TwDeliverableEntry& deliverable) noexcept {
    try {
        TwStartFoundationGlobals();
        TwRegisterBuiltInResources(deliverable.resourceBlock, deliverable.resourceBlockSize);
        TwSetModuleEntry(deliverable.createModule, instance);
        return true;
    } catch (...) {
        loadFailed.store(true);
        TwSetModuleEntry(nullptr, instance);
        ShowFatalMessage();
        return false;
    }
}

bool TwLibraryProcessDetach() noexcept {
    try {
        TwStopFoundationGlobals(&TwDestroyModuleInstance);
        return true;
    } catch (...) {
        ShowFatalMessage();
        return false;
    }
}

bool TwLibraryLoadFailed() noexcept {
    return loadFailed.load();
}

TwModule* TwInitializeLibraryFromHost(TwLibraryInitRecord* record) noexcept {
    return TwGuardEntry(
        "TwLibraryDLLInitialize",
        [&]() -> TwModule* {
            if (record == nullptr || TwLibraryLoadFailed()) {
                return nullptr;
            }
            if (record->memoryFunctions != nullptr) {
                SetMemoryFunctions(*record->memoryFunctions);
            }
            SetGlobalLock(record->globalLock);
            // The same lock as the first instantiation, so that the two never make two modules.
            TwLocker locker(TwGetModuleCreationLock());
            if (TwGetModule() == nullptr) {
                TwCreateModuleInstance();
                TwModule* module = TwGetModule();
                if (module == nullptr) {
                    return nullptr;
                }
                module->SetPath(record->path);
                module->Initialize();
            }
            return TwGetModule();
        },
        static_cast<TwModule*>(nullptr));
}
