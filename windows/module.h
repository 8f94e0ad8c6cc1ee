// The module objects: TwModule (file path, name, resources, data folder, named services) and
// TwWindowsModule (the process-wide window system and its services), and the one module of the
// process with its creation and destruction.
#pragma once

#include "foundation/containers/event_argument.h"
#include "foundation/core/memory.h"
#include "foundation/core/object.h"
#include "foundation/string/string.h"
#include "foundation/sync/lock.h"
#include "foundation/text/string_list.h"
#include "streams/std_file_stream.h"
#include "xml/resource_library.h"

#include <array>
#include <cstdint>
#include <memory>

class TwDynamicLibrary;
class TwModule;
class TwStyle;
class TwTexturedStyle;
class TwWindows;
class TwWindowSystem;

// The argument of a named service: four {kind; value} slots laid out as the plug-in protocol's
// message record (kind 1 a plain value or borrowed pointer, kind 2 an owned object). The
// framework's services read slot 0 only.
struct TwServiceArgument {
    static constexpr int SlotCount = 4;

    // All four slots plain (kind 1): slot 0 holding the pointer, the others null.
    static TwServiceArgument FromPointer(const void* pointer) noexcept;

    // Slot 0's word as a pointer; null when empty.
    void* GetFirstPointer() const noexcept { return slots[0].GetPointer(); }

    std::array<TwEventArgument, SlotCount> slots;
};

// What a framework library's "TwLibraryDLLInitialize" receives from the module that loaded it,
// in this order. The tables stay the caller's.
struct TwLibraryInitRecord {
    const TwMemoryFunctions* memoryFunctions = nullptr;
    TwSynchronizer* globalLock = nullptr;
    TwString path;
};

// The export "TwLibraryDLLInitialize" of every framework library: shares the caller's memory
// functions and global lock and answers the library's module (null on failure).
using TwLibraryDLLInitializeFunction = TwModule* (*)(TwLibraryInitRecord* record);

// The base of every deliverable's module. Created once per process (TwCreateModuleInstance),
// initialised once, then read without a lock by any thread: the tables are written during
// initialisation only.
class TwModule : public TwObject {
public:
    // A named service: (this module, argument) -> result; pointer-sized so that a service may
    // answer an object.
    using ServiceFunction = std::intptr_t (*)(TwModule& module, TwServiceArgument& argument);
    struct ServiceEntry {
        const char* name = nullptr; // static 8-bit text
        ServiceFunction function = nullptr;
    };
    static constexpr int MaximumServiceCount = 64;
    // Answer of CallService for a name nobody registered.
    static constexpr std::intptr_t ServiceNotFound = -1;

    TwModule();
    ~TwModule() override;
    TwModule(const TwModule&) = delete;
    TwModule& operator=(const TwModule&) = delete;

    // Hands a freshly loaded framework library this module's memory functions, global lock and
    // the library's path through its "TwLibraryDLLInitialize" and keeps the library's module in
    // it. A library without that export is left alone. Never throws.
    virtual void DLLLoaded(TwDynamicLibrary& library);
    // Path from the image that holds `instance` (overwriting a path set before), the built-in
    // resources, the name (file name without extension, unless set before), and, when there
    // are no built-in resources, the file of the module's name with the extension "twrf" beside
    // it. Never throws: a failure after the path leaves what was reached.
    virtual void Initialize();
    // The application's run; 0 here.
    virtual int Run();
    // Target of the service "TwRegisterAllPlugins"; nothing here.
    virtual void RegisterAllPlugins(const TwString& text);

    // The data folder <user application data>/Tarvelwork/<name>, created when missing; data of
    // the older layout <user application data>/<name> is moved there first. The path is
    // answered even when the folder could not be made. Never throws.
    static TwString GetDataPath(const TwString& name);
    TwString GetDataPath() const { return GetDataPath(name); }

    // "TwRegisterAllPlugins" goes to RegisterAllPlugins (slot 0 an 8-bit text or null) and
    // answers 0; otherwise the first registered service of the name (ASCII case ignored) answers;
    // ServiceNotFound when there is none.
    std::intptr_t CallService(const char* serviceName, TwServiceArgument& argument);
    // Appends a service; false (nothing added) when the table is full. Initialisation only.
    bool RegisterService(const char* serviceName, ServiceFunction function) noexcept;
    int GetServiceCount() const noexcept { return serviceCount; }

    // Loads a framework library and runs DLLLoaded on it. Load errors throw.
    std::unique_ptr<TwDynamicLibrary> LoadFrameworkLibrary(const TwString& libraryPath);

    // Replaces the resources with the registered built-in block (TwRegisterBuiltInResources);
    // nothing without a block. A damaged block leaves the resources empty. Never throws.
    void LoadGlobalResources() noexcept;

    const TwString& GetPath() const noexcept { return path; }
    void SetPath(const TwString& modulePath) { path = modulePath; }
    const TwString& GetName() const noexcept { return name; }
    void SetName(const TwString& moduleName) { name = moduleName; }
    TwResourceLibrary& GetResources() noexcept { return resources; }
    TwStringList& GetArguments() noexcept { return arguments; }
    TwConsoleStream& GetConsole() noexcept { return console; }
    // An address inside the deliverable's image (TwGetModuleFileName); the program's for a
    // module that lives in a program.
    const void* GetInstance() const noexcept { return instance; }
    void SetInstance(const void* image) noexcept { instance = image; }

private:
    TwString path;
    TwString name;
    TwResourceLibrary resources;
    std::array<ServiceEntry, MaximumServiceCount> services{};
    int serviceCount = 0;
    TwStringList arguments;
    TwConsoleStream console;
    const void* instance = nullptr;
};

// TwModule with the process-wide window system object and its three services
// ("TwWindowsConfiguration", "TwWindowsCreateStyle", "TwWindowsRegisterStyle").
class TwWindowsModule : public TwModule {
public:
    TwWindowsModule() = default;
    // Deletes the window system object when this module made it.
    ~TwWindowsModule() override;

    // TwModule's step, then, when a window system object exists, hands it to the library's
    // module through its service "TwWindowsConfiguration". Never throws.
    void DLLLoaded(TwDynamicLibrary& library) override;
    // TwModule's step, then the three window services.
    void Initialize() override;

    // Target of "TwWindowsCreateStyle": a style of that name, or null (always null here).
    virtual TwStyle* CreateStyle(const TwString& styleName);
    // Target of "TwWindowsRegisterStyle"; nothing here.
    virtual void RegisterStyle(bool flag);

    // Makes the process's window system object once over `windowSystem` (taken over; the style
    // argument is not read here); once one exists, a call changes nothing and deletes the window
    // system passed. True when one exists afterwards; false without a window
    // system to build it on. Throws TwException when the object cannot be made.
    bool CreateWindows(TwTexturedStyle* style, TwWindowSystem* windowSystem);
    bool OwnsWindows() const noexcept { return ownsWindows; }

private:
    bool ownsWindows = false;
};

// The process-wide window system object: null until CreateWindows makes one or another
// framework library hands its own in ("TwWindowsConfiguration").
TwWindows* TwGetWindows() noexcept;
void TwSetWindows(TwWindows* windows) noexcept;

// How a deliverable makes its module object (its class Module, or the installer's application).
using TwModuleFactory = std::unique_ptr<TwModule> (*)();
// Recorded by the library entry (or a program's start) before any module is made: the factory
// and an address inside the deliverable's library, null in a program.
void TwSetModuleEntry(TwModuleFactory factory, const void* instance) noexcept;

// The one module of the process; null before creation and after destruction.
TwModule* TwGetModule() noexcept;

// The deliverable's extra documentation texts (file names, read from the folder of the
// hand-written texts of the documentation export). A deliverable's module adds its own while it
// initialises; the list outlives the module, so a module made again in the same process finds
// them there. Written during module initialisation only.
TwStringList& TwGetDocumentationIncludeFiles();

// Makes the module with the recorded factory and sets its instance (the recorded one, else the
// program's). Nothing without a factory or when a module exists. Never throws: a TwException
// is dropped, any other failure reported ("TwCreateModuleInstance").
void TwCreateModuleInstance() noexcept;
// Deletes the module and clears the pointer; nothing without one. Never throws.
void TwDestroyModuleInstance() noexcept;
// Makes, loads (TwLoadGlobalResources) and initialises the module unless it exists, under a
// lock of its own so that concurrent first instantiations make one module. Any thread.
void TwCreateModuleOnce() noexcept;
// The lock of TwCreateModuleOnce (re-entrant); never destroyed, so the unload step may take it.
TwLock& TwGetModuleCreationLock() noexcept;
// The built-in resource block into the module's resources (TwModule::LoadGlobalResources);
// nothing without a module.
void TwLoadGlobalResources() noexcept;
