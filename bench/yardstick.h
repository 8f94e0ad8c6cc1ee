// The plain scalar yardstick the effect benchmarks run beside: six RBJ peaking biquads in
// transposed direct form II, single precision, stereo, and the timing that reports an effect's
// time per frame beside it from the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// Six peaks at 100 Hz .. 12 kHz, Q 1, gains alternating +6 / -6 dB, one channel after the
// other, sample by sample: y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y.
class TwBenchYardstick {
public:
    static constexpr int SectionCount = 6;
    static constexpr int ChannelCount = 2;

    explicit TwBenchYardstick(double sampleRate = 48000.0) {
        constexpr double Frequencies[SectionCount] = {100, 300, 1000, 3000, 6000, 12000};
        constexpr double GainDb = 6.0;
        constexpr double Quality = 1.0;
        for (int k = 0; k < SectionCount; ++k) {
            const double w0 = 2 * std::numbers::pi * Frequencies[k] / sampleRate;
            const double alpha = std::sin(w0) / (2 * Quality);
            const double amplitude = std::pow(10.0, (k % 2 == 0 ? GainDb : -GainDb) / 40);
            const double a0 = 1 + alpha / amplitude;
            Section& section = sections[k];
            section.b0 = static_cast<float>((1 + alpha * amplitude) / a0);
            section.b1 = static_cast<float>(-2 * std::cos(w0) / a0);
            section.b2 = static_cast<float>((1 - alpha * amplitude) / a0);
            section.a1 = section.b1;
            section.a2 = static_cast<float>((1 - alpha / amplitude) / a0);
        }
    }

    void Process(const float* const* inputs, float* const* outputs, int frames) noexcept {
        for (int c = 0; c < ChannelCount; ++c) {
            float s1[SectionCount];
            float s2[SectionCount];
            for (int k = 0; k < SectionCount; ++k) {
                s1[k] = state[c][k][0];
                s2[k] = state[c][k][1];
            }
            const float* from = inputs[c];
            float* to = outputs[c];
            for (int i = 0; i < frames; ++i) {
                float x = from[i];
#pragma GCC unroll 6
                for (int k = 0; k < SectionCount; ++k) {
                    const Section& section = sections[k];
                    const float y = section.b0 * x + s1[k];
                    s1[k] = section.b1 * x - section.a1 * y + s2[k];
                    s2[k] = section.b2 * x - section.a2 * y;
                    x = y;
                }
                to[i] = x;
            }
            for (int k = 0; k < SectionCount; ++k) {
                state[c][k][0] = s1[k];
                state[c][k][1] = s2[k];
            }
        }
    }

private:
    struct Section {
        float b0, b1, b2, a1, a2;
    };
    Section sections[SectionCount];
    float state[ChannelCount][SectionCount][2] = {};
};

// Stereo noise within +-amplitude and the buffers an effect processes in place.
struct TwBenchStereoBlock {
    TwBenchStereoBlock(int frames, float amplitude) : left(frames), right(frames) {
        std::mt19937 generator(1);
        std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
        for (int i = 0; i < frames; ++i) {
            left[i] = distribution(generator);
            right[i] = distribution(generator);
        }
        source[0] = left;
        source[1] = right;
    }
    // The noise again (an effect that works in place changed it).
    void Refill() {
        left = source[0];
        right = source[1];
    }

    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> source[2];
    float* channels[2] = {left.data(), right.data()};
};

// Seconds the yardstick takes for `iterations` blocks of `frames` stereo frames of the noise.
// It reads the untouched noise each time: filtered in place again and again, its boosted bands
// would grow without bound.
inline double TwTimeYardstick(benchmark::IterationCount iterations, int frames, float amplitude) {
    TwBenchStereoBlock block(frames, amplitude);
    const float* const noise[2] = {block.source[0].data(), block.source[1].data()};
    TwBenchYardstick yardstick;
    const auto start = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < iterations; ++i) {
        yardstick.Process(noise, block.channels, frames);
        benchmark::DoNotOptimize(block.left.data());
        benchmark::DoNotOptimize(block.right.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The counters of an effect timed beside the yardstick over the state's iterations of `frames`
// frames: ns per frame of both and their ratio (effect / yardstick).
inline void TwReportBesideYardstick(benchmark::State& state, int frames, double effectSeconds,
                                    double yardstickSeconds) {
    const double totalFrames = double(state.iterations()) * frames;
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["ns_frame"] = effectSeconds * 1e9 / totalFrames;
    state.counters["yardstick_ns_frame"] = yardstickSeconds * 1e9 / totalFrames;
    state.counters["ratio"] = yardstickSeconds > 0 ? effectSeconds / yardstickSeconds : 0.0;
}

// Times `process(block)` in the benchmark loop, then the yardstick over as many blocks of the
// same noise, and reports ns per stereo frame of both and their ratio (effect / yardstick).
template <typename Process>
void TwRunBesideYardstick(benchmark::State& state, float amplitude, Process process) {
    const int frames = static_cast<int>(state.range(0));
    TwBenchStereoBlock block(frames, amplitude);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        process(block.channels, frames);
        benchmark::DoNotOptimize(block.left.data());
        benchmark::DoNotOptimize(block.right.data());
    }
    const double effectSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    TwReportBesideYardstick(state, frames, effectSeconds,
                            TwTimeYardstick(state.iterations(), frames, amplitude));
}
