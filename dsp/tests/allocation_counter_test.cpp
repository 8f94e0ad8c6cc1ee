// Replacement global operator new and delete that count allocations for the DSP tests.
#include "dsp/tests/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each thread has its own copy starting at zero, so the increment needs no synchronisation.
// Constant initialisation lets it count allocations that run before main.
thread_local std::int64_t threadAllocations = 0;
// Also constant-initialised; it has to be atomic because any thread's operator new adds to it.
std::atomic<std::int64_t> processAllocations{0};

// Must not allocate: operator new calls it, so an allocation in here would recurse.
void CountAllocation() noexcept {
    ++threadAllocations;
    // Relaxed order is enough, since only the number matters and no other data is published
    // through it.
    processAllocations.fetch_add(1, std::memory_order_relaxed);
}

// The count rises before malloc is tried, so a request that fails is counted too.
void* AllocateCounted(std::size_t size) noexcept {
    CountAllocation();
    // malloc(0) may return null; a new-expression must still get a unique pointer.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateCountedAligned(std::size_t size, std::align_val_t alignment) noexcept {
    CountAllocation();
    std::size_t align = static_cast<std::size_t>(alignment);
    // posix_memalign takes only powers of two that are multiples of sizeof(void*). With 8-byte
    // pointers a requested alignment of 4 is raised to 8, which still satisfies the caller.
    if (align < sizeof(void*)) {
        align = sizeof(void*);
    }
    void* block = nullptr;
    // Failure comes back as the return value. Blocks from here go back through free like those of
    // malloc, which is why plain and aligned deletes can share ReleaseCounted.
    if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) {
        return nullptr;
    }
    return block;
}

// Kept out of line: inlined into a caller of this file, free() after operator new would trip the
// compiler's mismatched new/delete warning although these replacements pair them correctly.
[[gnu::noinline]] void ReleaseCounted(void* block) noexcept {
    std::free(block);
}

} // namespace

std::int64_t TwAllocationCount() noexcept {
    return threadAllocations;
}

std::int64_t TwAllocationCountAllThreads() noexcept {
    return processAllocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    void* block = AllocateCounted(size);
    // The throwing forms may not return null, so failure becomes std::bad_alloc; the nothrow forms
    // pass the null on.
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* operator new[](std::size_t size) {
    void* block = AllocateCounted(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateCounted(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateCounted(size);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    void* block = AllocateCountedAligned(size, alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    void* block = AllocateCountedAligned(size, alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateCountedAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateCountedAligned(size, alignment);
}

void operator delete(void* block) noexcept {
    ReleaseCounted(block);
}
void operator delete[](void* block) noexcept {
    ReleaseCounted(block);
}
void operator delete(void* block, std::size_t) noexcept {
    ReleaseCounted(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    ReleaseCounted(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    ReleaseCounted(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    ReleaseCounted(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    ReleaseCounted(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    ReleaseCounted(block);
}
// Size and alignment go unused in these forms, because free needs only the pointer.
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    ReleaseCounted(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    ReleaseCounted(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    ReleaseCounted(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    ReleaseCounted(block);
}

TEST(TwAllocationCounterTest, CountsEveryFormOnTheCallingThread) {
    TwAllocationScope scope;
    EXPECT_EQ(scope.Allocations(), 0);
    delete new int(1);
    delete[] new char[3];
    // 64 exceeds the usual default new alignment of 16, so new Wide picks the align_val_t form.
    struct alignas(64) Wide {
        float lanes[16];
    };
    delete new Wide;
    std::vector<float> values(17);
    // One each for the int, the char array, the aligned Wide and the vector's buffer. The deletes
    // do not lower the count.
    EXPECT_EQ(scope.Allocations(), 4);
}
