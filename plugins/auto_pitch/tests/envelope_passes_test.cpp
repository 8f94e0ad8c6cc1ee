// The envelope passes against the plain recursion, forward and backward, at lengths around the
// groups of eight; and the AVX kernel against the SSE2 kernel, bit for bit.
#include "plugins/auto_pitch/envelope_passes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The fixed seed makes each call with the same n return the same values. They are not negative, so
// the passes' results stay positive and a relative tolerance works.
std::vector<float> Magnitudes(int n) {
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> value(0.0f, 300.0f);
    std::vector<float> values(n);
    for (float& x : values) {
        x = value(generator);
    }
    return values;
}

// y[i] = weight x[i] + a y[i - 1] + 1e-15, one step at a time.
std::vector<float> PlainPass(std::vector<float> values, bool backward, double weight, double a) {
    // The recursion carries y in double and rounds only what it stores. Working in place is fine
    // because each value is read before it is replaced; backward with n = 3 visits 2, 1, 0.
    const int n = static_cast<int>(values.size());
    double y = 0.0;
    for (int i = 0; i < n; ++i) {
        float& value = values[backward ? n - 1 - i : i];
        y = weight * value + a * y + 1e-15;
        value = static_cast<float>(y);
    }
    return values;
}

TEST(TwEnvelopePassTest, FollowsThePlainDoubleRecursion) {
    // Empty, below one group of eight, whole groups (8, 16, 512) and remainders of one and seven
    // (9, 23).
    for (int n : {0, 1, 7, 8, 9, 16, 23, 512}) {
        for (bool backward : {false, true}) {
            for (double a : {0.7, 0.3}) {
                const std::vector<float> input = Magnitudes(n);
                // With the weight 1 - a the steady gain is (1 - a) / (1 - a) = 1, so a constant
                // input keeps its level.
                const std::vector<float> expected = PlainPass(input, backward, 1.0 - a, a);
                for (TwEnvelopePassKernel kernel :
                     {TwEnvelopePassKernel::SSE2, TwEnvelopePassKernel::AVX}) {
                    std::vector<float> values = input;
                    TwRunEnvelopePass(values.data(), n, backward, 1.0 - a, a, kernel);
                    for (int i = 0; i < n; ++i) {
                        // The tolerance is relative: an expected 100 allows 0.0002, some float
                        // roundings.
                        ASSERT_NEAR(values[i], expected[i], 2e-6 * expected[i])
                            << n << " " << backward << " " << a << " " << i;
                    }
                }
            }
        }
    }
}

TEST(TwEnvelopePassTest, KernelsGiveTheSameBits) {
    if (TwGetEnvelopePassKernel() != TwEnvelopePassKernel::AVX) {
        GTEST_SKIP() << "the processor has no AVX";
    }
    for (bool backward : {false, true}) {
        // 517 = 64 * 8 + 5, so both the grouped steps and a remainder of five are compared.
        const std::vector<float> input = Magnitudes(517);
        std::vector<float> sse2 = input;
        std::vector<float> avx = input;
        TwRunEnvelopePass(sse2.data(), 517, backward, 0.5, 0.5, TwEnvelopePassKernel::SSE2);
        TwRunEnvelopePass(avx.data(), 517, backward, 0.5, 0.5, TwEnvelopePassKernel::AVX);
        for (int i = 0; i < 517; ++i) {
            // Comparing bits also tells 0.0 from -0.0, which a float comparison would treat as
            // equal.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(avx[i]), std::bit_cast<std::uint32_t>(sse2[i]))
                << backward << " " << i;
        }
    }
}

} // namespace
