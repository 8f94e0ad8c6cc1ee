// Loading framework libraries with dlopen and naming loaded images with dladdr.
#include "windows/dynamic_library.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "streams/path.h"
#include "windows/module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <vector>

namespace {

// The 8-bit form of a name, narrowed unit by unit as the exports are ASCII.
std::vector<char> NarrowName(const TwString& name) {
    std::vector<char> bytes(static_cast<std::size_t>(name.GetLength()) + 1, '\0');
    for (int i = 0; i < name.GetLength(); ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(name.GetAt(i));
    }
    return bytes;
}

TwString ProgramFileName() {
    // The link target of /proc/self/exe is the program's absolute path.
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return TwString();
    }
    buffer[static_cast<std::size_t>(length)] = '\0';
    return FromNativePath(buffer.data());
}

} // namespace

TwDynamicLibrary::TwDynamicLibrary(const TwString& path) {
    Load(path);
}

TwDynamicLibrary::~TwDynamicLibrary() {
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
        module = nullptr;
    }
}

void TwDynamicLibrary::Load(const TwString& libraryPath) {
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
        module = nullptr;
    }
    path = libraryPath;
    const TwCharBuffer nativePath = ToNativePath(libraryPath);
    handle = dlopen(static_cast<const char*>(nativePath.GetData()), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        TwString message = TwFormat(TranslateText("Could not load dynamic link library \"{0}\"."))
                               .InsertString(libraryPath)
                               .GetString();
        if (reason != nullptr) {
            message.AppendLiteral(" ");
            message.Append(TwString::FromChars(reason));
        }
        TwThrow(message);
    }
}

void TwDynamicLibrary::CheckLoaded() const {
    if (handle == nullptr) {
        TwThrowTranslated("Dynamic link library has not been loaded.");
    }
}

void* TwDynamicLibrary::GetFunction(const TwString& name) const {
    CheckLoaded();
    const std::vector<char> narrowName = NarrowName(name);
    return dlsym(handle, narrowName.data());
}

std::intptr_t TwDynamicLibrary::CallService(const char* name, TwServiceArgument& argument) const {
    CheckLoaded();
    if (module == nullptr) {
        TwThrowTranslated("The library does not support Tarvelwork service access.");
    }
    return module->CallService(name, argument);
}

const void* TwGetProgramInstance() noexcept {
    // The program headers of the main program lie inside its image.
    return reinterpret_cast<const void*>(getauxval(AT_PHDR));
}

TwString TwGetModuleFileName(const void* instance) {
    if (instance == nullptr) {
        return ProgramFileName();
    }
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(instance, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
        return TwString();
    }
    // The program's own entry in the link map has an empty name.
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0' ||
        info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
        return ProgramFileName();
    }
    return GetFullPath(FromNativePath(info.dli_fname));
}
