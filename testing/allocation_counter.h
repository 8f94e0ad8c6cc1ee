// Test helper: counts the heap allocations of the calling thread (malloc, realloc and new all go
// through the sanitizer's allocator), to show that audio-thread code allocates nothing.
#pragma once

#include <cstdint>

// Counts from its construction. Available() is true in builds with AddressSanitizer, whose
// allocator hooks do the counting; elsewhere nothing is counted and tests skip their checks.
class TwHeapAllocationCounter {
public:
    TwHeapAllocationCounter() noexcept;
    static bool Available() noexcept;
    // Allocations of this thread since construction.
    std::int64_t Allocations() const noexcept;

private:
    std::int64_t start;
};
