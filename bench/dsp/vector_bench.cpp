// Vector kernels against their portable loops: time per sample, stereo, at block sizes 32 to 4096.
#include "dsp/vector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Each timed pass runs the kernel once per channel, and the counter divides by the same constant,
// so the figure stays a time per single sample.
constexpr int Channels = 2;

// Two channels of a, b and a destination, 16-byte aligned, filled with fixed-seed noise (complex
// operations read twice the block).
struct Block {
    // One generator fills the arrays in turn, so a, b and dst hold different noise within a
    // channel and across channels, yet the same values on every run. Both versions of a kernel
    // therefore start from identical data.
    explicit Block(int n) : n(n) {
        std::mt19937 random(1u);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (int c = 0; c < Channels; ++c) {
            for (std::vector<float>* v : {&a[c], &b[c], &dst[c]}) {
                v->resize(static_cast<std::size_t>(2 * n));
                for (float& x : *v) {
                    x = noise(random);
                }
            }
        }
    }
    int n;
    std::vector<float> a[Channels];
    std::vector<float> b[Channels];
    std::vector<float> dst[Channels];
};

// The operation returns a float so that reductions can hand back their result; kernels that only
// write to dst return 0. The arrays are filled once, before timing, and are not refilled between
// passes, so whatever a kernel leaves in dst is what its next pass starts from.
template <typename Operation>
void RunBlocks(benchmark::State& state, Operation operation) {
    const int n = static_cast<int>(state.range(0));
    Block block(n);
    float sink = 0.0f;
    for (auto _ : state) {
        for (int c = 0; c < Channels; ++c) {
            sink += operation(block.dst[c].data(), block.a[c].data(), block.b[c].data(), n);
        }
        // Keeping the running sum observable stops the compiler from dropping the reductions,
        // whose only effect is their return value. The memory barrier after it does the same job
        // for stores.
        benchmark::DoNotOptimize(sink);
        benchmark::ClobberMemory();
    }
    const double samples = static_cast<double>(n) * Channels;
    // The rate is samples times iterations over elapsed time, and the inversion turns it into
    // seconds per sample. With n = 256 a pass covers 512 samples; 1000 passes in 0.128 ms give
    // 0.25 ns.
    state.counters["time_per_sample"] = benchmark::Counter(
        samples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The machine may be shared: the fastest of the repetitions ("_min") is the steadiest figure.
double Fastest(const std::vector<double>& values) {
    // On an empty list min_element returns end(), which must not be dereferenced, hence the zero.
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Repeated in-place passes must neither decay into denormals nor grow: a gain of -1 keeps the
// values as they are in magnitude.
constexpr float Gain = -1.0f;

// The body is pasted into a lambda without captures, so it can use just the four parameters and
// names from namespace scope, such as Gain. It must end in its own return without the last
// semicolon, and a comma outside parentheses would split it into two macro arguments. The casts
// silence warnings for parameters a body leaves out.
#define TW_VECTOR_BENCH(name, body)                                                                \
    BENCHMARK_CAPTURE(RunBlocks, name,                                                             \
                      [](float* dst, float* a, float* b, int n) -> float {                         \
                          (void)dst;                                                               \
                          (void)a;                                                                 \
                          (void)b;                                                                 \
                          body;                                                                    \
                      })                                                                           \
        ->Arg(32)                                                                                  \
        ->Arg(256)                                                                                 \
        ->Arg(4096)                                                                                \
        ->ComputeStatistics("min", Fastest)

TW_VECTOR_BENCH(MultiplyScalar_Sse, SseMultiplyScalar(dst, n, Gain); return 0.0f);
TW_VECTOR_BENCH(MultiplyScalar_Portable, VectorMultiplyScalarPortable(dst, n, Gain); return 0.0f);
TW_VECTOR_BENCH(AddScalar_Sse, SseAddScalar(dst, n, 1e-6f); return 0.0f);
TW_VECTOR_BENCH(AddScalar_Portable, VectorAddScalarPortable(dst, n, 1e-6f); return 0.0f);
TW_VECTOR_BENCH(Scale_Sse, SseScale(dst, a, n, Gain); return 0.0f);
TW_VECTOR_BENCH(Scale_Portable, VectorScalePortable(dst, a, n, Gain); return 0.0f);
TW_VECTOR_BENCH(MultiplyAdd_Sse, SseMultiplyAdd(dst, a, n, 1e-6f); return 0.0f);
TW_VECTOR_BENCH(MultiplyAdd_Portable, VectorMultiplyAddPortable(dst, a, n, 1e-6f); return 0.0f);
// The subtraction takes the same a out again, so dst stays near its first values however many
// passes run. The figure covers the pair of kernels, not the addition alone.
TW_VECTOR_BENCH(Add_Sse, SseAdd(dst, a, n); SseSubtract(dst, a, n); return 0.0f);
TW_VECTOR_BENCH(Add_Portable, VectorAddPortable(dst, a, n); VectorSubtractPortable(dst, a, n);
                return 0.0f);
TW_VECTOR_BENCH(Multiply_Sse, SseMultiply(dst, a, b, n); return 0.0f);
TW_VECTOR_BENCH(Multiply_Portable, VectorMultiplyPortable(dst, a, b, n); return 0.0f);
TW_VECTOR_BENCH(Sum_Sse, float s = 0.0f; SseSum(a, n, &s); return s);
TW_VECTOR_BENCH(Sum_Portable, return VectorSumPortable(a, n));
TW_VECTOR_BENCH(Dot_Sse, float s = 0.0f; SseDot(a, b, n, &s); return s);
TW_VECTOR_BENCH(Dot_Portable, return VectorDotPortable(a, b, n));
TW_VECTOR_BENCH(AbsMax_Sse, float s = 0.0f; VectorAbsMax(a, n, &s); return s);
TW_VECTOR_BENCH(AbsMax_Portable, return MaxAbsPortable(a, n));
TW_VECTOR_BENCH(Clamp_Sse, SseClamp(dst, n, -0.5f, 0.5f); return 0.0f);
TW_VECTOR_BENCH(Clamp_Portable, ClampVectorPortable(dst, n, -0.5f, 0.5f); return 0.0f);
TW_VECTOR_BENCH(Mix_Sse, SseMix(dst, a, 0.5f, b, 0.5f, n); return 0.0f);
TW_VECTOR_BENCH(Mix_Portable, VectorMixPortable(dst, a, 0.5f, b, 0.5f, n); return 0.0f);
// The call needs four buffers and a block holds three, so a is passed twice.
TW_VECTOR_BENCH(Matrix2x2_Sse, SseMatrix2x2(dst, b, a, a, n, 0.5f, 0.5f, 0.5f, -0.5f); return 0.0f);
TW_VECTOR_BENCH(Matrix2x2_Portable,
                VectorMatrix2x2Portable(dst, b, a, a, n, 0.5f, 0.5f, 0.5f, -0.5f);
                return 0.0f);
// Here n counts complex values: at 256 the kernel handles 512 floats per channel, while the
// reported time is still divided by 256.
TW_VECTOR_BENCH(ComplexMultiply_Sse, SseComplexMultiply(dst, a, b, n); return 0.0f);
TW_VECTOR_BENCH(ComplexMultiply_Portable, VectorComplexMultiplyPortable(dst, a, b, n); return 0.0f);
// Scaling a by 1 over all 2 * n floats overwrites dst, so the accumulation cannot grow from pass
// to pass. Both variants use the same portable copy, which adds an equal cost to their figures.
TW_VECTOR_BENCH(ComplexMultiplyAccumulate_Sse, SseComplexMultiplyAccumulate(dst, a, b, n);
                VectorScalePortable(dst, a, 2 * n, 1.0f); return 0.0f);
TW_VECTOR_BENCH(ComplexMultiplyAccumulate_Portable,
                VectorComplexMultiplyAccumulatePortable(dst, a, b, n);
                VectorScalePortable(dst, a, 2 * n, 1.0f); return 0.0f);

} // namespace
