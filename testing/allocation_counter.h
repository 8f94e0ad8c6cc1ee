// Test helper: counts the heap allocations of the calling thread, to show that audio-thread code
// allocates nothing. A test program that uses it gets replacement global operator new and delete
// (every form); plug-in libraries the program loads resolve operator new to them too. Under
// AddressSanitizer its allocator hooks also count direct malloc, calloc and realloc calls
// (TwString and TwList use them).
#pragma once

#include <cstdint>

// Counts from its construction.
class TwHeapAllocationCounter {
public:
    TwHeapAllocationCounter() noexcept;
    // Allocations of this thread since construction.
    std::int64_t Allocations() const noexcept;

private:
    std::int64_t start;
};
