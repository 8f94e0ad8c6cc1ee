// The polar kernels against the library's scalar functions: angles all round the circle and at
// every scale, the odd values, and counts that leave a partial group of four.
#include "dsp/spectrum_polar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The result holds real and imaginary parts in turn, from random angles all round the circle and
// radii up to scale. The fixed seed gives the same pairs for the same count and scale.
std::vector<float> RandomPairs(int count, float scale) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> angle(-std::numbers::pi_v<float>,
                                                std::numbers::pi_v<float>);
    std::uniform_real_distribution<float> radius(0.0f, scale);
    std::vector<float> pairs(2 * count);
    for (int k = 0; k < count; ++k) {
        const float a = angle(generator);
        const float r = radius(generator);
        pairs[2 * k] = r * std::cos(a);
        pairs[2 * k + 1] = r * std::sin(a);
    }
    return pairs;
}

TEST(TwSpectrumPolarTest, PhasesAndMagnitudesMatchTheScalarFunctions) {
    for (const float scale : {1e-12f, 1.0f, 3e4f}) {
        // Counts 1 and 3 never fill a group of four, 4 and 2048 leave no rest, and 5 and 511 leave
        // one and three values.
        for (const int count : {1, 3, 4, 5, 511, 2048}) {
            const std::vector<float> pairs = RandomPairs(count, scale);
            // The extra element holds -7, which neither an angle within pi nor a magnitude can be,
            // so a write past the count shows.
            std::vector<float> phases(count + 1, -7.0f);
            std::vector<float> magnitudes(count + 1, -7.0f);
            SpectrumPhases(pairs.data(), phases.data(), count);
            SpectrumMagnitudes(pairs.data(), magnitudes.data(), count);
            for (int k = 0; k < count; ++k) {
                const float re = pairs[2 * k];
                const float im = pairs[2 * k + 1];
                ASSERT_NEAR(phases[k], std::atan2(im, re), 5e-7) << scale << " " << k;
                // The magnitudes must match exactly: the kernel has to round the products, the sum
                // and the root as this expression does. The phases are only approximated, within
                // 5e-7.
                ASSERT_EQ(magnitudes[k], std::sqrt(re * re + im * im)) << scale << " " << k;
            }
            // Nothing beyond the count is written.
            EXPECT_EQ(phases[count], -7.0f);
            EXPECT_EQ(magnitudes[count], -7.0f);
        }
    }
}

TEST(TwSpectrumPolarTest, AxesZeroAndNonFiniteValues) {
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // Read in twos, these are the four axis directions, zero, the negative real axis with an
    // imaginary part of -0, and then an infinite and a NaN real part.
    const float pairs[] = {1, 0, 0, 1, -1, 0, 0, -1, 0, 0, -1, -0.0f, Infinity, 1, NaN, 1};
    float phases[8];
    SpectrumPhases(pairs, phases, 8);
    constexpr float Pi = std::numbers::pi_v<float>;
    // The sign of a zero imaginary part picks the side of the negative real axis: (-1, 0) gives pi
    // and (-1, -0) gives -pi. A zero pair gives 0.
    const float expected[] = {0.0f, Pi / 2, Pi, -Pi / 2, 0.0f, -Pi};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(phases[k], expected[k], 5e-7) << k;
    }
    // An infinite part gives NaN here, whereas std::atan2(1, infinity) would be 0.
    EXPECT_TRUE(std::isnan(phases[6]));
    EXPECT_TRUE(std::isnan(phases[7]));

    float magnitudes[] = {1, 1, 1, 1, 0, 1, Infinity, NaN};
    float unitReal[8];
    float unitImaginary[8];
    // The directions rely on the magnitudes passed in, so the array above can set the zero,
    // infinite and NaN cases directly.
    SpectrumDirections(pairs, magnitudes, unitReal, unitImaginary, 8);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(unitReal[k], pairs[2 * k]) << k;
        EXPECT_EQ(unitImaginary[k], pairs[2 * k + 1]) << k;
    }
    // A zero or non-finite magnitude gives the direction of angle 0.
    for (const int k : {4, 6, 7}) {
        EXPECT_EQ(unitReal[k], 1.0f) << k;
        EXPECT_EQ(unitImaginary[k], 0.0f) << k;
    }
}

TEST(TwSpectrumPolarTest, DirectionsHaveUnitLengthAndTheValuesAngle) {
    // 37 is nine groups of four and one value over, so the rest is covered too.
    const int count = 37;
    const std::vector<float> pairs = RandomPairs(count, 100.0f);
    std::vector<float> magnitudes(count);
    std::vector<float> unitReal(count);
    std::vector<float> unitImaginary(count);
    // The magnitudes have to be computed first, because SpectrumDirections takes them as input.
    SpectrumMagnitudes(pairs.data(), magnitudes.data(), count);
    SpectrumDirections(pairs.data(), magnitudes.data(), unitReal.data(), unitImaginary.data(),
                       count);
    for (int k = 0; k < count; ++k) {
        EXPECT_NEAR(std::hypot(unitReal[k], unitImaginary[k]), 1.0, 1e-6) << k;
        EXPECT_NEAR(std::atan2(unitImaginary[k], unitReal[k]),
                    std::atan2(pairs[2 * k + 1], pairs[2 * k]), 1e-6)
            << k;
    }
}

// The AVX kernels take the groups of eight: the same bits as the SSE2 kernels, odd values and
// every scale included.
TEST(TwSpectrumPolarTest, KernelsGiveTheSameBits) {
    // Running AVX instructions on a processor without them would fault, so the test is skipped
    // there.
    if (TwGetSpectrumPolarKernel() != TwSpectrumPolarKernel::AVX) {
        GTEST_SKIP() << "the processor has no AVX";
    }
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // 45 splits into five groups of eight, one of four and a single value, which takes the AVX
    // path through its remainder as well.
    const int count = 45;
    // The squares of values near 1e30 overflow a float, and those near 1e-30 underflow to 0. The
    // kernels have to agree there too.
    for (const float scale : {1e-30f, 1.0f, 3e4f, 1e30f}) {
        std::vector<float> pairs = RandomPairs(count, scale);
        const float odd[] = {0, 0, -0.0f, -0.0f, -1, -0.0f, Infinity, 1, NaN, 1, 0, -Infinity};
        // The twelve values replace pairs 3 to 8, so they fall into the first group of eight and
        // the start of the second.
        std::copy(std::begin(odd), std::end(odd), pairs.begin() + 6);
        std::vector<float> magnitudes(count);
        // Both kernels get the same magnitudes for the directions, so a difference in the
        // directions cannot come from their input.
        SpectrumMagnitudes(pairs.data(), magnitudes.data(), count, TwSpectrumPolarKernel::SSE2);
        magnitudes[20] = NaN;
        magnitudes[21] = 0.0f;
        std::vector<float> results[2];
        for (const TwSpectrumPolarKernel kernel :
             {TwSpectrumPolarKernel::SSE2, TwSpectrumPolarKernel::AVX}) {
            // Four blocks of count values follow one another: phases, magnitudes, real and
            // imaginary directions. The failure message names block and position, so i = 100 is
            // block 2, value 10.
            std::vector<float> values(4 * count);
            SpectrumPhases(pairs.data(), values.data(), count, kernel);
            SpectrumMagnitudes(pairs.data(), values.data() + count, count, kernel);
            SpectrumDirections(pairs.data(), magnitudes.data(), values.data() + 2 * count,
                               values.data() + 3 * count, count, kernel);
            // The comparison serves as the index: SSE2 goes to 0 and AVX to 1.
            results[kernel == TwSpectrumPolarKernel::AVX] = values;
        }
        for (int i = 0; i < 4 * count; ++i) {
            // The bits are compared because NaN is unequal to itself as a float, and 0 and -0
            // would count as equal.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(results[1][i]),
                      std::bit_cast<std::uint32_t>(results[0][i]))
                << scale << " " << i / count << " " << i % count;
        }
    }
}

} // namespace
