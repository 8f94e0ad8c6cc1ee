// Tests of the circular smoother: the kernel, its caching, both convolution forms against a slow
// reference, wrapping, the edge-extended form and inputs shorter than the kernel.
#include "envelopes/smoothing_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// out[j] = sum over r of tap[r] * in[(j + r - n) mod count] (wrap), or with the index clamped
// into the input (edge-extended), in double.
std::vector<double> Reference(const TwCircularSmoother& smoother, const std::vector<float>& in,
                              bool wrap) {
    // The taps run from 0 to 2n with the centre at r = n, so tap r reads the sample r - n places
    // away from j.
    const int n = smoother.GetHalfWidth();
    const int count = static_cast<int>(in.size());
    std::vector<double> out(in.size(), 0.0);
    for (int j = 0; j < count; ++j) {
        for (int r = 0; r <= 2 * n; ++r) {
            int index = j + r - n;
            if (wrap) {
                // The % operator keeps the sign of a negative index, hence the added count and
                // second %. With count 5, n 8, j 0 and r 0, the index -8 gives -3, then 2. This
                // also holds when the kernel is longer than the input and wraps several times.
                index = ((index % count) + count) % count;
            } else {
                index = std::clamp(index, 0, count - 1);
            }
            out[j] += smoother.GetKernel()[r] * in[index];
        }
    }
    return out;
}

// Values lie in [-1, 1) and depend on the seed alone, so the absolute tolerances below suit them
// and a failing case can be repeated.
std::vector<float> RandomSignal(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& value : values) {
        value = unit(random);
    }
    return values;
}

// Runs Apply on an input of exactly count heap floats, so that the address sanitizer catches any
// read beyond it.
std::vector<float> Smooth(TwCircularSmoother& smoother, const std::vector<float>& in, bool allowFft,
                          bool wrap = true) {
    const int count = static_cast<int>(in.size());
    auto exact = std::make_unique<float[]>(in.size());
    std::copy(in.begin(), in.end(), exact.get());
    std::vector<float> out(in.size());
    if (wrap) {
        smoother.Apply(out.data(), exact.get(), count, allowFft);
    } else {
        smoother.ApplyEdgeExtended(out.data(), exact.get(), count, allowFft);
    }
    return out;
}

} // namespace

TEST(TwCircularSmootherTest, RadiusOneKernel) {
    TwCircularSmoother smoother;
    smoother.SetRadius(1.0);
    ASSERT_EQ(smoother.GetHalfWidth(), 1);
    ASSERT_EQ(smoother.GetKernel().Count(), 3);
    const double side = std::exp(-4.0);
    // The side tap is rounded to float before it is summed, so the expected sum casts it too.
    // Without the cast the double comparison would be too strict.
    EXPECT_DOUBLE_EQ(smoother.GetKernelSum(), 1.0 + 2.0 * static_cast<float>(side));
    // The stored taps are already divided by the sum: about 0.0177, 0.9647 and 0.0177, which add
    // up to 1.
    EXPECT_NEAR(smoother.GetKernel()[0], side / (1.0 + 2.0 * side), 1e-7);
    EXPECT_NEAR(smoother.GetKernel()[1], 1.0 / (1.0 + 2.0 * side), 1e-7);
    EXPECT_EQ(smoother.GetKernel()[2], smoother.GetKernel()[0]);
}

// The edge tap serves as a fingerprint of the kernel. Radius 3.5 replaces the kernel although the
// half-width stays 4, and the later 4.0 keeps that narrower one, so the taps depend on the order
// of the calls as well as on the last radius.
TEST(TwCircularSmootherTest, RadiusChangesRebuildOnlyForANewHalfWidth) {
    TwCircularSmoother smoother;
    smoother.SetRadius(4.0);
    const float edgeAtFour = smoother.GetKernel()[0];
    smoother.SetRadius(4.0);
    EXPECT_EQ(smoother.GetKernel()[0], edgeAtFour);

    smoother.SetRadius(3.5); // n = 4 again, narrower
    EXPECT_EQ(smoother.GetHalfWidth(), 4);
    const float edgeAtThreeHalf = smoother.GetKernel()[0];
    EXPECT_LT(edgeAtThreeHalf, edgeAtFour);

    smoother.SetRadius(4.0); // n is already 4: nothing changes
    EXPECT_EQ(smoother.GetKernel()[0], edgeAtThreeHalf);

    // NaN fails every ordered comparison and has no defined conversion to int, so it needs its own
    // case beside zero and negative radii. The output must equal the input exactly, even with the
    // FFT allowed.
    for (double radius : {0.0, -3.0, static_cast<double>(NAN)}) {
        smoother.SetRadius(radius);
        EXPECT_EQ(smoother.GetHalfWidth(), 0) << radius;
        const std::vector<float> in = RandomSignal(17, 3);
        EXPECT_EQ(Smooth(smoother, in, true), in) << radius;
    }
}

TEST(TwCircularSmootherTest, ConstantStaysConstantInBothForms) {
    TwCircularSmoother smoother;
    for (double radius : {2.0, 40.0}) {
        smoother.SetRadius(radius);
        const std::vector<float> in(200, 0.625f);
        for (bool allowFft : {false, true}) {
            for (float value : Smooth(smoother, in, allowFft)) {
                EXPECT_NEAR(value, 0.625f, 1e-5f) << radius << " " << allowFft;
            }
        }
    }
}

// For a unit spike at 0 the output is the kernel itself, centred on 0. out[2] takes tap 4 and
// out[62] takes tap 8, mirror images about the centre tap 6. The direct form is used because the
// checks just outside the kernel, at 7 and 57, expect exact zeros.
TEST(TwCircularSmootherTest, SpikeSpreadsSymmetricallyAcrossTheWrap) {
    TwCircularSmoother smoother;
    smoother.SetRadius(6.0);
    std::vector<float> in(64, 0.0f);
    in[0] = 1.0f;
    const std::vector<float> out = Smooth(smoother, in, false);
    EXPECT_EQ(out[0], smoother.GetKernel()[6]);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_FLOAT_EQ(out[k], out[64 - k]) << k;
        EXPECT_GT(out[64 - k], 0.0f);
    }
    EXPECT_EQ(out[7], 0.0f);
    EXPECT_EQ(out[57], 0.0f);
}

TEST(TwCircularSmootherTest, BothFormsMatchTheReference) {
    // The last four cases have more taps than samples: {5, 8.0} lays 17 taps over 5 samples, and
    // {1, 4.0} puts all 9 on the same one.
    const struct {
        int count;
        double radius;
    } cases[] = {
        {64, 3.0},     {100, 31.0}, {100, 30.0}, {1000, 31.0}, {257, 120.0},
        {8192, 256.0}, {5, 8.0},    {1, 4.0},    {3, 40.0},    {45, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.radius);
        // A new smoother for each case keeps kernels and buffers of earlier cases out of the
        // result.
        TwCircularSmoother smoother;
        smoother.SetRadius(c.radius);
        const std::vector<float> in = RandomSignal(c.count, c.count);
        const std::vector<double> expected = Reference(smoother, in, true);
        for (bool allowFft : {false, true}) {
            const std::vector<float> out = Smooth(smoother, in, allowFft);
            for (int j = 0; j < c.count; ++j) {
                ASSERT_NEAR(out[j], expected[j], 2e-5) << allowFft << " " << j;
            }
        }
    }
}

TEST(TwCircularSmootherTest, EdgeExtendedFormMatchesTheReference) {
    for (double radius : {5.0, 50.0}) {
        TwCircularSmoother smoother;
        smoother.SetRadius(radius);
        const std::vector<float> in = RandomSignal(300, 11);
        // With radius 50, output 0 covers indices -50 to 50, and the 50 negative ones all read
        // in[0].
        const std::vector<double> expected = Reference(smoother, in, false);
        for (bool allowFft : {false, true}) {
            const std::vector<float> out = Smooth(smoother, in, allowFft, false);
            for (int j = 0; j < 300; ++j) {
                ASSERT_NEAR(out[j], expected[j], 2e-5) << radius << " " << allowFft << " " << j;
            }
        }
    }
}

TEST(TwCircularSmootherTest, InPlaceAndRepeatedUse) {
    TwCircularSmoother smoother;
    smoother.SetRadius(33.0);
    std::vector<float> values = RandomSignal(500, 5);
    // This must run before the in-place call, which overwrites the input.
    const std::vector<float> separate = Smooth(smoother, values, true);
    // Output and input are the same array, so a result written early must not feed a later sum.
    smoother.Apply(values.data(), values.data(), 500, true);
    for (int j = 0; j < 500; ++j) {
        EXPECT_NEAR(values[j], separate[j], 1e-6f) << j;
    }
    // A shorter buffer after a longer one reuses the grown buffer and a new transform size.
    const std::vector<float> shorter = RandomSignal(70, 6);
    const std::vector<double> expected = Reference(smoother, shorter, true);
    const std::vector<float> out = Smooth(smoother, shorter, true);
    for (int j = 0; j < 70; ++j) {
        EXPECT_NEAR(out[j], expected[j], 2e-5) << j;
    }
    // The kernel still has its taps here, so the zero count alone must keep the null pointers from
    // being read.
    smoother.Apply(nullptr, nullptr, 0, true); // nothing to do
}
