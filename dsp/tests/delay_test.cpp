// Tests of the plain delay line: stretching, resizing and the integer-delay path.
#include "dsp/delay.h"

#include "dsp/tests/allocation_counter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using TwAudioFilters::Delay;
using TwAudioFilters::StretchSamples;

// Lists the samples in logical order, oldest first, whatever the rotation of the storage.
std::vector<float> Contents(const Delay<float>& line) {
    std::vector<float> out;
    for (int i = 0; i < line.GetLength(); ++i) {
        out.push_back(line.GetSample(i));
    }
    return out;
}

// Empty drops the length to 0, unlike Clear, so the line ends up exactly as long as the pushed
// values.
void Fill(Delay<float>& line, const std::vector<float>& values) {
    line.Empty();
    line.Push(values.data(), static_cast<int>(values.size()));
}

// The stretch works in place and keeps both end samples, reading at steps of (m - 1) / (n - 1):
// from 2 to 4 samples the step is 1/3, so 0, 3 becomes 0, 1, 2, 3. A single sample is repeated, n
// = 1 keeps the first, and m = 0 changes nothing.
TEST(TwDelayTest, StretchSamplesCases) {
    struct Case {
        std::vector<float> values; // holds max(m, n) entries
        int m, n;
        std::vector<float> expected; // first n entries afterwards
    };
    const Case cases[] = {
        {{0, 1, 2, 9, 9}, 3, 5, {0, 0.5f, 1, 1.5f, 2}},
        {{0, 1, 2, 3, 4}, 5, 3, {0, 2, 4}},
        {{0, 3, 9, 9}, 2, 4, {0, 1, 2, 3}},
        {{0, 10, 20, 30, 40, 50, 60}, 7, 4, {0, 20, 40, 60}},
        {{7, 1, 2}, 1, 3, {7, 7, 7}},
        {{1, 2, 3}, 3, 3, {1, 2, 3}},
        {{1, 2, 3}, 0, 3, {1, 2, 3}},
        {{5, 6}, 2, 1, {5}},
    };
    for (const Case& c : cases) {
        std::vector<float> values = c.values;
        StretchSamples(values.data(), c.m, c.n);
        // Entries past the first n are cut off and not checked, as a shrink may leave anything
        // there.
        values.resize(c.expected.size());
        EXPECT_EQ(values, c.expected) << "m = " << c.m << ", n = " << c.n;
    }
}

TEST(TwDelayTest, ResizeStretchesAndAppliesTheRotation) {
    Delay<float> line;
    line.Resize(3);
    EXPECT_EQ(Contents(line), (std::vector<float>{0, 0, 0}));

    Fill(line, {0, 1, 2});
    line.Resize(5);
    EXPECT_EQ(Contents(line), (std::vector<float>{0, 0.5f, 1, 1.5f, 2}));
    line.Resize(3);
    EXPECT_EQ(Contents(line), (std::vector<float>{0, 1, 2}));

    // A rotated line is resized in logical order.
    Fill(line, {2, 3, 4, 0, 1});
    line.SetRotation(3);
    EXPECT_EQ(Contents(line), (std::vector<float>{0, 1, 2, 3, 4}));
    line.Resize(3);
    EXPECT_EQ(line.GetRotation(), 0);
    // Resizing the storage order 2, 3, 4, 0, 1 without the rotation would give 2, 4, 1 instead.
    EXPECT_EQ(Contents(line), (std::vector<float>{0, 2, 4}));

    line.Resize(1);
    EXPECT_EQ(Contents(line), (std::vector<float>{0}));
    line.Resize(4);
    // One sample is all that is left to stretch, so the oldest value, 0, fills the new length.
    EXPECT_EQ(Contents(line), (std::vector<float>{0, 0, 0, 0}));
    line.Resize(-3);
    // A negative length counts as empty, and reading an empty line gives 0.
    EXPECT_EQ(line.GetLength(), 0);
    EXPECT_EQ(line.GetSample(0), 0.0f);
}

TEST(TwDelayTest, ShrinkingAndRegrowingWithinTheStorageAllocatesNothing) {
    Delay<float> line;
    line.Resize(512);
    // Counting starts after the first Resize, which may allocate; the later ones must reuse that
    // storage.
    TwAllocationScope scope;
    line.Resize(100);
    line.Resize(512);
    line.Resize(7);
    EXPECT_EQ(scope.Allocations(), 0);
}

TEST(TwDelayTest, ReservedRoomTakesAnyLengthUpToItWithoutAllocating) {
    Delay<float> line;
    line.Reserve(48000);
    EXPECT_EQ(line.GetLength(), 0);
    TwAllocationScope scope;
    line.Resize(1000);
    // The write moves the rotation, so the next Resize has to reorder the samples as well as
    // stretch them, still without allocating.
    line.Write(1.0f);
    line.Resize(48000);
    EXPECT_EQ(scope.Allocations(), 0);
    // Growing stretched the 1000 samples (the newest a 1) over the length: all but the end is 0.
    for (int i = 0; i < 47000; ++i) {
        // Sample i is read from position i * 999 / 47999. Only positions above 998 blend in the 1,
        // which starts at i = 47951, so the first 47000 are exactly 0.
        ASSERT_EQ(line.GetSample(i), 0.0f) << i;
    }
}

TEST(TwDelayTest, WriteDelaysByTheLineLengthExactly) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> input(1000);
    for (float& x : input) {
        x = noise(random);
    }
    for (int length : {1, 2, 5, 64}) {
        Delay<float> line;
        line.Resize(length);
        TwAllocationScope scope;
        for (int i = 0; i < static_cast<int>(input.size()); ++i) {
            const float out = line.Write(input[i]);
            // With length 5, write number 7 returns input 2. The first five writes return the
            // zeros the line started with.
            ASSERT_EQ(out, i >= length ? input[i - length] : 0.0f) << length << " at " << i;
            // The newest sample is the last logical index, the oldest the first.
            ASSERT_EQ(line.GetSample(length - 1), input[i]);
            // Index -1 wraps round to the newest sample.
            ASSERT_EQ(line.GetSample(-1), input[i]);
            // Until the line has filled once, its oldest sample is still an initial zero and has
            // no input to compare with.
            if (i + 1 >= length) {
                ASSERT_EQ(line.GetSample(0), input[i + 1 - length]);
            }
        }
        EXPECT_EQ(scope.Allocations(), 0);
        line.Clear();
        EXPECT_EQ(line.GetLength(), length);
        EXPECT_EQ(Contents(line), std::vector<float>(length, 0.0f));
    }
    // An empty line passes the input through.
    Delay<float> empty;
    // A length of 0 means a delay of 0, so the sample just written comes straight back.
    EXPECT_EQ(empty.Write(0.25f), 0.25f);
}

} // namespace
