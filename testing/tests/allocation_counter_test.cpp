// The allocation counter counts every form of operator new, on the calling thread only, and
// under AddressSanitizer direct malloc calls too.
#include "testing/allocation_counter.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct alignas(64) Wide {
    float lanes[16];
};

// Hands the block to the compiler as used, so that a new and delete pair is not optimised away.
template <typename T>
T* Escape(T* block) {
    asm volatile("" : : "g"(block) : "memory");
    return block;
}

TEST(TwHeapAllocationCounterTest, EveryFormOfNewCountsOnce) {
    const struct {
        const char* name;
        void (*allocate)();
    } cases[] = {
        {"new", [] { delete Escape(new int(1)); }},
        {"new[]", [] { delete[] Escape(new char[3]); }},
        {"nothrow new", [] { delete Escape(new (std::nothrow) int(2)); }},
        {"nothrow new[]", [] { delete[] Escape(new (std::nothrow) char[5]); }},
        {"aligned new", [] { delete Escape(new Wide); }},
        {"aligned new[]", [] { delete[] Escape(new Wide[3]); }},
        {"aligned nothrow new", [] { delete Escape(new (std::nothrow) Wide); }},
        {"aligned nothrow new[]", [] { delete[] Escape(new (std::nothrow) Wide[2]); }},
        {"zero bytes", [] { ::operator delete(Escape(::operator new(0))); }},
    };
    for (const auto& c : cases) {
        const TwHeapAllocationCounter counter;
        c.allocate();
        EXPECT_EQ(counter.Allocations(), 1) << c.name;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer direct malloc calls are counted too (TwString and TwList use them).
TEST(TwHeapAllocationCounterTest, MallocCountsUnderAddressSanitizer) {
    const TwHeapAllocationCounter counter;
    void* volatile block = std::malloc(16);
    std::free(block);
    EXPECT_EQ(counter.Allocations(), 1);
}
#endif

TEST(TwHeapAllocationCounterTest, AlignedBlocksAreAligned) {
    Wide* wide = Escape(new Wide[3]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % alignof(Wide), 0u);
    delete[] wide;
}

TEST(TwHeapAllocationCounterTest, OtherThreadsAreNotCounted) {
    const TwHeapAllocationCounter counter;
    std::int64_t inside = 0;
    // The thread object is made before the count starts inside it.
    std::thread other([&inside] {
        const TwHeapAllocationCounter own;
        std::vector<int> values(100);
        values.resize(1000);
        Escape(values.data());
        inside = own.Allocations();
    });
    const std::int64_t beforeJoin = counter.Allocations();
    other.join(); // not TwJoin: its watcher would allocate on this thread; the body never waits
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(counter.Allocations(), beforeJoin);
}

} // namespace
