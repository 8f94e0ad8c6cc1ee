// Time per sample of the equalizer effect's processing: six peak bands, stereo, 48 kHz, each run
// beside the yardstick (a plain scalar float cascade of the same six peaks) with their ratio.
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int SampleRate = 48000;
constexpr int ChannelCount = 2;
constexpr int BandCount = TwEqualizerProcessorPlugin::BandCount;
// Band gains alternate between boost and cut, so that every section does real work.
constexpr double BandGainDb = 6.0;

std::vector<float> Noise(int frames, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    std::vector<float> values(static_cast<size_t>(frames));
    for (float& value : values) {
        value = distribution(generator);
    }
    return values;
}

double BandGain(int band) {
    return band % 2 == 0 ? BandGainDb : -BandGainDb;
}

// The yardstick: six RBJ peaking biquads at the bands' initial frequencies and Qs with the
// alternating gains, transposed direct form II in single precision, one channel after the other:
//   y = b0 x + s1;  s1 = b1 x - a1 y + s2;  s2 = b2 x - a2 y.
class YardstickCascade {
public:
    YardstickCascade() {
        TwEqualizerProcessorPlugin bands;
        for (int k = 0; k < BandCount; ++k) {
            const BandPoint& point = bands.GetBand(k);
            const double w0 = 2 * std::numbers::pi * point.GetFrequency() / SampleRate;
            const double alpha = std::sin(w0) / (2 * point.GetRealQ());
            const double amplitude = std::pow(10.0, BandGain(k) / 40);
            const double a0 = 1 + alpha / amplitude;
            Section& section = sections[k];
            section.b0 = static_cast<float>((1 + alpha * amplitude) / a0);
            section.b1 = static_cast<float>(-2 * std::cos(w0) / a0);
            section.b2 = static_cast<float>((1 - alpha * amplitude) / a0);
            section.a1 = section.b1;
            section.a2 = static_cast<float>((1 - alpha / amplitude) / a0);
        }
    }

    // Sample by sample through the six sections, the states held in locals: the sections'
    // recursions overlap, as a plain scalar cascade runs at its best.
    void Process(float* const* inputs, float* const* outputs, int frames) noexcept {
        for (int c = 0; c < ChannelCount; ++c) {
            float s1[BandCount], s2[BandCount];
            for (int k = 0; k < BandCount; ++k) {
                s1[k] = state[c][k][0];
                s2[k] = state[c][k][1];
            }
            const float* from = inputs[c];
            float* to = outputs[c];
            for (int i = 0; i < frames; ++i) {
                float x = from[i];
#pragma GCC unroll 6
                for (int k = 0; k < BandCount; ++k) {
                    const Section& section = sections[k];
                    const float y = section.b0 * x + s1[k];
                    s1[k] = section.b1 * x - section.a1 * y + s2[k];
                    s2[k] = section.b2 * x - section.a2 * y;
                    x = y;
                }
                to[i] = x;
            }
            for (int k = 0; k < BandCount; ++k) {
                state[c][k][0] = s1[k];
                state[c][k][1] = s2[k];
            }
        }
    }

private:
    struct Section {
        float b0, b1, b2, a1, a2;
    };
    Section sections[BandCount];
    float state[ChannelCount][BandCount][2] = {};
};

// Stereo noise blocks and their output buffers.
struct StereoBlock {
    explicit StereoBlock(int frames)
        : inLeft(Noise(frames, 1)), inRight(Noise(frames, 2)), outLeft(static_cast<size_t>(frames)),
          outRight(static_cast<size_t>(frames)) {}

    std::vector<float> inLeft, inRight, outLeft, outRight;
    float* inputs[ChannelCount] = {inLeft.data(), inRight.data()};
    float* outputs[ChannelCount] = {outLeft.data(), outRight.data()};
};

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Times the effect in the benchmark loop, then the yardstick over as many blocks, and reports
// time per stereo frame and the ratio effect / yardstick, both from this one run.
void RunBeside(benchmark::State& state, TwEqualizerAudioEffectPlugin& effect) {
    const int frames = static_cast<int>(state.range(0));
    StereoBlock block(frames);
    const TwAudioBlock audio(block.inputs, block.outputs, frames,
                             {1, 1, ChannelCount, ChannelCount});
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        effect.Process(nullptr, audio);
        benchmark::DoNotOptimize(block.outLeft.data());
        benchmark::DoNotOptimize(block.outRight.data());
    }
    const double effectSeconds = Seconds(std::chrono::steady_clock::now() - start);

    YardstickCascade yardstick;
    const auto yardstickStart = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        yardstick.Process(block.inputs, block.outputs, frames);
        benchmark::DoNotOptimize(block.outLeft.data());
        benchmark::DoNotOptimize(block.outRight.data());
    }
    const double yardstickSeconds = Seconds(std::chrono::steady_clock::now() - yardstickStart);

    // Items are stereo sample frames: the rate reads as frames per second.
    state.SetItemsProcessed(state.iterations() * frames);
    const double totalFrames = double(state.iterations()) * frames;
    state.counters["per_sample"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
    state.counters["ns_frame"] = effectSeconds * 1e9 / totalFrames;
    state.counters["yardstick_ns_frame"] = yardstickSeconds * 1e9 / totalFrames;
    state.counters["ratio"] = yardstickSeconds > 0 ? effectSeconds / yardstickSeconds : 0.0;
    state.counters["sections"] = effect.GetProcessor().GetActiveSectionCount();
}

// The whole effect block (lock, bands, output gain, saturation check) with all six bands on as
// peak filters at their initial frequencies and without harmonics.
void BM_EqualizerSixPeakBands(benchmark::State& state) {
    TwEqualizerAudioEffectPlugin effect;
    effect.SetChannelsAndSampleRate(ChannelCount, SampleRate);
    TwEqualizerProcessorPlugin& processor = effect.GetProcessor();
    for (int band = 0; band < processor.GetBandCount(); ++band) {
        BandPoint& point = processor.GetBand(band);
        point.type = 0; // Peak
        point.enabled = true;
        point.y = BandGain(band);
        point.harmonicsDepth = 0.0;
    }
    effect.OnParametersChanged();
    RunBeside(state, effect);
}

// A fresh effect: band 4 on at 0 dB, the others off.
void BM_EqualizerDefaultState(benchmark::State& state) {
    TwEqualizerAudioEffectPlugin effect;
    effect.SetChannelsAndSampleRate(ChannelCount, SampleRate);
    effect.OnParametersChanged();
    RunBeside(state, effect);
}

// The yardstick alone, for reference beside the ratios.
void BM_YardstickSixPeakBiquads(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    StereoBlock block(frames);
    YardstickCascade yardstick;
    for (auto _ : state) {
        yardstick.Process(block.inputs, block.outputs, frames);
        benchmark::DoNotOptimize(block.outLeft.data());
        benchmark::DoNotOptimize(block.outRight.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["per_sample"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_EqualizerSixPeakBands)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_EqualizerDefaultState)->Arg(256);
BENCHMARK(BM_YardstickSixPeakBiquads)->Arg(32)->Arg(256)->Arg(1024);
