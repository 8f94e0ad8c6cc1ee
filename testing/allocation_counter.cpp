// Test helper: the thread's heap allocations counted through the sanitizer's allocator hooks.
#include "testing/allocation_counter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its public interface; not every toolchain ships the
// header that declares it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace {

thread_local std::int64_t heapAllocations = 0;

#if defined(__SANITIZE_ADDRESS__)
void OnHeapAllocation(const volatile void*, std::size_t) {
    ++heapAllocations;
}
void OnHeapRelease(const volatile void*) {}

bool InstallHooks() noexcept {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(OnHeapAllocation, OnHeapRelease) != 0;
    return installed;
}
#else
bool InstallHooks() noexcept {
    return false;
}
#endif

} // namespace

TwHeapAllocationCounter::TwHeapAllocationCounter() noexcept
    : start((static_cast<void>(InstallHooks()), heapAllocations)) {}

bool TwHeapAllocationCounter::Available() noexcept {
    return InstallHooks();
}

std::int64_t TwHeapAllocationCounter::Allocations() const noexcept {
    return heapAllocations - start;
}
