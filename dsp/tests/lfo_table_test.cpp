// Tests of the interpolated wave-table read.
#include "dsp/lfo_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Checks the wave-table read, which scales a phase to a position, wraps it into 8192 points and
// interpolates linearly between neighbours. A guard point past the end is the right-hand neighbour
// of the last point. The points are filled first, then the guard is set by hand or by closing the
// cycle, and only then is the table read.
TEST(TwLFOTableTest, InterpolatesBetweenPointsAndIntoTheGuard) {
    auto table = std::make_unique<TwLFOTable>();
    float* points = table->GetPoints();
    for (int i = 0; i < TwLFOTable::PointCount; ++i) {
        points[i] = static_cast<float>(i);
    }
    // Unlike point 0, so the read at 8191.5 shows which one was used: the guard gives 4045.5,
    // point 0 would give 4095.5.
    points[TwLFOTable::PointCount] = -100.0f;
    table->SetScale(1.0);

    struct Case {
        double position;
        float expected;
    };
    for (const Case& c : {Case{0.0, 0.0f}, Case{10.25, 10.25f}, Case{8190.0, 8190.0f},
                          Case{8191.5, 0.5f * 8191.0f - 50.0f}, Case{8192.0 + 3.5, 3.5f},
                          Case{8192.0 * 1000 + 7.0, 7.0f}}) {
        EXPECT_FLOAT_EQ(table->Read(c.position), c.expected) << c.position;
    }

    // The scale turns a phase in cycles into a table position.
    table->SetScale(TwLFOTable::PointCount);
    EXPECT_FLOAT_EQ(table->Read(0.5), 4096.0f);
    EXPECT_FLOAT_EQ(table->Read(1.25), 2048.0f);
}

TEST(TwLFOTableTest, ClosedSineCycleWrapsWithoutAStep) {
    auto table = std::make_unique<TwLFOTable>();
    float* points = table->GetPoints();
    for (int i = 0; i < TwLFOTable::PointCount; ++i) {
        points[i] = static_cast<float>(std::sin(2 * M_PI * i / TwLFOTable::PointCount));
    }
    table->CloseCycle();
    EXPECT_EQ(points[TwLFOTable::PointCount], points[0]);
    for (double phase = 0.0; phase < 3.0; phase += 0.01234) {
        ASSERT_NEAR(table->Read(phase), std::sin(2 * M_PI * phase), 1e-6) << phase;
    }
    // Outside the callers' range: negative positions wrap, huge ones too, NaN reads point 0.
    EXPECT_NEAR(table->Read(-0.25), -1.0, 1e-6);
    // Doubles near 1e15 are 0.125 apart, so the quarter cycle survives the addition exactly.
    EXPECT_NEAR(table->Read(1e15 + 0.25), 1.0, 1e-3);
    EXPECT_EQ(table->Read(std::numeric_limits<double>::quiet_NaN()), points[0]);
    EXPECT_EQ(table->Read(std::numeric_limits<double>::infinity()), points[0]);
}

} // namespace
