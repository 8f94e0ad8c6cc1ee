// Tests of the inline cursors over delay lines: the cubic read gives the line's own bits at every
// position (wrapping ones included), and writes (one by one or in blocks) and reads leave and
// see what the line's do.
#include "dsp/delay_cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace TwAudioFilters;

namespace {

// Both objects get the same reads and writes, one directly and one through a cursor, and each
// result is compared exactly, without a tolerance.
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
        // The range reaches a little past both 0 and -2 * depth; a depth of 1 gives offsets from
        // -2.5 up to 0.25. Most have a fraction, so the interpolation is exercised.
        std::uniform_real_distribution<double> offset(-2.0 * depth - 0.5, 0.25);
        for (int block = 0; block < 4; ++block) {
            // A new cursor per block must continue where the last one stopped, so the write
            // position has to be back in the line once a cursor goes out of scope.
            TwAudioFilters::VibratoCursor<float> cursor(viaCursor);
            for (int i = 0; i < 300; ++i) {
                const double at = offset(generator);
                ASSERT_EQ(viaLine.ReadCubic(at), cursor.ReadCubic(at)) << block << " " << i;
                const float value = sample(generator);
                viaLine.Write(value);
                cursor.Write(value);
            }
        }
        // Equal rotation plus equal samples means the lines match in write position as well as in
        // content.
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
        // Every slot gets a different value, so reads from different places are unlikely to agree
        // by chance.
        line.Write(static_cast<float>(i));
    }
    const TwAudioFilters::VibratoCursor<float> cursor(line);
    for (double offset : {std::nan(""), 1e300, -1e300}) {
        // The result must also not be NaN, since NaN never equals itself and the comparison would
        // fail.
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
                // Indices run to twice the length to check that they wrap. With length 0 the loop
                // is skipped and only the return value of the write is compared.
                for (int k = 0; k < 2 * length; ++k) {
                    ASSERT_EQ(viaLine.GetSample(k), cursor.GetSample(k));
                }
                // The values 1 to 30 are distinct and never 0, so they can't be mistaken for the
                // initial contents.
                const float value = static_cast<float>(block * 10 + i + 1);
                ASSERT_EQ(viaLine.Write(value), cursor.Write(value));
            }
        }
        EXPECT_EQ(viaLine.GetRotation(), viaCursor.GetRotation());
    }
}

TEST(TwDelayCursorTest, BlockWritesEqualWritesSampleBySample) {
    // Blocks shorter than, as long as and longer than the line, from every write position.
    std::mt19937 generator(5);
    for (int length : {0, 1, 2, 7, 40}) {
        SCOPED_TRACE(length);
        Delay<float> viaLine;
        Delay<float> viaBlocks;
        viaLine.Resize(length);
        viaBlocks.Resize(length);
        // For length 7 the sizes run from 0 to 23, so a single block may overwrite the whole line
        // more than three times. Length 0 still gets blocks of up to 2 samples.
        std::uniform_int_distribution<int> blockSize(0, 3 * length + 2);
        float next = 1.0f;
        for (int block = 0; block < 60; ++block) {
            const int n = blockSize(generator);
            std::vector<float> input(n);
            for (float& value : input) {
                value = next++;
            }
            // The outputs start at index 1 with a stride of 2: for n = 3 they land on 1, 3 and 5,
            // and the -1 in between must survive. No sample is ever -1. The extra entry keeps the
            // start pointer valid for n = 0.
            std::vector<double> oldest(2 * n + 1, -1.0);
            {
                // The inner scope ends the cursor before the line itself is inspected.
                DelayCursor<float> cursor(viaBlocks);
                cursor.WriteBlock(input.data(), oldest.data() + 1, 2, n);
            }
            for (int i = 0; i < n; ++i) {
                // The write inside the assertion is what advances the reference line; the macro
                // evaluates it once.
                ASSERT_EQ(oldest[2 * i + 1], viaLine.Write(input[i])) << block << " " << i;
                ASSERT_EQ(oldest[2 * i], -1.0) << "between the strided outputs";
            }
            ASSERT_EQ(viaLine.GetRotation(), viaBlocks.GetRotation()) << block;
            for (int k = 0; k < length; ++k) {
                ASSERT_EQ(viaLine.GetSample(k), viaBlocks.GetSample(k)) << block << " " << k;
            }
        }
    }
}

} // namespace
