// Tests of the block ramp of a numeric value.
#include "dsp/parameter_ramp.h"

#include <gtest/gtest.h>

namespace {

TEST(TwParameterRampTest, RampsOverOneBlockThenHolds) {
    TwParameterRamp ramp{1.0, 0.0};
    double start = -1;
    double step = -1;
    EXPECT_TRUE(ramp.Advance(4, start, step));
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(step, 0.25);
    EXPECT_EQ(ramp.position, 1.0);
    EXPECT_FALSE(ramp.Advance(4, start, step));
    EXPECT_EQ(start, 1.0);
    EXPECT_EQ(step, 0.0);
}

TEST(TwParameterRampTest, ReachesAnyTargetExactlyAtTheBlockEnd) {
    struct Case {
        double from, to;
        int n;
    };
    for (const Case& c : {Case{0.1, 0.7, 3}, Case{-3.3, 11.1, 4096}, Case{1.0, 1e-300, 32},
                          Case{0.5, 0.5 + 1e-12, 7}}) {
        TwParameterRamp ramp{c.to, c.from};
        double start = 0;
        double step = 0;
        ASSERT_TRUE(ramp.Advance(c.n, start, step));
        EXPECT_EQ(start, c.from);
        EXPECT_NEAR(start + c.n * step, c.to, 1e-12 * (1 + std::abs(c.to)));
        // The next block starts at the target to the bit.
        EXPECT_FALSE(ramp.Advance(c.n, start, step));
        EXPECT_EQ(start, c.to);
    }
}

TEST(TwParameterRampTest, NoChangeBelowEpsilonAndEmptyBlockWaits) {
    TwParameterRamp ramp{2.0, 2.0 + 1e-51};
    double start = 0;
    double step = 1;
    EXPECT_FALSE(ramp.Advance(8, start, step));
    EXPECT_EQ(start, 2.0);
    EXPECT_EQ(step, 0.0);

    // A block of no samples renders nothing: the ramp waits for the next block.
    TwParameterRamp waiting{1.0, 0.0};
    EXPECT_FALSE(waiting.Advance(0, start, step));
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(step, 0.0);
    EXPECT_EQ(waiting.position, 0.0);
    EXPECT_TRUE(waiting.Advance(2, start, step));
    EXPECT_EQ(step, 0.5);
}

} // namespace
