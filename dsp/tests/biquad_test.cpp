// Tests of the one-section biquad states in their three precisions and of the non-finite guard.
#include "dsp/biquad.h"

#include "dsp/filter_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Slow direct-form-I reference in long double.
std::vector<double> Reference(const double (&taps)[6], const std::vector<double>& in) {
    // These hold the last two inputs and outputs and start at 0, so the reference begins from rest
    // like a freshly built biquad.
    long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<double> out;
    for (double value : in) {
        const long double x = value;
        const long double y =
            (taps[0] * x + taps[1] * x1 + taps[2] * x2 - taps[4] * y1 - taps[5] * y2) / taps[3];
        // The older value of each pair must be overwritten first; the other order would leave x1
        // and x2 both holding the current sample. The feedback keeps long double precision, as
        // only the stored result is rounded to double.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        out.push_back(double(y));
    }
    return out;
}

std::vector<double> Noise(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> distribution(-1.0, 1.0);
    std::vector<double> values(n);
    for (double& value : values) {
        // Rounding to float makes the noise exact in both sample types, so a float run and the
        // double reference receive identical input.
        value = float(distribution(generator));
    }
    return values;
}

// A resonant low-pass with an a0 other than 1, so the normalisation is exercised.
constexpr double kTaps[6] = {0.02, 0.04, 0.02, 2.0, -3.6, 1.68};

// Runs the same noise through the biquad and the reference and reports the largest absolute
// difference. The tolerance is checked in here, so callers may ignore the returned value. Tap is
// the type of the coefficients, Sample that of the buffer.
template <typename Tap, typename Sample>
double MaxError(double tolerance) {
    const std::vector<double> in = Noise(2000, 4);
    const std::vector<double> expected = Reference(kTaps, in);
    Tap taps[6];
    for (int i = 0; i < 6; ++i) {
        // For float taps this rounds the coefficients, while the reference keeps the double ones;
        // the tolerance has to cover that difference as well.
        taps[i] = Tap(kTaps[i]);
    }
    TwBiquad<Tap, Sample> biquad;
    biquad.SetTaps(taps);
    std::vector<Sample> samples(in.begin(), in.end());
    // Input and output are the same buffer, so this covers processing in place too.
    EXPECT_TRUE(biquad.Process(samples.data(), samples.data(), int(samples.size())));
    double error = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        error = std::max(error, std::abs(double(samples[i]) - expected[i]));
    }
    EXPECT_LT(error, tolerance);
    return error;
}

} // namespace

TEST(TwBiquadTest, EveryPrecisionMatchesTheReference) {
    // The bounds widen with the precision lost: first none beyond double, then the rounding of the
    // samples to float, last float coefficients whose errors also pass through the feedback.
    MaxError<double, double>(1e-12);
    MaxError<double, float>(1e-6);
    MaxError<float, float>(1e-4);
}

TEST(TwBiquadTest, NewStateIsSilentAndTapsKeepTheDelayLine) {
    TwBiquad<double, float> biquad;
    float block[4] = {1, 2, 3, 4};
    biquad.Process(block, block, 4);
    // Without taps the output is 0 whatever the input, which also leaves 0 as the previous output
    // for the integrator below.
    EXPECT_EQ(block[3], 0.0f);

    // x[n] + y[n-1]: an integrator; swapping to a pure delay keeps x[n-1].
    biquad.SetTaps({1, 0, 0, 1, -1, 0});
    float ramp[3] = {1, 1, 1};
    biquad.Process(ramp, ramp, 3);
    // The integrator gives 1, 1 + 1 = 2 and 2 + 1 = 3, starting from a previous output of 0.
    EXPECT_EQ(ramp[2], 3.0f);
    biquad.SetTaps({0, 1, 0, 1, 0, 0});
    float next[2] = {5, 6};
    biquad.Process(next, next, 2);
    // The last ramp input was 1 and survives the change of taps. The last ramp output, 3, would
    // appear here if the wrong half of the history were read.
    EXPECT_EQ(next[0], 1.0f);
    EXPECT_EQ(next[1], 5.0f);

    // The offset is added to the output only.
    float offset[1] = {2};
    biquad.Process(offset, offset, 1, 0.5f);
    EXPECT_EQ(offset[0], 6.5f);
    // The delayed input 6 leaves as 6.5, yet the history keeps 6 as the latest output. A stored
    // offset would feed back into later samples of a recursive filter.
    EXPECT_EQ(biquad.GetDelayLine()[2], 6.0);
}

TEST(TwBiquadTest, UnusableTapsLoadPassThrough) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The sets have an a0 of zero, a NaN coefficient, and an a0 so small that 1 / a0 overflows a
    // double.
    for (const auto& taps :
         {std::array{1.0, 0.0, 0.0, 0.0, 1.0, 0.0}, std::array{nan, 0.0, 0.0, 1.0, 1.0, 0.0},
          std::array{1.0, 0.0, 0.0, 1e-320, 1.0, 0.0}}) {
        TwBiquad<double, double> biquad;
        const double(&raw)[6] = *reinterpret_cast<const double(*)[6]>(taps.data());
        biquad.SetTaps(raw);
        double block[2] = {3, 4};
        biquad.Process(block, block, 2);
        EXPECT_EQ(block[0], 3);
        // The a1 of 1 has to be dropped as well: with that feedback left in place the second
        // output would be 4 - 3 = 1.
        EXPECT_EQ(block[1], 4);
    }
}

TEST(TwBiquadTest, NonFiniteStateIsClearedAndTheBlockScrubbed) {
    TwBiquad<float, float> biquad;
    biquad.SetTaps({0.5f, 0, 0, 1, -0.5f, 0});
    float block[4] = {1, std::numeric_limits<float>::quiet_NaN(), 1, 1};
    EXPECT_FALSE(biquad.Process(block, block, 4));
    EXPECT_EQ(block[0], 0.5f);
    EXPECT_EQ(block[1], 0.0f);
    // Input 3 is finite, but the NaN has reached it through the feedback. Had the state been
    // cleared right at the bad sample, outputs 2 and 3 would be 0.5 and 0.75, so the clearing
    // comes after the block.
    EXPECT_EQ(block[3], 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(biquad.GetDelayLine()[i], 0.0f);
    }
    float next[1] = {2};
    EXPECT_TRUE(biquad.Process(next, next, 1));
    // 0.5 * 2 plus half of a cleared previous output gives exactly 1.
    EXPECT_EQ(next[0], 1.0f);
}

TEST(TwBiquadTest, BindingsReleaseKeepsVersions) {
    TwBiquadState binding;
    binding.doubleTaps.version = 7;
    binding.doubleTaps.created = true;
    binding.single.created = true;
    binding.doubleTaps.biquad.SetTaps({1, 0, 0, 1, -1, 0});
    float block[1] = {1};
    // One sample through the integrator leaves 1 as the previous output, so the zero expected
    // after the release can't be a leftover of the initial state.
    binding.doubleTaps.biquad.Process(block, block, 1);
    ReleaseBiquadStates(&binding, 1);
    EXPECT_FALSE(binding.single.created);
    EXPECT_FALSE(binding.doubleTaps.created);
    EXPECT_FALSE(binding.full.created);
    EXPECT_EQ(binding.doubleTaps.version, 7);
    EXPECT_EQ(binding.doubleTaps.biquad.GetDelayLine()[2], 0.0);
}

TEST(TwBiquadTest, ScrubPathsAgree) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (int n : {0, 1, 3, 4, 7, 64, 65}) {
        // The first pass, with bad = -1, leaves the block clean and is the only one for n = 0.
        // After it the positions 2, 5, 8 and so on alternate between minus infinity and NaN.
        for (int bad = -1; bad < n; bad += 3) {
            std::vector<float> a(n), b;
            for (int i = 0; i < n; ++i) {
                a[i] = float(i) - 2.5f;
            }
            if (bad >= 0) {
                a[bad] = bad % 2 ? nan : -inf;
            }
            b = a;
            const bool foundA = TwScrubNonFinite(a.data(), n);
            const bool foundB = TwScrubNonFinitePortable(b.data(), n);
            EXPECT_EQ(foundA, bad >= 0);
            EXPECT_EQ(foundA, foundB);
            // NaN compares unequal to itself, so this also fails if both versions leave a NaN
            // behind.
            EXPECT_EQ(a, b);
        }
    }
    double values[3] = {1, std::numeric_limits<double>::infinity(), 2};
    EXPECT_TRUE(TwScrubNonFinite(values, 3));
    EXPECT_EQ(values[1], 0);
}
