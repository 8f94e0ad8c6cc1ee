// Time per frame of the equalizer effect's processing: six peak bands, stereo, 48 kHz, each run
// beside the scalar yardstick with their ratio.
#include "bench/yardstick.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"

#include <cstddef>
#include <vector>

namespace {

constexpr int SampleRate = 48000;
constexpr int ChannelCount = 2;
constexpr float NoiseAmplitude = 0.5f;
// Band gains alternate between boost and cut, so that every section does real work.
constexpr double BandGainDb = 6.0;

double BandGain(int band) {
    return band % 2 == 0 ? BandGainDb : -BandGainDb;
}

// The effect reads the noise and writes buffers of its own (filtered in place again and again,
// its boosted bands would grow without bound), beside the yardstick.
void RunBeside(benchmark::State& state, TwEqualizerAudioEffectPlugin& effect) {
    const auto frames = static_cast<std::size_t>(state.range(0));
    std::vector<float> outLeft(frames);
    std::vector<float> outRight(frames);
    float* outputs[ChannelCount] = {outLeft.data(), outRight.data()};
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int count) {
        effect.Process(nullptr,
                       TwAudioBlock(channels, outputs, count, {1, 1, ChannelCount, ChannelCount}));
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    });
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

} // namespace

BENCHMARK(BM_EqualizerSixPeakBands)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_EqualizerDefaultState)->Arg(256);
