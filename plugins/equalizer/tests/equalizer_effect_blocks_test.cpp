// Tests of the equalizer effect over audio blocks: any partition of a signal into sub-blocks
// gives the same output as one block, and a reset effect equals a fresh one.
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Channels = 2;
constexpr double SampleRate = 48000.0;
constexpr int SignalFrames = 4096;

// Uniform noise in [-0.5, 0.5) from a fixed-seed linear congruential generator.
std::vector<float> Noise(int frames, std::uint32_t seed) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (float& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    return samples;
}

// Six bands of different types (peaks, shelves, a high-pass) with harmonics on one of them and
// some soft saturation. The output Gain stays at 0 dB: a change of it ramps over the block it
// arrives in, which by design depends on the block length.
void Configure(TwEqualizerAudioEffectPlugin& effect) {
    effect.SetChannelsAndSampleRate(Channels, SampleRate);
    TwEqualizerProcessorPlugin& processor = effect.GetProcessor();
    const int types[] = {0, 1, 2, 0, 3, 0};
    for (int band = 0; band < processor.GetBandCount(); ++band) {
        BandPoint& point = processor.GetBand(band);
        point.type = types[band % 6];
        point.enabled = true;
        point.y = band % 2 == 0 ? 6.0 : -4.0;
        point.harmonicsDepth = band == 3 ? 0.5 : 0.0;
    }
    effect.GetParameter(TwEqualizerAudioEffectPlugin::SoftSaturationIndex).floating.value = 0.3;
    effect.OnParametersChanged();
}

// The stereo signal through the effect, in sub-blocks of the given lengths of one block over
// the whole signal (a 0 is an empty sub-block).
std::vector<std::vector<float>> RunEffect(TwEqualizerAudioEffectPlugin& effect,
                                          const std::vector<int>& partition,
                                          std::uint32_t seed = 1) {
    std::vector<std::vector<float>> input = {Noise(SignalFrames, seed),
                                             Noise(SignalFrames, seed + 1)};
    std::vector<std::vector<float>> output(Channels, std::vector<float>(SignalFrames));
    float* inputs[Channels] = {input[0].data(), input[1].data()};
    float* outputs[Channels] = {output[0].data(), output[1].data()};
    const TwAudioBlock whole(inputs, outputs, SignalFrames, {1, 1, Channels, Channels});
    int start = 0;
    for (const int length : partition) {
        effect.Process(nullptr, whole.GetSubBlock(start, length));
        start += length;
    }
    EXPECT_EQ(start, SignalFrames);
    return output;
}

struct Partition {
    const char* name;
    std::vector<int> lengths;
};

std::vector<Partition> Partitions() {
    return {
        {"one block", {SignalFrames}},
        {"single frames", std::vector<int>(SignalFrames, 1)},
        {"uneven", {7, 61, 1000, 3028}},
        {"empty first", {0, SignalFrames}},
    };
}

TEST(TwEqualizerEffectBlocksTest, EveryPartitionGivesTheOutputOfOneBlock) {
    TwEqualizerAudioEffectPlugin reference;
    Configure(reference);
    ASSERT_GT(reference.GetProcessor().GetActiveSectionCount(), 6); // harmonics add sections
    const auto expected = RunEffect(reference, {SignalFrames});
    for (const Partition& partition : Partitions()) {
        TwEqualizerAudioEffectPlugin effect;
        Configure(effect);
        const auto output = RunEffect(effect, partition.lengths);
        for (int channel = 0; channel < Channels; ++channel) {
            // Bit for bit: the sections run sample by sample whatever the block length.
            EXPECT_EQ(output[channel], expected[channel])
                << partition.name << ", channel " << channel;
        }
    }
}

TEST(TwEqualizerEffectBlocksTest, ResetEqualsAFreshInstance) {
    TwEqualizerAudioEffectPlugin used;
    Configure(used);
    RunEffect(used, {1000, 3096}, 7); // leaves state in every section
    // The channel set-up resets the band runners of every channel.
    used.SetChannelsAndSampleRate(Channels, SampleRate);

    TwEqualizerAudioEffectPlugin fresh;
    Configure(fresh);
    EXPECT_EQ(RunEffect(used, {SignalFrames}), RunEffect(fresh, {SignalFrames}));
}

} // namespace
