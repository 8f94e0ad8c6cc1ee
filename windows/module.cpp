// The module objects, the data folder and the one module of the process.
#include "windows/module.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/records/startup_globals.h"
#include "streams/file_operations.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "streams/system_path.h"
#include "windows/dynamic_library.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <atomic>
#include <memory>
#include <vector>

namespace {

// The process's module state. Constant-initialised: no static constructor runs for it.
constinit std::atomic<TwModule*> processModule{nullptr};
constinit std::atomic<TwModuleFactory> moduleFactory{nullptr};
constinit std::atomic<const void*> moduleInstance{nullptr};
constinit std::atomic<TwWindows*> processWindows{nullptr};

// Never destroyed: the library's unload step takes it after static destructors may have run.
union ModuleCreationLockHolder {
    constexpr ModuleCreationLockHolder() : lock() {}
    ~ModuleCreationLockHolder() {}
    TwLock lock;
};
constinit ModuleCreationLockHolder moduleCreationLock;

void CollectFile(const TwString& path, void* user, bool isDirectory) {
    if (!isDirectory) {
        static_cast<std::vector<TwString>*>(user)->push_back(path);
    }
}

// Copies the files of an older data folder into the current one where it has no file of that
// name: what the current folder holds is newer and is never overwritten. Throws on the first
// failure, before the older folder could be removed.
void MergeOlderFolder(const TwString& olderFolder, const TwString& currentFolder) {
    std::vector<TwString> files;
    WalkDirectory(olderFolder, &CollectFile, &files, true);
    for (const TwString& file : files) {
        const TwString target = CombinePath(currentFolder, GetRelativePath(file, olderFolder));
        if (!PathExists(target)) {
            CreatePath(GetPathDirectory(target));
            CopyDirectory(file, target);
        }
    }
}

bool EqualsNoCase(const char* a, const char* b) noexcept {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
        if (x == '\0') {
            return true;
        }
    }
}

// Slot 0's word read as an 8-bit text; empty when null.
TwString FirstSlotText(const TwServiceArgument& argument) {
    return TwString::FromChars(static_cast<const char*>(argument.GetFirstPointer()));
}

// Only a plain file name may move data of the older layout: an empty name, "." or ".." or a
// name with separators would make the old folder the application data folder itself or one
// outside it, and moving and deleting that would destroy the user's other data.
bool IsPlainFolderName(const TwString& name) {
    if (name.IsEmpty() || name == TwString(".") || name == TwString("..")) {
        return false;
    }
    return name.IndexOf(u'/') < 0 && name.IndexOf(u'\\') < 0;
}

std::intptr_t WindowsConfigurationService(TwModule&, TwServiceArgument& argument) {
    TwSetWindows(static_cast<TwWindows*>(argument.GetFirstPointer()));
    return 0;
}

std::intptr_t WindowsCreateStyleService(TwModule& module, TwServiceArgument& argument) {
    auto& windowsModule = static_cast<TwWindowsModule&>(module);
    return reinterpret_cast<std::intptr_t>(windowsModule.CreateStyle(FirstSlotText(argument)));
}

std::intptr_t WindowsRegisterStyleService(TwModule& module, TwServiceArgument& argument) {
    static_cast<TwWindowsModule&>(module).RegisterStyle(argument.GetFirstPointer() != nullptr);
    return 0;
}

} // namespace

TwServiceArgument TwServiceArgument::FromPointer(const void* pointer) noexcept {
    TwServiceArgument argument;
    argument.slots[0].SetPointer(pointer);
    for (int slot = 1; slot < SlotCount; ++slot) {
        argument.slots[static_cast<std::size_t>(slot)].SetValue(0);
    }
    return argument;
}

TwModule::TwModule() = default;

TwModule::~TwModule() {
    // The font engine, the codec caches and the translator are process-wide objects of their
    // own subsystems, torn down by the foundation's unload step; members go in reverse order.
}

void TwModule::DLLLoaded(TwDynamicLibrary& library) {
    TwGuardEntry("TwModule::DLLLoaded", [&] {
        TwLibraryInitRecord record;
        record.memoryFunctions = &GetMemoryFunctions();
        record.globalLock = &GetGlobalLock();
        record.path = library.GetPath();
        auto initialize = reinterpret_cast<TwLibraryDLLInitializeFunction>(
            library.GetFunction(TwString("TwLibraryDLLInitialize")));
        if (initialize != nullptr) {
            library.SetModule(initialize(&record));
        }
    });
}

void TwModule::Initialize() {
    TwGuardEntry("TwModule::Initialize", [&] {
        path = GetFullPath(TwGetModuleFileName(instance));
        LoadGlobalResources();
        if (name.IsEmpty()) {
            name = GetFileNameWithoutExtension(path);
        }
        if (resources.GetResources().Count() == 0 &&
            resources.GetDirectory().GetSubItemCount() == 0) {
            const TwString resourceFile = ChangeFileExtension(path, TwString("twrf"));
            if (!path.IsEmpty() && PathExists(resourceFile)) {
                resources.LoadFromFile(resourceFile);
            }
        }
    });
}

int TwModule::Run() {
    return 0;
}

void TwModule::RegisterAllPlugins(const TwString&) {}

TwString TwModule::GetDataPath(const TwString& name) {
    TwString appData;
    try {
        appData = GetFullPath(GetSystemPath(TwSystemPathUserApplicationData));
    } catch (...) {
        // Without a user data folder there is no data folder.
        return TwString();
    }
    const TwString makerFolder = CombinePath(appData, TwString("Tarvelwork"));
    const TwString newFolder = GetFullPath(CombinePath(makerFolder, name));
    try {
        const TwString oldFolder = GetFullPath(CombinePath(appData, name));
        if (IsPlainFolderName(name) && PathExists(oldFolder)) {
            TwGuardEntry("TwModule::GetDataPath create nextdir", [&] { CreatePath(makerFolder); });
            try {
                RenameFile(oldFolder, newFolder);
            } catch (const TwException&) {
                TwGuardEntry("TwModule::GetDataPath copy previous data", [&] {
                    MergeOlderFolder(oldFolder, newFolder);
                    ScanDirectory(oldFolder, false);
                });
            }
        }
    } catch (...) {
        // Moving old data is a courtesy; the folder below is what counts.
    }
    TwGuardEntry("TwModule::GetDataPath", [&] { CreatePath(newFolder); });
    return newFolder;
}

std::intptr_t TwModule::CallService(const char* serviceName, TwServiceArgument& argument) {
    if (EqualsNoCase(serviceName, "TwRegisterAllPlugins")) {
        RegisterAllPlugins(FirstSlotText(argument));
        return 0;
    }
    for (int i = 0; i < serviceCount; ++i) {
        const ServiceEntry& entry = services[static_cast<std::size_t>(i)];
        if (EqualsNoCase(entry.name, serviceName)) {
            return entry.function(*this, argument);
        }
    }
    return ServiceNotFound;
}

bool TwModule::RegisterService(const char* serviceName, ServiceFunction function) noexcept {
    if (serviceCount >= MaximumServiceCount || serviceName == nullptr || function == nullptr) {
        return false;
    }
    services[static_cast<std::size_t>(serviceCount)] = ServiceEntry{serviceName, function};
    ++serviceCount;
    return true;
}

std::unique_ptr<TwDynamicLibrary> TwModule::LoadFrameworkLibrary(const TwString& libraryPath) {
    auto library = std::make_unique<TwDynamicLibrary>(libraryPath);
    DLLLoaded(*library);
    return library;
}

void TwModule::LoadGlobalResources() noexcept {
    const TwBuiltInResourceBlock block = TwGetBuiltInResources();
    if (!block.IsPresent()) {
        return;
    }
    TwGuardEntry("TwLoadGlobalResources", [&] {
        try {
            // The library keeps using the block in place; it lives as long as the image.
            TwMemoryStream stream;
            stream.AttachBuffer(block.data, block.size);
            resources.LoadFromMemory(stream);
        } catch (...) {
            // A partly read library is of no use to anybody.
            resources.Clear();
            throw;
        }
    });
}

TwWindowsModule::~TwWindowsModule() {
    if (ownsWindows) {
        // This module made the object: deleting it stops its thread and closes its windows.
        ownsWindows = false;
        TwWindows* windows = TwGetWindows();
        TwSetWindows(nullptr);
        delete windows;
    }
}

void TwWindowsModule::DLLLoaded(TwDynamicLibrary& library) {
    TwGuardEntry("TwWindowsModule::DLLLoaded", [&] {
        TwModule::DLLLoaded(library);
        TwWindows* windows = TwGetWindows();
        if (windows != nullptr) {
            TwServiceArgument argument = TwServiceArgument::FromPointer(windows);
            library.CallService("TwWindowsConfiguration", argument);
        }
    });
}

void TwWindowsModule::Initialize() {
    TwModule::Initialize();
    (void)RegisterService("TwWindowsConfiguration", &WindowsConfigurationService);
    (void)RegisterService("TwWindowsCreateStyle", &WindowsCreateStyleService);
    (void)RegisterService("TwWindowsRegisterStyle", &WindowsRegisterStyleService);
}

TwStyle* TwWindowsModule::CreateStyle(const TwString&) {
    return nullptr;
}

void TwWindowsModule::RegisterStyle(bool) {}

bool TwWindowsModule::CreateWindows(TwTexturedStyle*, TwWindowSystem* windowSystem) {
    std::unique_ptr<TwWindowSystem> system(windowSystem);
    if (TwGetWindows() != nullptr) {
        return true;
    }
    if (!system) {
        return false;
    }
    auto made = std::make_unique<TwWindows>(this, std::move(system));
    TwSetWindows(made.release());
    ownsWindows = true;
    return true;
}

TwWindows* TwGetWindows() noexcept {
    return processWindows.load(std::memory_order_acquire);
}

void TwSetWindows(TwWindows* windows) noexcept {
    processWindows.store(windows, std::memory_order_release);
}

void TwSetModuleEntry(TwModuleFactory factory, const void* instance) noexcept {
    moduleFactory.store(factory);
    moduleInstance.store(instance);
}

TwStringList& TwGetDocumentationIncludeFiles() {
    static TwStringList includeFiles;
    return includeFiles;
}

TwModule* TwGetModule() noexcept {
    return processModule.load(std::memory_order_acquire);
}

void TwCreateModuleInstance() noexcept {
    TwGuardEntry("TwCreateModuleInstance", [] {
        TwLocker locker(TwGetModuleCreationLock());
        const TwModuleFactory factory = moduleFactory.load();
        if (factory == nullptr || processModule.load() != nullptr) {
            return;
        }
        std::unique_ptr<TwModule> module = factory();
        if (module == nullptr) {
            return;
        }
        const void* instance = moduleInstance.load();
        module->SetInstance(instance != nullptr ? instance : TwGetProgramInstance());
        processModule.store(module.release(), std::memory_order_release);
    });
}

void TwDestroyModuleInstance() noexcept {
    TwGuardEntry("TwCreateModuleInstance", [] {
        TwLocker locker(TwGetModuleCreationLock());
        std::unique_ptr<TwModule> module(processModule.exchange(nullptr));
        module.reset();
    });
}

void TwCreateModuleOnce() noexcept {
    TwGuardEntry("TwCreateModuleOnce", [] {
        TwLocker locker(TwGetModuleCreationLock());
        if (TwGetModule() != nullptr) {
            return;
        }
        TwCreateModuleInstance();
        TwLoadGlobalResources();
        if (TwModule* module = TwGetModule()) {
            module->Initialize();
        }
    });
}

TwLock& TwGetModuleCreationLock() noexcept {
    return moduleCreationLock.lock;
}

void TwLoadGlobalResources() noexcept {
    if (TwModule* module = TwGetModule()) {
        module->LoadGlobalResources();
    }
}
