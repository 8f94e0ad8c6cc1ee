// A stand-in framework library for the module tests: keeps what "TwLibraryDLLInitialize" was
// handed and answers a window-system module of its own.
#include "windows/module.h"

namespace {

struct ReceivedRecord {
    const TwMemoryFunctions* memoryFunctions = nullptr;
    TwSynchronizer* globalLock = nullptr;
    TwString path;
    int calls = 0;
};

ReceivedRecord* received = nullptr;
TwWindowsModule* libraryModule = nullptr;

__attribute__((destructor)) void DeleteLibraryState() {
    delete libraryModule;
    libraryModule = nullptr;
    delete received;
    received = nullptr;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) TwModule*
TwLibraryDLLInitialize(TwLibraryInitRecord* record) {
    if (received == nullptr) {
        received = new ReceivedRecord;
    }
    received->memoryFunctions = record->memoryFunctions;
    received->globalLock = record->globalLock;
    received->path = record->path;
    ++received->calls;
    if (libraryModule == nullptr) {
        libraryModule = new TwWindowsModule;
        libraryModule->SetInstance(reinterpret_cast<const void*>(&DeleteLibraryState));
        libraryModule->Initialize();
    }
    return libraryModule;
}

// What the last call was handed: memory table, lock, path (a copy) and the number of calls.
__attribute__((visibility("default"))) int
TwTestLibraryGetRecord(const TwMemoryFunctions** memoryFunctions, TwSynchronizer** globalLock,
                       TwString* path) {
    if (received == nullptr) {
        return 0;
    }
    *memoryFunctions = received->memoryFunctions;
    *globalLock = received->globalLock;
    *path = received->path;
    return received->calls;
}

// The library's own window system pointer.
__attribute__((visibility("default"))) TwWindows* TwTestLibraryGetWindows() {
    return TwGetWindows();
}

} // extern "C"
