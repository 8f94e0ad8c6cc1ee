// TwDynamicLibrary: another framework library loaded into the process, and the file name of a
// loaded image.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

class TwModule;
struct TwServiceArgument;

// A shared library opened with dlopen. The module of a framework library is set by
// TwModule::DLLLoaded once the library answered "TwLibraryDLLInitialize"; other libraries keep a
// null module. Not copyable; one thread uses an object at a time.
class TwDynamicLibrary {
public:
    TwDynamicLibrary() noexcept = default;
    // Loads the library at path (Load).
    explicit TwDynamicLibrary(const TwString& path);
    // Closes the library when it is loaded; its module (owned by the library) is forgotten.
    ~TwDynamicLibrary();
    TwDynamicLibrary(const TwDynamicLibrary&) = delete;
    TwDynamicLibrary& operator=(const TwDynamicLibrary&) = delete;

    // Opens the library (symbols resolved now, kept local to it), closing one loaded before.
    // Throws "Could not load dynamic link library \"{0}\"." with the loader's reason appended.
    void Load(const TwString& path);

    // Throws "Dynamic link library has not been loaded." when nothing is loaded.
    void CheckLoaded() const;
    // The address of the export (the name narrowed unit by unit to 8 bits); null when the
    // library has no such export. Throws as CheckLoaded.
    void* GetFunction(const TwString& name) const;
    // The named service of the library's module (TwModule::CallService). Throws as CheckLoaded,
    // and "The library does not support Tarvelwork service access." when it has no module.
    std::intptr_t CallService(const char* name, TwServiceArgument& argument) const;

    const TwString& GetPath() const noexcept { return path; }
    bool IsLoaded() const noexcept { return handle != nullptr; }
    TwModule* GetModule() const noexcept { return module; }
    void SetModule(TwModule* libraryModule) noexcept { module = libraryModule; }

private:
    TwString path;
    void* handle = nullptr;
    // The loaded library's own module; it belongs to that library.
    TwModule* module = nullptr;
};

// Any address inside the process's main program, standing for the program where a library
// would pass an address inside itself. Never null.
const void* TwGetProgramInstance() noexcept;

// The full path of the image (program or shared library) that contains the address, as the
// system names it, made absolute; the program's own file for an address inside the program and
// for null. Empty when the address lies in no loaded image.
TwString TwGetModuleFileName(const void* instance);
