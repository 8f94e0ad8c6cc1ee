// Envelope computer: rendering 8192 points of a 16-point envelope, per shape family and for a
// mix of every type with smoothing joints, with the plain and the SSE2 segment classes; also
// the build itself and random access.
#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"
#include "foundation/cpu/cpu_features.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int PointCount = 16;
constexpr int RenderCount = 8192;
// Family -1 mixes every type and smooths every third joint.
constexpr int MixedFamily = -1;

// The fixed seed gives the same envelope on every call with the same family. The mixed family
// takes one more draw per point for the type, so its values differ from those of the single
// families.
TwEnvelope MakeEnvelope(int family) {
    std::mt19937 random(3u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> signedUnit(-1.0, 1.0);
    TwEnvelope envelope;
    for (int i = 0; i < PointCount; ++i) {
        const int type = family == MixedFamily
                             ? static_cast<int>(random() % TwEnvelopePointType::Count)
                             : family;
        // Positions are spaced evenly by 1/15, from 0 for the first point to exactly 1 for the
        // last, so the envelope spans the whole range that is read.
        TwEnvelopePoint point(static_cast<double>(i) / (PointCount - 1), unit(random),
                              TwEnvelopePoint::LoadFlags, type);
        point.curvature = signedUnit(random);
        point.curvatureX = signedUnit(random);
        // True for points 1, 4, 7, 10 and 13, which leaves both end points without smoothing.
        if (family == MixedFamily && i % 3 == 1) {
            point.smoothX1 = 0.5;
        }
        envelope.AddPoint(point);
    }
    return envelope;
}

// Arguments: point type (or MixedFamily), SSE2 classes (0 or 1).
void RenderEnvelope(benchmark::State& state) {
    const bool saved = TwCPUHasSSE2;
    // The flag is global and is needed while the computer is constructed, when the segment classes
    // are chosen. It is put back at once so that later benchmarks do not inherit the forced value.
    TwCPUHasSSE2 = state.range(1) != 0;
    TwEnvelopeComputer computer(MakeEnvelope(static_cast<int>(state.range(0))));
    TwCPUHasSSE2 = saved;
    std::vector<float> output(RenderCount);
    // The last point rendered lies at 8191/8192, just below 1; each of the 15 segments gets about
    // 546 points.
    const double step = 1.0 / RenderCount;
    for (auto _ : state) {
        // The previous pass ended near 1, so the computer has to go back to the start before
        // rendering again.
        computer.Rewind(0.0);
        computer.Render(output.data(), 0.0, step, RenderCount);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * RenderCount);
}

void BuildEnvelope(benchmark::State& state) {
    const TwEnvelope envelope = MakeEnvelope(MixedFamily);
    TwEnvelopeComputer computer;
    for (auto _ : state) {
        // From the second pass on this rebuilds a computer that already holds segments.
        computer.Build(envelope);
        benchmark::DoNotOptimize(computer.GetItems().Count());
    }
}

void RandomAccess(benchmark::State& state) {
    TwEnvelopeComputer computer(MakeEnvelope(MixedFamily));
    std::mt19937 random(5u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Positions are drawn beforehand to keep the random generator out of the timing.
    std::vector<double> xs(RenderCount);
    for (double& x : xs) {
        x = unit(random);
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (double x : xs) {
            // The positions are unordered, so the next one may lie before the last; the rewind is
            // part of the measured cost.
            computer.Rewind(x);
            sum += computer.Seek(x);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * RenderCount);
}

void RenderArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"type", "sse2"});
    // Nine types with two settings each make 18 runs; type 6 has no run of its own.
    for (int type : {MixedFamily, 0, 1, 2, 3, 4, 5, 7, 8}) {
        for (int sse2 : {0, 1}) {
            benchmark->Args({type, sse2});
        }
    }
}

} // namespace

BENCHMARK(RenderEnvelope)->Apply(RenderArguments);
BENCHMARK(BuildEnvelope);
BENCHMARK(RandomAccess);
