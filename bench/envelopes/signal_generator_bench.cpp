// Signal generator costs: table rebuilds in both modes, the harmonic analysis and table reads.
#include "envelopes/signal_generator.h"

#include "foundation/cpu/cpu_features.h"

#include <benchmark/benchmark.h>

namespace {

// A shape move: one cross-fade of two shape tables and the normalisation.
void SignalGeneratorUpdateShape(benchmark::State& state) {
    // Detection runs before the generator is made, so code that consults the CPU flags sees the
    // detected values from the start.
    DetectCPUFeatures();
    TwSignalGenerator generator;
    double position = 5.3;
    for (auto _ : state) {
        generator.shapePosition = position;
        // Alternates 5.3, 5.7, 5.3 and so on. Both lie between shapes 5 and 6, so the same two
        // tables are blended, but the position differs from the previous pass every time.
        position = position > 5.5 ? 5.3 : 5.7;
        generator.Update();
    }
}

// Every layer and operation on: envelope, steps, skews, halve, harmonics 2 to 8, both
// transformations and a long (FFT) smoothing kernel.
void SignalGeneratorUpdateFullChain(benchmark::State& state) {
    DetectCPUFeatures();
    TwSignalGenerator generator;
    generator.envelopeDepth = 0.5;
    generator.stepDepth = 0.3;
    generator.operations.skew = 0.4;
    generator.operations.fullSkew = -0.3;
    generator.operations.halve = 0.2;
    for (int h = 0; h < TwSignalGeneratorOperations::HarmonicCount; ++h) {
        // Index h stands for harmonic h + 2, so the amplitudes rise from 0.1 at harmonic 2 to 0.7
        // at harmonic 8.
        generator.operations.harmonicAmplitudes[h] = 0.1 * (h + 1);
        generator.operations.harmonicPhases[h] = 0.05 * h;
    }
    generator.operations.shapeTransformEnabled = true;
    generator.operations.amplitudeTransformEnabled = true;
    // Benchmark arguments are integers, so the smoothness is passed in hundredths: 0, 10 and 100
    // become 0, 0.1 and 1.
    generator.smoothness = state.range(0) / 100.0;
    for (auto _ : state) {
        generator.Update();
    }
}

// 64 partials through the inverse transform.
void SignalGeneratorUpdateHarmonics(benchmark::State& state) {
    DetectCPUFeatures();
    TwSignalGenerator generator;
    generator.mode = TwSignalGeneratorModeHarmonics;
    generator.harmonicCount = TwSignalGenerator::MaxHarmonics;
    for (int k = 0; k < TwSignalGenerator::MaxHarmonics; ++k) {
        // Magnitudes fall as 1, 1/2, 1/3 down to 1/64, and phases rise from 0 to 0.63, so no
        // partial is zero and the transform gets a full set.
        generator.harmonicMagnitudes[k] = 1.0f / static_cast<float>(k + 1);
        generator.harmonicPhases[k] = 0.01f * static_cast<float>(k);
    }
    for (auto _ : state) {
        generator.Update();
    }
}

void SignalGeneratorConvertToHarmonics(benchmark::State& state) {
    DetectCPUFeatures();
    TwSignalGenerator generator;
    for (auto _ : state) {
        // Mode and position are set again in each pass so that every conversion starts from the
        // same shape, whatever the previous one left in the generator.
        generator.mode = TwSignalGeneratorModeNormal;
        generator.shapePosition = 11.0;
        generator.ConvertToHarmonics();
    }
}

// One block of per-sample reads at an oscillator's phase increment (440 Hz at 48 kHz).
template <bool UseReader>
void SignalGeneratorRead(benchmark::State& state) {
    DetectCPUFeatures();
    TwSignalGenerator generator;
    const int block = static_cast<int>(state.range(0));
    // About 0.00917 cycles per sample: a block of 32 covers 0.29 of a cycle and one of 4096 about
    // 37.5.
    constexpr double increment = 440.0 / 48000.0;
    double phase = 0.0;
    for (auto _ : state) {
        float sum = 0.0f;
        if constexpr (UseReader) {
            // The reader is made anew for each block, so its setup is timed too and weighs more
            // per sample at 32 than at 4096.
            TwSignalGenerator::Reader reader(generator);
            for (int i = 0; i < block; ++i) {
                sum += reader.GetValue(phase);
                phase += increment;
            }
        } else {
            for (int i = 0; i < block; ++i) {
                sum += generator.GetValue(phase);
                phase += increment;
            }
        }
        // The phase runs past 1 inside a block and is wrapped only here, between blocks. Without
        // this it would grow with the number of passes and lose precision.
        generator.WrapPhase(phase);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["time_per_sample"] = benchmark::Counter(
        block, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(SignalGeneratorUpdateShape);
BENCHMARK(SignalGeneratorUpdateFullChain)->Arg(0)->Arg(10)->Arg(100);
BENCHMARK(SignalGeneratorUpdateHarmonics);
BENCHMARK(SignalGeneratorConvertToHarmonics);
BENCHMARK(SignalGeneratorRead<false>)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(SignalGeneratorRead<true>)->Arg(32)->Arg(256)->Arg(4096);
