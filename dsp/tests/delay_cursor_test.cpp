// Tests of the inline cursors over delay lines: the cubic read gives the line's own bits at every
// position (wrapping ones included), and writes and reads leave and see what the line's do.
#include "dsp/delay_cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace TwAudioFilters;

namespace {

TEST(TwDelayCursorTest, CubicReadAndWritesEqualTheLine) {
    // Depths giving lines of 5, 6, 7 and 205 samples: every tap position wraps somewhere.
    for (double depth : {0.0, 0.5, 1.0, 100.0}) {
        SCOPED_TRACE(depth);
        Vibrato<float> viaLine;
        Vibrato<float> viaCursor;
        viaLine.SetDelay(depth, false);
        viaCursor.SetDelay(depth, false);
        std::mt19937 generator(3);
        std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
        std::uniform_real_distribution<double> offset(-2.0 * depth - 0.5, 0.25);
        for (int block = 0; block < 4; ++block) {
            TwAudioFilters::VibratoCursor<float> cursor(viaCursor);
            for (int i = 0; i < 300; ++i) {
                const double at = offset(generator);
                ASSERT_EQ(viaLine.ReadCubic(at), cursor.ReadCubic(at)) << block << " " << i;
                const float value = sample(generator);
                viaLine.Write(value);
                cursor.Write(value);
            }
        }
        ASSERT_EQ(viaLine.GetRotation(), viaCursor.GetRotation());
        for (int i = 0; i < viaLine.GetLength(); ++i) {
            EXPECT_EQ(viaLine.GetSample(i), viaCursor.GetSample(i));
        }
    }
}

TEST(TwDelayCursorTest, NonFiniteOffsetReadsInsideTheLine) {
    Vibrato<float> line;
    line.SetDelay(10.0, false);
    for (int i = 0; i < line.GetLength(); ++i) {
        line.Write(static_cast<float>(i));
    }
    const TwAudioFilters::VibratoCursor<float> cursor(line);
    for (double offset : {std::nan(""), 1e300, -1e300}) {
        EXPECT_EQ(line.ReadCubic(offset), cursor.ReadCubic(offset));
    }
}

TEST(TwDelayCursorTest, WritesReturnTheOldestAndReadsSeeTheLine) {
    for (int length : {0, 1, 7}) {
        SCOPED_TRACE(length);
        Delay<float> viaLine;
        Delay<float> viaCursor;
        viaLine.Resize(length);
        viaCursor.Resize(length);
        for (int block = 0; block < 3; ++block) {
            DelayCursor<float> cursor(viaCursor);
            for (int i = 0; i < 10; ++i) {
                for (int k = 0; k < 2 * length; ++k) {
                    ASSERT_EQ(viaLine.GetSample(k), cursor.GetSample(k));
                }
                const float value = static_cast<float>(block * 10 + i + 1);
                ASSERT_EQ(viaLine.Write(value), cursor.Write(value));
            }
        }
        EXPECT_EQ(viaLine.GetRotation(), viaCursor.GetRotation());
    }
}

} // namespace
