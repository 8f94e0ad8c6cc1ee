// Time per sample of the equalizer effect's processing: six peak bands, stereo, 48 kHz.
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int SampleRate = 48000;
constexpr int ChannelCount = 2;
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

// The whole effect block (lock, bands, output gain, saturation check) with all six bands on as
// peak filters at their initial frequencies and without harmonics.
void BM_EqualizerSixPeakBands(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    TwEqualizerAudioEffectPlugin effect;
    effect.SetChannelsAndSampleRate(ChannelCount, SampleRate);
    TwEqualizerProcessorPlugin& processor = effect.GetProcessor();
    for (int band = 0; band < processor.GetBandCount(); ++band) {
        BandPoint& point = processor.GetBand(band);
        point.type = 0; // Peak
        point.enabled = true;
        point.y = band % 2 == 0 ? BandGainDb : -BandGainDb;
        point.harmonicsDepth = 0.0;
    }
    effect.OnParametersChanged();

    std::vector<float> inLeft = Noise(frames, 1), inRight = Noise(frames, 2);
    std::vector<float> outLeft(static_cast<size_t>(frames)), outRight(static_cast<size_t>(frames));
    float* inputs[ChannelCount] = {inLeft.data(), inRight.data()};
    float* outputs[ChannelCount] = {outLeft.data(), outRight.data()};
    const TwAudioBlock block(inputs, outputs, frames, {1, 1, ChannelCount, ChannelCount});
    for (auto _ : state) {
        effect.Process(nullptr, block);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
    // Items are stereo sample frames: the rate reads as frames per second.
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["per_sample"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
    state.counters["sections"] = effect.GetProcessor().GetActiveSectionCount();
}

} // namespace

BENCHMARK(BM_EqualizerSixPeakBands)->Arg(32)->Arg(256)->Arg(1024);
