// Counts global operator new calls so that tests can prove a processing call allocates nothing.
#pragma once

#include <cstdint>

// Number of global operator new calls (every form, array and aligned ones included) made so far on
// the calling thread. The replacement functions live in allocation_counter_test.cpp, which is part
// of the same test program; memory taken with malloc directly is not counted.
std::int64_t TwAllocationCount() noexcept;

// Same count over all threads of the process.
std::int64_t TwAllocationCountAllThreads() noexcept;

// Counts the allocations of the calling thread from its construction on:
//     TwAllocationScope scope;
//     filter.Process(block, n);
//     EXPECT_EQ(scope.Allocations(), 0);
class TwAllocationScope {
public:
    TwAllocationScope() noexcept : start(TwAllocationCount()) {}
    std::int64_t Allocations() const noexcept { return TwAllocationCount() - start; }

private:
    std::int64_t start;
};
