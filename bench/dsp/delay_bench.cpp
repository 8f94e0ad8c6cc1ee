// Benchmarks of the modulated delay line: one write and one cubic or windowed-sinc read per
// sample, stereo, 48 kHz, at block sizes 32, 256 and 4096.
#include "dsp/lfo_table.h"
#include "dsp/vibrato.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Runs a sine sweep through one delay line per channel, the table giving each sample's read
// position. Both registered benchmarks share one template, whose flag picks the reader at compile
// time, so no run-time choice is timed in the inner loop.
constexpr int Channels = 2;
constexpr double SampleRate = 48000.0;
// 2 ms of modulation depth and a 0.7 Hz sweep, as a vibrato runs them.
constexpr double DepthSamples = 0.002 * SampleRate;
constexpr double SweepHz = 0.7;

template <bool LongRead>
void BM_VibratoRead(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    auto table = std::make_unique<TwLFOTable>();
    for (int i = 0; i < TwLFOTable::PointCount; ++i) {
        table->GetPoints()[i] =
            static_cast<float>(std::sin(2 * 3.14159265358979 * i / TwLFOTable::PointCount));
    }
    // Called after all the points are filled in and before the first Read.
    table->CloseCycle();

    TwAudioFilters::Vibrato<float> lines[Channels];
    std::vector<float> buffers[Channels];
    for (int c = 0; c < Channels; ++c) {
        lines[c].SetDelay(DepthSamples, LongRead);
        buffers[c].resize(block);
        for (int i = 0; i < block; ++i) {
            buffers[c][i] = static_cast<float>(std::sin(0.01 * i + c));
        }
    }
    const double phaseStep = SweepHz / SampleRate;
    double phase = 0;
    for (auto _ : state) {
        for (int c = 0; c < Channels; ++c) {
            float* samples = buffers[c].data();
            // The second channel runs a quarter cycle ahead. Its phase can exceed 1 within a
            // block, so Read must accept values past one cycle.
            double channelPhase = phase + 0.25 * c;
            for (int i = 0; i < block; ++i) {
                const double lfo = table->Read(channelPhase);
                channelPhase += phaseStep;
                lines[c].Write(samples[i]);
                // Keeps the offset at or below zero for an lfo within -1 to 1: with a depth of 96
                // samples, 1 gives 0, 0 gives -96 and -1 gives -192.
                const double offset = DepthSamples * (lfo - 1.0);
                samples[i] = LongRead ? lines[c].ReadLong(offset) : lines[c].ReadCubic(offset);
            }
        }
        // Advances once per block, after both channels have started from the same phase. Even 4096
        // samples add only about 0.06 cycle, so a single subtraction is enough to wrap.
        phase += phaseStep * block;
        if (phase >= 1.0) {
            phase -= 1.0;
        }
        benchmark::ClobberMemory();
    }
    // Inverting the rate gives seconds per sample, counting both channels: a block of 256 counts
    // as 512 samples.
    state.counters["time_per_sample"] = benchmark::Counter(
        static_cast<double>(block) * Channels,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_VibratoCubicRead(benchmark::State& state) {
    BM_VibratoRead<false>(state);
}
void BM_VibratoLongRead(benchmark::State& state) {
    BM_VibratoRead<true>(state);
}

BENCHMARK(BM_VibratoCubicRead)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(BM_VibratoLongRead)->Arg(32)->Arg(256)->Arg(4096);

} // namespace
