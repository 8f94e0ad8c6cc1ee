// Test helper: the thread's heap allocations, counted by replacement global operator new and
// delete, and under AddressSanitizer also by its allocator hooks for malloc, calloc and realloc.
#include "testing/allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TW_COUNT_THROUGH_SANITIZER_HOOKS 1
// The sanitizer runtime's allocation hooks (its public interface; not every toolchain ships the
// header that declares it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace {

thread_local std::int64_t heapAllocations = 0;
// Set while operator new takes its block from malloc, which the sanitizer hooks see too: the
// allocation is counted once, by operator new. Volatile, so that the compiler keeps the stores
// around a malloc call it takes to read no program memory.
thread_local volatile bool allocatingForNew = false;

#if defined(TW_COUNT_THROUGH_SANITIZER_HOOKS)
void OnHeapAllocation(const volatile void*, std::size_t) {
    if (!allocatingForNew) {
        ++heapAllocations;
    }
}
void OnHeapRelease(const volatile void*) {}

[[maybe_unused]] const bool hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(OnHeapAllocation, OnHeapRelease) != 0;
#endif

void* Allocate(std::size_t size) noexcept {
    ++heapAllocations;
    allocatingForNew = true;
    // malloc(0) may return null; a new-expression must still get a unique pointer.
    void* block = std::malloc(size == 0 ? 1 : size);
    allocatingForNew = false;
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    ++heapAllocations;
    std::size_t align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*)) {
        align = sizeof(void*);
    }
    void* block = nullptr;
    allocatingForNew = true;
    const int failed = posix_memalign(&block, align, size == 0 ? 1 : size);
    allocatingForNew = false;
    return failed != 0 ? nullptr : block;
}

void* Checked(void* block) {
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

// Kept out of line: inlined into a caller, free() after operator new would trip the compiler's
// mismatched new/delete warning although these replacements pair them correctly.
[[gnu::noinline]] void Release(void* block) noexcept {
    std::free(block);
}

} // namespace

TwHeapAllocationCounter::TwHeapAllocationCounter() noexcept : start(heapAllocations) {}

std::int64_t TwHeapAllocationCounter::Allocations() const noexcept {
    return heapAllocations - start;
}

void* operator new(std::size_t size) {
    return Checked(Allocate(size));
}
void* operator new[](std::size_t size) {
    return Checked(Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Checked(AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Checked(AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
