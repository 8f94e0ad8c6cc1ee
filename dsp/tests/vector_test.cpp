// Tests of the vector operations: SSE kernels against portable loops, dispatch and edge cases.
#include "dsp/vector.h"

#include "dsp/tests/allocation_counter.h"
#include "foundation/cpu/cpu_features.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Restores the SSE flag a test changed, so other tests see the flags as they were.
class SseFlagScope {
public:
    // The old value is saved before the body overwrites the global, so the destructor puts back
    // what it found and nested scopes unwind correctly.
    explicit SseFlagScope(bool sse) noexcept : saved(TwCPUHasSSE) { TwCPUHasSSE = sse; }
    ~SseFlagScope() { TwCPUHasSSE = saved; }

private:
    bool saved;
};

// Far outside the noise range of -2 to 2, so a canary cannot be mistaken for operand data.
constexpr float Canary = 12345.0f;
constexpr int Padding = 8; // canary floats before and after every operand

// Four operands (a, b and two destinations) of n floats at chosen offsets from a 16-byte
// boundary, surrounded by canaries; filled with fixed-seed noise.
struct Operands {
    // The same count, offset and seed give identical contents, which lets a test build two copies
    // and run one implementation on each. One generator feeds all four operands in turn, so each
    // gets different noise.
    Operands(int count, int offset, unsigned seed) : n(count) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> noise(-2.0f, 2.0f);
        for (int k = 0; k < OperandCount; ++k) {
            // Complex operations read 2n floats; every operand is sized for that.
            storage[k].assign(static_cast<std::size_t>(2 * n + 2 * Padding + 4), Canary);
            // Offsets 0-3 put every operand at the same alignment (the kernels' aligned loops),
            // 4-7 give each operand its own (the unaligned loops).
            start[k] = Padding + (offset < 4 ? offset : (offset + k) % 4);
            // Noise covers 2n floats even for operations that use only n. For n = 17 and offset 3
            // the storage holds 34 + 16 + 4 = 54 floats, the noise fills indices 11 to 44 and 9
            // canaries remain behind it.
            for (int i = 0; i < 2 * n; ++i) {
                storage[k][static_cast<std::size_t>(start[k] + i)] = noise(random);
            }
        }
    }
    // The pointer goes into the vector's buffer and stays valid because the storage is not resized
    // after construction.
    float* Get(int k) { return storage[k].data() + start[k]; }
    float* a() { return Get(0); }
    float* b() { return Get(1); }
    float* dst() { return Get(2); }
    float* dst2() { return Get(3); }

    static constexpr int OperandCount = 4;
    // Elements per operation; for the complex operations an element is a pair of floats.
    int n;
    std::vector<float> storage[OperandCount];
    // Index of element 0 inside storage[k], counted in floats. Offset 2 gives 10 for all four
    // operands, while offset 5 gives 9, 10, 11 and 8.
    int start[OperandCount] = {};
};

// One operation in both implementations. Each callable gets its own Operands, so neither sees the
// other's output.
struct ElementwiseCase {
    const char* name;
    std::function<void(Operands&)> sse;
    std::function<void(Operands&)> portable;
};

// Builds the table of operation pairs. Both lambdas of an entry must pass the same operands and
// coefficients, or the bitwise comparison would fail for reasons unrelated to the kernel. The
// in-place entries pass a source as a destination too.
std::vector<ElementwiseCase> ElementwiseCases() {
    // These must be constexpr so that the lambdas can use them without capturing them.
    constexpr float K = 0.75f;
    constexpr float K2 = -1.25f;
    return {
        {"MultiplyScalar", [](Operands& o) { SseMultiplyScalar(o.dst(), o.n, K); },
         [](Operands& o) { VectorMultiplyScalarPortable(o.dst(), o.n, K); }},
        {"AddScalar", [](Operands& o) { SseAddScalar(o.dst(), o.n, K); },
         [](Operands& o) { VectorAddScalarPortable(o.dst(), o.n, K); }},
        {"Scale", [](Operands& o) { SseScale(o.dst(), o.a(), o.n, K); },
         [](Operands& o) { VectorScalePortable(o.dst(), o.a(), o.n, K); }},
        {"MultiplyAdd", [](Operands& o) { SseMultiplyAdd(o.dst(), o.a(), o.n, K); },
         [](Operands& o) { VectorMultiplyAddPortable(o.dst(), o.a(), o.n, K); }},
        {"Add", [](Operands& o) { SseAdd(o.dst(), o.a(), o.n); },
         [](Operands& o) { VectorAddPortable(o.dst(), o.a(), o.n); }},
        {"Subtract", [](Operands& o) { SseSubtract(o.dst(), o.a(), o.n); },
         [](Operands& o) { VectorSubtractPortable(o.dst(), o.a(), o.n); }},
        {"Multiply", [](Operands& o) { SseMultiply(o.dst(), o.a(), o.b(), o.n); },
         [](Operands& o) { VectorMultiplyPortable(o.dst(), o.a(), o.b(), o.n); }},
        {"MultiplyInPlace", [](Operands& o) { SseMultiply(o.a(), o.a(), o.b(), o.n); },
         [](Operands& o) { VectorMultiplyPortable(o.a(), o.a(), o.b(), o.n); }},
        {"Clamp", [](Operands& o) { SseClamp(o.dst(), o.n, -0.5f, 1.0f); },
         [](Operands& o) { ClampVectorPortable(o.dst(), o.n, -0.5f, 1.0f); }},
        {"Mix", [](Operands& o) { SseMix(o.dst(), o.a(), K, o.b(), K2, o.n); },
         [](Operands& o) { VectorMixPortable(o.dst(), o.a(), K, o.b(), K2, o.n); }},
        {"MixInPlace", [](Operands& o) { VectorMixSSE(o.a(), o.a(), K, o.b(), K2, o.n); },
         [](Operands& o) { VectorMixPortable(o.a(), o.a(), K, o.b(), K2, o.n); }},
        {"Matrix2x2",
         [](Operands& o) { SseMatrix2x2(o.dst(), o.dst2(), o.a(), o.b(), o.n, K, K2, 0.5f, 2.0f); },
         [](Operands& o) {
             // The four coefficients all differ, so swapping two of them or dropping one changes
             // the output.
             VectorMatrix2x2Portable(o.dst(), o.dst2(), o.a(), o.b(), o.n, K, K2, 0.5f, 2.0f);
         }},
        {"Matrix2x2InPlace",
         [](Operands& o) { SseMatrix2x2(o.a(), o.b(), o.a(), o.b(), o.n, K, K2, 0.5f, 2.0f); },
         [](Operands& o) {
             // Here the left output overwrites a and the right output overwrites b, so both
             // results of an element must be computed before either is stored.
             VectorMatrix2x2Portable(o.a(), o.b(), o.a(), o.b(), o.n, K, K2, 0.5f, 2.0f);
         }},
        {"Matrix2x2Accumulate",
         [](Operands& o) {
             // The destinations already hold noise, so overwriting them instead of adding to them
             // would show.
             SseMatrix2x2Accumulate(o.dst(), o.dst2(), o.a(), o.b(), o.n, K, K2, 0.5f, 2.0f);
         },
         [](Operands& o) {
             VectorMatrix2x2AccumulatePortable(o.dst(), o.dst2(), o.a(), o.b(), o.n, K, K2, 0.5f,
                                               2.0f);
         }},
        {"ComplexMultiply", [](Operands& o) { SseComplexMultiply(o.dst(), o.a(), o.b(), o.n); },
         [](Operands& o) { VectorComplexMultiplyPortable(o.dst(), o.a(), o.b(), o.n); }},
        {"ComplexMultiplyAccumulate",
         [](Operands& o) { SseComplexMultiplyAccumulate(o.dst(), o.a(), o.b(), o.n); },
         [](Operands& o) { VectorComplexMultiplyAccumulatePortable(o.dst(), o.a(), o.b(), o.n); }},
    };
}

// Counts 1 and 3 reach only the leftover loop of a four-wide implementation; 4, 16 and 1000 divide
// evenly by four; 17 and 33 leave one element over.
const int Counts[] = {0, 1, 3, 4, 16, 17, 33, 1000};
// Covers the four shared alignments and the four mixed ones that Operands distinguishes.
constexpr int OffsetCount = 8;

// Every kernel gives the portable loop's values to the bit, for every count and alignment, and
// writes nothing outside its n elements (the whole padded storage is compared, canaries and the
// unused noise beyond n included); neither path allocates.
TEST(TwVectorKernelTest, ElementwiseKernelsMatchPortableLoopsBitForBit) {
    for (const ElementwiseCase& operation : ElementwiseCases()) {
        for (int n : Counts) {
            for (int offset = 0; offset < OffsetCount; ++offset) {
                SCOPED_TRACE(std::string(operation.name) + " n=" + std::to_string(n) +
                             " offset=" + std::to_string(offset));
                // Both copies are rebuilt for every combination because the operations overwrite
                // their operands. They start out identical, so a later difference comes from the
                // operations.
                Operands viaSse(n, offset, 7u);
                Operands viaPortable(n, offset, 7u);
                // Opened only after the trace text and the operand vectors exist, since building
                // those allocates.
                TwAllocationScope allocations;
                operation.sse(viaSse);
                operation.portable(viaPortable);
                EXPECT_EQ(allocations.Allocations(), 0);
                // All four operands are compared, so a change to a source is caught as well. The
                // byte comparison is stricter than ==, as it also tells 0.0 from -0.0.
                for (int k = 0; k < Operands::OperandCount; ++k) {
                    ASSERT_EQ(0,
                              std::memcmp(viaSse.storage[k].data(), viaPortable.storage[k].data(),
                                          viaSse.storage[k].size() * sizeof(float)))
                        << "operand " << k;
                }
            }
        }
    }
}

// Reductions: the kernels fold four lanes, so sums agree up to rounding; the maximum is exact.
TEST(TwVectorKernelTest, ReductionsMatchPortableLoops) {
    for (int n : Counts) {
        for (int offset = 0; offset < OffsetCount; ++offset) {
            SCOPED_TRACE("n=" + std::to_string(n) + " offset=" + std::to_string(offset));
            Operands o(n, offset, 11u);
            // Scales the tolerance with the size of the summed terms. As |b| is at most 2, four
            // times |a| bounds the terms of both the sum and the dot product.
            double magnitude = 0.0;
            for (int i = 0; i < n; ++i) {
                magnitude += std::fabs(o.a()[i]) * 4.0;
            }
            // For n = 1000 the mean of |a| is about 1, so the magnitude is near 4000 and the
            // tolerance near 0.004. The constant term keeps it above zero when n is 0.
            const double tolerance = 1e-6 * magnitude + 1e-7;
            // With n = 0 the expected sum is 0, so the starting -1 makes the check fail if the
            // kernel leaves its output unwritten.
            float sse = -1.0f;
            SseSum(o.a(), n, &sse);
            EXPECT_NEAR(sse, VectorSumPortable(o.a(), n), tolerance);
            SseDot(o.a(), o.b(), n, &sse);
            EXPECT_NEAR(sse, VectorDotPortable(o.a(), o.b(), n), tolerance);
            // The maximum kernel needs at least four elements; MaxAbs applies the same limit
            // before calling it.
            if (n >= 4) {
                VectorAbsMax(o.a(), n, &sse);
                // A maximum selects one of the inputs and rounds nothing, so exact equality holds.
                EXPECT_EQ(sse, MaxAbsPortable(o.a(), n));
            }
        }
    }
}

TEST(TwVectorKernelTest, DispatchFollowsTheSseFlag) {
    // Values whose sum depends on the order: lane-wise folding differs from the running sum.
    std::vector<float> values(1001);
    std::mt19937 random(3u);
    std::uniform_real_distribution<float> noise(-1000.0f, 1000.0f);
    for (float& v : values) {
        v = noise(random);
    }
    // Skipping one float moves the start off the vector's own alignment; the 1001 values leave
    // exactly 1000 to sum.
    const float* unaligned = values.data() + 1;
    const int n = 1000;
    float kernelSum = 0.0f;
    // The direct kernel call gives the reference. It uses the same pointer as the dispatched call,
    // so grouping and rounding are the same and exact equality can be required.
    SseSum(unaligned, n, &kernelSum);
    {
        SseFlagScope sse(true);
        EXPECT_EQ(VectorSum(unaligned, n), kernelSum);
    }
    {
        // The block above has closed by now, so this scope saves the original flag and not the
        // forced one.
        SseFlagScope portable(false);
        EXPECT_EQ(VectorSum(unaligned, n), VectorSumPortable(unaligned, n));
    }
}

// Edge cases on both paths.
class TwVectorOperationTest : public ::testing::TestWithParam<bool> {
protected:
    // Initialised with the fixture, before the test body runs, and restored when the fixture is
    // destroyed after it.
    SseFlagScope flag{GetParam()};
};

TEST_P(TwVectorOperationTest, MaxAbsOfShortAndEmptyVectors) {
    // Two and three elements are below the kernel's minimum, so these calls use the portable loop
    // even with the flag set.
    const float pair[] = {-5.0f, 1.0f};
    EXPECT_EQ(MaxAbs(pair, 2), 5.0f);
    // Zero and negative counts return 0 without reading the array.
    EXPECT_EQ(MaxAbs(pair, 0), 0.0f);
    EXPECT_EQ(MaxAbs(pair, -3), 0.0f);
    const float three[] = {0.5f, -2.5f, 1.0f};
    EXPECT_EQ(MaxAbs(three, 3), 2.5f);
    const float eight[] = {0.5f, -2.5f, 1.0f, 0.0f, 7.0f, -7.5f, 1.0f, 3.0f};
    // The seven elements form one group of four and a tail of three; the peak, -7.5, is the first
    // element of the tail.
    EXPECT_EQ(MaxAbs(eight + 1, 7), 7.5f);

    // A NaN anywhere (head, body, tail) is skipped: a meter keeps showing the real peak.
    std::vector<float> noisy(37, 0.25f);
    // The peak sits at an index that no NaN position below replaces.
    noisy[20] = -3.0f;
    for (int at : {0, 1, 5, 16, 33, 36}) {
        std::vector<float> values = noisy;
        values[static_cast<std::size_t>(at)] = std::numeric_limits<float>::quiet_NaN();
        // This view begins at index 1, so the NaN at index 0 lies outside it; the next call
        // includes it.
        EXPECT_EQ(MaxAbs(values.data() + 1, 36), 3.0f) << at;
        EXPECT_EQ(MaxAbs(values.data(), 37), 3.0f) << at;
    }
    // A NaN four places after the peak, inside one 16-element round of the kernel, must not
    // hide the peak that shares its lane.
    for (int peak : {0, 1, 8, 11}) {
        alignas(16) float round[32];
        std::fill_n(round, 32, 0.25f);
        round[peak] = -3.0f;
        // Four places on is the same lane of the next group: a peak at 11 and a NaN at 15 both
        // fall in lane 3.
        round[peak + 4] = std::numeric_limits<float>::quiet_NaN();
        EXPECT_EQ(MaxAbs(round, 32), 3.0f) << peak;
    }
}

TEST_P(TwVectorOperationTest, SumOfEmptyAndUnalignedVectors) {
    // 0.25 is exact in binary: 19 of them make 4.75, and 16 products of 0.0625 make 1.
    std::vector<float> values(20, 0.25f);
    EXPECT_EQ(VectorSum(values.data(), 0), 0.0f);
    EXPECT_EQ(VectorSum(values.data(), -1), 0.0f);
    EXPECT_FLOAT_EQ(VectorSum(values.data() + 1, 19), 4.75f);
    // The two operands start at different offsets, so they cannot share an alignment.
    EXPECT_FLOAT_EQ(VectorDot(values.data() + 3, values.data() + 1, 16), 1.0f);
}

TEST_P(TwVectorOperationTest, MultiplyRamp) {
    const float input[] = {1.0f, 2.0f, 3.0f, 4.0f};
    float values[4];

    std::memcpy(values, input, sizeof(values));
    // Gain 1 with no step and dst equal to src must leave the buffer untouched.
    VectorMultiplyRamp(values, values, 4, 1.0f, 0.0f);
    EXPECT_EQ(0, std::memcmp(values, input, sizeof(values)));

    // A zero step with another gain takes the constant-scale branch: 1 becomes 0.5 and 4 becomes
    // 2.
    VectorMultiplyRamp(values, values, 4, 0.5f, 0.0f);
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(values[3], 2.0f);

    float ramped[4];
    VectorMultiplyRamp(ramped, input, 4, 0.5f, 0.1f);
    // The expected gain is built by repeated addition, as the ramp does it. Computing 0.5 + i *
    // 0.1 could round differently and break the exact comparison.
    float gain = 0.5f;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ramped[i], input[i] * gain);
        gain += 0.1f;
    }

    // Starts as zeros, so a unit gain that skipped the copy between separate buffers would be
    // noticed.
    float copied[4] = {};
    VectorMultiplyRamp(copied, input, 4, 1.0f, 0.0f);
    EXPECT_EQ(0, std::memcmp(copied, input, sizeof(copied)));
}

TEST_P(TwVectorOperationTest, ClampLimitsToTheRangeAndTurnsNaNIntoLow) {
    // Holds one value below the range, one inside, one above, a NaN and one exactly on the upper
    // limit.
    float values[] = {-2.0f, 0.5f, 3.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f};
    ClampVector(values, 5, -1.0f, 1.0f);
    EXPECT_EQ(values[0], -1.0f);
    EXPECT_EQ(values[1], 0.5f);
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(values[3], -1.0f);
    EXPECT_EQ(values[4], 1.0f);
}

TEST_P(TwVectorOperationTest, MixWritesNothingForZeroCountAndMixesInPlace) {
    float a[] = {1.0f, 2.0f, 3.0f};
    const float b[] = {10.0f, 20.0f, 30.0f};
    // The -1 values show whether a call with count zero writes anything.
    float out[3] = {-1.0f, -1.0f, -1.0f};
    VectorMix(out, a, 2.0f, b, 0.5f, 0);
    EXPECT_EQ(out[0], -1.0f);
    // The destination is also the first source: 2 * 1 + 0.5 * 10 = 7, then 14 and 21.
    VectorMix(a, a, 2.0f, b, 0.5f, 3);
    EXPECT_EQ(a[0], 7.0f);
    EXPECT_EQ(a[1], 14.0f);
    EXPECT_EQ(a[2], 21.0f);
}

TEST_P(TwVectorOperationTest, CopyNegateAndComplexProduct) {
    float values[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    // The result must be 1, 1, 2, 3, 4. A plain forward copy would spread the first value over the
    // whole array.
    VectorCopy(values + 1, values, 4); // overlapping
    EXPECT_EQ(values[1], 1.0f);
    EXPECT_EQ(values[4], 4.0f);
    VectorNegate(values, 5);
    EXPECT_EQ(values[4], -4.0f);
    VectorZero(values, 5);
    EXPECT_EQ(VectorSum(values, 5), 0.0f);

    // (1 + 2i)(3 - i) = 5 + 5i; accumulated twice = 10 + 10i.
    const float a[] = {1.0f, 2.0f};
    const float b[] = {3.0f, -1.0f};
    float product[2] = {};
    // The count is in complex numbers, so 1 covers two floats of each array.
    VectorComplexMultiplyAccumulate(product, a, b, 1);
    VectorComplexMultiplyAccumulate(product, a, b, 1);
    EXPECT_EQ(product[0], 10.0f);
    EXPECT_EQ(product[1], 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Paths, TwVectorOperationTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the two runs of each test readable name suffixes in place of
                             // the default ones.
                             return info.param ? std::string("Sse") : std::string("Portable");
                         });

} // namespace
