// Tests of the memory function table and the three heap functions.
#include "foundation/core/memory.h"

#include "foundation/core/exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// A table whose Allocate and Release count their calls and forward to the heap.
int AllocateCalls = 0;
int ReleaseCalls = 0;
void* LastReleased = nullptr;

void* CountingAllocate(int size) {
    ++AllocateCalls;
    return std::malloc(static_cast<std::size_t>(size));
}

void CountingRelease(void* pointer) {
    ++ReleaseCalls;
    LastReleased = pointer;
    std::free(pointer);
}

class TwMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocateCalls = 0;
        ReleaseCalls = 0;
        LastReleased = nullptr;
        TwMemoryFunctions table = GetInitialMemoryFunctions();
        table.Allocate = &CountingAllocate;
        table.Release = &CountingRelease;
        SetMemoryFunctions(table);
    }
    void TearDown() override { SetMemoryFunctions(GetInitialMemoryFunctions()); }
};

void ExpectOutOfMemory(const TwException& exception) {
    EXPECT_EQ(exception.GetContext(), TwString());
    EXPECT_EQ(exception.GetMessage(), TwString("Out of memory."));
    EXPECT_EQ(exception.GetCode(), 0);
}

} // namespace

TEST_F(TwMemoryTest, InitialTableHoldsTheHeapFunctions) {
    const TwMemoryFunctions& table = GetInitialMemoryFunctions();
    EXPECT_EQ(table.Allocate, &MemoryAllocate);
    EXPECT_EQ(table.Release, &MemoryRelease);
    EXPECT_EQ(table.Reallocate, &MemoryReallocate);
    ASSERT_NE(table.Reserved1, nullptr);
    ASSERT_NE(table.Reserved2, nullptr);
    table.Reserved1();
    table.Reserved2();
}

TEST_F(TwMemoryTest, SetCopiesAllFiveSlots) {
    EXPECT_EQ(GetMemoryFunctions().Allocate, &CountingAllocate);
    EXPECT_EQ(GetMemoryFunctions().Release, &CountingRelease);
    EXPECT_EQ(GetMemoryFunctions().Reallocate, &MemoryReallocate);
}

TEST_F(TwMemoryTest, ReallocateNullToZeroReleasesNothing) {
    EXPECT_EQ(MemoryReallocate(nullptr, 0), nullptr);
    EXPECT_EQ(ReleaseCalls, 0);
    EXPECT_EQ(AllocateCalls, 0);
}

TEST_F(TwMemoryTest, ReallocateBlockToZeroReleasesThroughTheTable) {
    void* block = MemoryAllocate(16);
    EXPECT_EQ(MemoryReallocate(block, 0), nullptr);
    EXPECT_EQ(ReleaseCalls, 1);
    EXPECT_EQ(LastReleased, block);
}

TEST_F(TwMemoryTest, ReallocateNullAllocatesThroughTheReplacedTable) {
    void* block = MemoryReallocate(nullptr, 24);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(AllocateCalls, 1);
    std::free(block);
}

TEST_F(TwMemoryTest, ReallocateKeepsTheContents) {
    auto* block = static_cast<char*>(MemoryAllocate(4));
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(MemoryReallocate(block, 4096));
    EXPECT_STREQ(block, "abc");
    EXPECT_EQ(AllocateCalls, 0);
    MemoryRelease(block);
}

TEST_F(TwMemoryTest, ReleaseOfNullThrowsUntranslated) {
    try {
        MemoryRelease(nullptr);
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetContext(), TwString());
        EXPECT_EQ(exception.GetMessage(), TwString("NULL cannot be released."));
        EXPECT_EQ(exception.GetCode(), 0);
    }
}

TEST_F(TwMemoryTest, ImpossibleSizesThrowOutOfMemory) {
    try {
        MemoryAllocate(-1);
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        ExpectOutOfMemory(exception);
    }
    // A failed reallocation leaves the block as it was.
    auto* block = static_cast<char*>(MemoryAllocate(8));
    std::memcpy(block, "kept", 5);
    try {
        MemoryReallocate(block, -8);
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        ExpectOutOfMemory(exception);
    }
    EXPECT_STREQ(block, "kept");
    MemoryRelease(block);
}

TEST_F(TwMemoryTest, AllocateOfZeroBytesIsNotNull) {
    void* block = MemoryAllocate(0);
    EXPECT_NE(block, nullptr);
    MemoryRelease(block);
}
