// The HTTPS client library reached through dlopen: the functions the transports call, resolved
// once, and the handle that owns one transfer.
#include "presets/exchange/curl_easy.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The library's soname on this platform (the ABI of every release since 7.16).
constexpr const char* LibraryName = "libcurl.so.4";

struct CurlFunctions {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetOption)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyDescribe)(CURLcode) = nullptr;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loaded and initialised once; null when the library or one of its functions is missing. The
// library is never closed: transfers of any thread may still run when the user unloads.
const CurlFunctions* LoadedFunctions() {
    static std::once_flag loaded;
    static CurlFunctions functions;
    static bool available = false;
    std::call_once(loaded, [] {
        void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return;
        }
        available = Resolve(library, "curl_global_init", functions.globalInit) &&
                    Resolve(library, "curl_easy_init", functions.easyInit) &&
                    Resolve(library, "curl_easy_setopt", functions.easySetOption) &&
                    Resolve(library, "curl_easy_perform", functions.easyPerform) &&
                    Resolve(library, "curl_easy_cleanup", functions.easyCleanup) &&
                    Resolve(library, "curl_easy_strerror", functions.easyDescribe) &&
                    functions.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return available ? &functions : nullptr;
}

} // namespace

std::unique_ptr<TwCurlEasy> TwCurlEasy::Create() {
    const CurlFunctions* functions = LoadedFunctions();
    if (functions == nullptr) {
        return nullptr;
    }
    CURL* handle = functions->easyInit();
    if (handle == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<TwCurlEasy>(new TwCurlEasy(handle, functions->easySetOption));
}

TwCurlEasy::TwCurlEasy(CURL* handle, SetOptionFunction setOption) noexcept
    : handle(handle), setOption(setOption) {}

TwCurlEasy::~TwCurlEasy() {
    LoadedFunctions()->easyCleanup(handle);
}

CURLcode TwCurlEasy::Perform() {
    return LoadedFunctions()->easyPerform(handle);
}

const char* TwCurlEasy::DescribeResult(CURLcode result) const {
    return LoadedFunctions()->easyDescribe(result);
}
