// Tests of the modulated delay line: sizing by depth, the cubic and windowed-sinc reads against
// slow references, and the sinc kernel table.
#include "dsp/vibrato.h"

#include "dsp/delay_sinc_kernel.h"
#include "dsp/tests/allocation_counter.h"
#include "testing/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using TwAudioFilters::Vibrato;

constexpr double Pi = 3.14159265358979323846;

// Sets the logical contents of a sized line (index 0 oldest) stored under the given rotation.
void SetContents(Vibrato<float>& line, const std::vector<float>& logical, int rotation) {
    const int length = line.GetLength();
    ASSERT_EQ(static_cast<int>(logical.size()), length);
    float* items = line.GetStorageItems();
    for (int i = 0; i < length; ++i) {
        items[(i + rotation) % length] = logical[i];
    }
    line.SetRotation(rotation);
}

// The read position as the slow references see it: floor-reduced modulo the length.
void SlowPosition(const Vibrato<float>& line, double offset, long& index, double& f) {
    const double length = line.GetLength();
    double p = line.GetMargin() / 2 + 2 * line.GetDepth() + offset;
    p -= std::floor(p / length) * length;
    index = static_cast<long>(p);
    f = p - index;
}

float SlowTap(const Vibrato<float>& line, long index) {
    const long length = line.GetLength();
    return line.GetSample(static_cast<int>(((index % length) + length) % length));
}

float SlowCubic(const Vibrato<float>& line, double offset) {
    long i = 0;
    double f = 0;
    SlowPosition(line, offset, i, f);
    const double ym1 = SlowTap(line, i - 1), y0 = SlowTap(line, i), y1 = SlowTap(line, i + 1),
                 y2 = SlowTap(line, i + 2);
    const float c1 = static_cast<float>(0.5 * (y1 - ym1));
    const float c2 = static_cast<float>(ym1 + 2 * y1 - 0.5 * (5 * y0 + y2));
    const float c3 = static_cast<float>(0.5 * (y2 + 3 * (y0 - y1) - ym1));
    return static_cast<float>(y0 + f * (c1 + f * (c2 + f * static_cast<double>(c3))));
}

// h(t) by linear interpolation of the table, straight from t.
double SlowKernel(double t) {
    const double scaled = 128 * t;
    const int entry = static_cast<int>(scaled);
    const double fraction = scaled - entry;
    return kSincKernel[entry] * (1 - fraction) + kSincKernel[entry + 1] * fraction;
}

double SlowLong(const Vibrato<float>& line, double offset) {
    long i = 0;
    double f = 0;
    SlowPosition(line, offset, i, f);
    double sum = 0;
    for (int k = -18; k <= 18; ++k) {
        sum += SlowTap(line, i + k) * SlowKernel(std::fabs(k - f));
    }
    return sum;
}

TEST(TwVibratoTest, SetDelaySizesTheLine) {
    struct Case {
        double depth;
        bool longKernel;
        int length;
        double halfLength;
    };
    for (const Case& c :
         {Case{10, false, 25, 12.5}, Case{10, true, 59, 29.5}, Case{0.3, false, 5, 2.5},
          Case{0.75, false, 6, 3}, Case{0, true, 39, 19.5}, Case{-10, false, 1, 0},
          Case{-1, false, 3, 1.5}, Case{std::numeric_limits<double>::quiet_NaN(), false, 5, 2.5}}) {
        Vibrato<float> line;
        line.SetDelay(c.depth, c.longKernel);
        EXPECT_EQ(line.GetLength(), c.length) << c.depth << " " << c.longKernel;
        EXPECT_EQ(line.GetHalfLength(), c.halfLength) << c.depth;
        EXPECT_EQ(line.GetMargin(), c.longKernel ? 39 : 5);
        EXPECT_EQ(line.IsLongKernel(), c.longKernel);
    }
}

TEST(TwVibratoTest, DepthChangeStretchesTheStoredAudio) {
    Vibrato<float> line;
    line.SetDelay(10, false);
    std::vector<float> ramp(25);
    for (int i = 0; i < 25; ++i) {
        ramp[i] = static_cast<float>(i);
    }
    SetContents(line, ramp, 9);
    line.SetDelay(20, false);
    ASSERT_EQ(line.GetLength(), 45);
    EXPECT_EQ(line.GetRotation(), 0);
    for (int i = 0; i < 45; ++i) {
        EXPECT_NEAR(line.GetSample(i), 24.0 * i / 44, 1e-5) << i;
    }
    // Same length again: nothing moves, only the depth and flag are stored.
    line.SetDelay(20.2, false);
    EXPECT_EQ(line.GetLength(), 45);
    EXPECT_EQ(line.GetDepth(), 20.2);
    EXPECT_NEAR(line.GetSample(44), 24.0, 1e-6);
}

TEST(TwVibratoTest, IntegerDelaysReadExactly) {
    // After writing x[n], the cubic read at offset o returns x[n - 2 + o] for integer o in
    // [-2 depth, 0]: the newest sample is logical index L - 1 = 24 and o = 0 reads index 22.
    Vibrato<float> line;
    line.SetDelay(10, false);
    const std::vector<float> input = Noise(300, 3);
    TwAllocationScope scope;
    for (int n = 0; n < 300; ++n) {
        line.Write(input[n]);
        if (n < 30) {
            continue;
        }
        for (int o = -20; o <= 0; ++o) {
            ASSERT_EQ(line.ReadCubic(o), input[n - 2 + o]) << n << " " << o;
        }
        // The long read gathers this short line's window with wrapping; nothing allocates.
        ASSERT_TRUE(std::isfinite(line.ReadLong(-10.5)));
    }
    EXPECT_EQ(scope.Allocations(), 0);
}

TEST(TwVibratoTest, ReadsMatchSlowReferences) {
    const std::vector<float> contents = Noise(59, 11);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> offsets(-20.0, 0.0);
    for (int rotation : {0, 1, 20, 40, 58}) {
        Vibrato<float> line;
        line.SetDelay(10, true);
        SetContents(line, contents, rotation);
        for (int i = 0; i < 200; ++i) {
            const double offset = offsets(random);
            ASSERT_FLOAT_EQ(line.ReadCubic(offset), SlowCubic(line, offset)) << offset;
            ASSERT_NEAR(line.ReadLong(offset), SlowLong(line, offset), 1e-6) << offset;
        }
        // Positions outside the line wrap like indices.
        for (double offset : {-100.25, 37.5, 1e6 + 0.125}) {
            ASSERT_FLOAT_EQ(line.ReadCubic(offset), SlowCubic(line, offset)) << offset;
            ASSERT_NEAR(line.ReadLong(offset), SlowLong(line, offset), 1e-6) << offset;
        }
    }
}

TEST(TwVibratoTest, LongReadIsTheSameInPlaceAndGathered) {
    // The same logical contents under every rotation: windows that wrap are gathered, the
    // others read in place; both must give the same sum to the bit.
    const std::vector<float> contents = Noise(59, 17);
    Vibrato<float> reference;
    reference.SetDelay(10, true);
    SetContents(reference, contents, 0);
    for (int rotation = 1; rotation < 59; ++rotation) {
        Vibrato<float> line;
        line.SetDelay(10, true);
        SetContents(line, contents, rotation);
        for (double offset : {0.0, -3.7, -10.5, -19.99}) {
            ASSERT_EQ(line.ReadLong(offset), reference.ReadLong(offset)) << rotation;
        }
    }
}

TEST(TwVibratoTest, InterpolatesASineBetweenSamples) {
    // A sine laid along the line; reads between samples follow it. The cubic read's error grows
    // with the cube of the frequency; the sinc read stays within its passband ripple up to 0.4 of
    // the sample rate's half.
    struct Case {
        double cyclesPerSample;
        bool longKernel;
        double bound;
    };
    for (const Case& c : {Case{0.01, false, 1e-5}, Case{0.05, false, 1e-3}, Case{0.05, true, 3e-4},
                          Case{0.2, true, 1e-4}, Case{0.35, true, 1e-2}}) {
        const double omega = 2 * Pi * c.cyclesPerSample;
        Vibrato<float> line;
        line.SetDelay(40, c.longKernel);
        const int length = line.GetLength();
        std::vector<float> sine(length);
        for (int i = 0; i < length; ++i) {
            sine[i] = static_cast<float>(std::sin(omega * i));
        }
        SetContents(line, sine, 13);
        const int centre = line.GetMargin() / 2 + 80;
        double worst = 0;
        for (double offset = -80.0; offset <= 0.0; offset += 0.0137) {
            const double p = centre + offset;
            const double read = c.longKernel ? line.ReadLong(offset) : line.ReadCubic(offset);
            worst = std::max(worst, std::fabs(read - std::sin(omega * p)));
        }
        EXPECT_LT(worst, c.bound) << c.cyclesPerSample << " " << c.longKernel;
    }
}

TEST(TwVibratoTest, LongReadOfAConstantIsTheKernelSum) {
    Vibrato<float> line;
    line.SetDelay(4, true);
    SetContents(line, std::vector<float>(line.GetLength(), 0.75f), 0);
    for (double f : {0.0, 0.25, 0.5, 0.9}) {
        double weights = 0;
        for (int k = -18; k <= 18; ++k) {
            weights += SlowKernel(std::fabs(k - f));
        }
        EXPECT_NEAR(line.ReadLong(-4 + f), 0.75 * weights, 1e-6) << f;
        EXPECT_NEAR(weights, 1.0, 1e-3) << f;
    }
}

TEST(TwVibratoTest, ShortAndEmptyLines) {
    Vibrato<float> empty;
    EXPECT_EQ(empty.ReadCubic(0), 0.0f);
    EXPECT_EQ(empty.ReadLong(0), 0.0f);
    Vibrato<float> one;
    one.SetDelay(-10, false);
    one.Write(0.5f);
    EXPECT_EQ(one.ReadCubic(-0.3), 0.5f);
    EXPECT_NEAR(one.ReadLong(0.0), SlowLong(one, 0.0), 1e-6);
    EXPECT_NEAR(one.ReadLong(0.0), 0.5, 1e-4);
    Vibrato<float> three;
    three.SetDelay(-1, false);
    SetContents(three, {1, 2, 3}, 1);
    for (double offset : {-0.5, 0.0, 0.3, 2.9}) {
        EXPECT_FLOAT_EQ(three.ReadCubic(offset), SlowCubic(three, offset)) << offset;
    }
}

TEST(TwSincKernelTest, TableHoldsTheGivenRowsAndFollowsTheWindowedSinc) {
    constexpr double cutoff = 0.8314723729548406;
    EXPECT_EQ(kSincKernel[0], cutoff);
    struct Row {
        int t;
        double h;
    };
    for (const Row& row :
         {Row{1, 0.15869923}, Row{2, -0.13174369}, Row{3, 0.09437042}, Row{4, -0.05514660},
          Row{8, 0.01489415}, Row{16, -0.00024837}, Row{18, 0.00000472}}) {
        EXPECT_EQ(kSincKernel[128 * row.t], row.h) << row.t;
    }
    const auto besselI0 = [](double x) {
        double sum = 1, term = 1;
        for (int k = 1; k < 60; ++k) {
            term *= (x / (2 * k)) * (x / (2 * k));
            sum += term;
        }
        return sum;
    };
    for (int j = 1; j < kSincKernelSize; ++j) {
        const double t = j / 128.0;
        const double sinc = std::sin(Pi * cutoff * t) / (Pi * cutoff * t);
        const double window =
            besselI0(10.4 * std::sqrt(1 - (t / 19.55) * (t / 19.55))) / besselI0(10.4);
        ASSERT_NEAR(kSincKernel[j], cutoff * sinc * window, 0.0012 * cutoff) << j;
    }
}

} // namespace
