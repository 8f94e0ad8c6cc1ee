// Tests of the processor feature flags.
#include "foundation/cpu/cpu_features.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

// Copies the global flags when constructed and writes them back when destroyed, also when a test
// returns early. It has to be declared before the first call that changes a flag, or the changed
// values would be the ones restored.
struct SavedFlags {
    bool sse = TwCPUHasSSE;
    bool sse2 = TwCPUHasSSE2;
    bool sse3 = TwCPUHasSSE3;
    bool ssse3 = TwCPUHasSSSE3;
    bool sse41 = TwCPUHasSSE41;
    bool sse42 = TwCPUHasSSE42;
    ~SavedFlags() {
        TwCPUHasSSE = sse;
        TwCPUHasSSE2 = sse2;
        TwCPUHasSSE3 = sse3;
        TwCPUHasSSSE3 = ssse3;
        TwCPUHasSSE41 = sse41;
        TwCPUHasSSE42 = sse42;
    }
};

// One pair of register values and the flags expected from it, in the order of the initialisers
// below.
struct LeafCase {
    std::uint32_t ecx;
    std::uint32_t edx;
    bool sse, sse2, sse3, ssse3, sse41, sse42;
};

TEST(TwCPUFeaturesTest, FlagsComeFromTheirLeaf1Bits) {
    SavedFlags saved;
    // Each bit is also tried alone, so a flag may not be derived from another: bit 26 of edx turns
    // on SSE2 while SSE stays off.
    const LeafCase cases[] = {
        {0, 0, false, false, false, false, false, false},
        {0, 1u << 25, true, false, false, false, false, false}, // SSE without SSE2
        {0, 1u << 26, false, true, false, false, false, false},
        {1u << 0, 0, false, false, true, false, false, false},
        {1u << 9, 0, false, false, false, true, false, false},
        {1u << 19, 0, false, false, false, false, true, false},
        {1u << 20, 0, false, false, false, false, false, true},
        // Neighbouring bits set everything else: nothing else may turn a flag on.
        {~((1u << 0) | (1u << 9) | (1u << 19) | (1u << 20)), ~((1u << 25) | (1u << 26)), false,
         false, false, false, false, false},
        {0xFFFFFFFFu, 0xFFFFFFFFu, true, true, true, true, true, true},
    };
    // The cases run on the same globals, so each call must also switch flags off: the SSE2 case
    // starts with SSE still set by the case before it.
    for (const LeafCase& c : cases) {
        // The hex setting stays in force for the whole message, so both registers print in hex, 1u
        // << 25 as 2000000.
        SCOPED_TRACE(::testing::Message() << std::hex << "ecx=" << c.ecx << " edx=" << c.edx);
        SetCPUFeaturesFromLeaf1(c.ecx, c.edx);
        EXPECT_EQ(TwCPUHasSSE, c.sse);
        EXPECT_EQ(TwCPUHasSSE2, c.sse2);
        EXPECT_EQ(TwCPUHasSSE3, c.sse3);
        EXPECT_EQ(TwCPUHasSSSE3, c.ssse3);
        EXPECT_EQ(TwCPUHasSSE41, c.sse41);
        EXPECT_EQ(TwCPUHasSSE42, c.sse42);
    }
}

TEST(TwCPUFeaturesTest, DetectionFindsTheX86_64BaselineAndIsRepeatable) {
    SavedFlags saved;
    DetectCPUFeatures();
    // SSE and SSE2 are part of every x86-64 processor.
    EXPECT_TRUE(TwCPUHasSSE);
    // This expectation ties the test to x86-64 builds.
    EXPECT_TRUE(TwCPUHasSSE2);
    // Kept from the first detection, because the second call overwrites the global.
    const bool sse42 = TwCPUHasSSE42;
    DetectCPUFeatures();
    EXPECT_EQ(TwCPUHasSSE42, sse42);
    // SSE4.2 implies the older extensions on every processor that has it.
    if (TwCPUHasSSE42) {
        EXPECT_TRUE(TwCPUHasSSE41);
        EXPECT_TRUE(TwCPUHasSSSE3);
        EXPECT_TRUE(TwCPUHasSSE3);
    }
}

} // namespace
