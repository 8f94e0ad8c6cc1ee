// AddressSanitizer's built-in options for every program that loads plug-in libraries.
//
// LeakSanitizer's scan at exit walks the dynamic thread-local blocks it saw handed out; a block
// of a plug-in library already unloaded with dlclose (the plug-ins keep thread_local state) is
// gone by then and faults the scan. Leaving __tls_get_addr untracked keeps the scan to static
// thread-local storage; the libraries still unload for real, so their unload path stays tested.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
