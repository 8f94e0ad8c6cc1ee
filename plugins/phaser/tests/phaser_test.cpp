// Offline renders of the phaser through its effect adapter: notches per stage pair, the flat
// all-pass chain, feedback polarity, channel offsets, the block-edge corrector and silence.
#include "plugins/modulation/tests/effect_render.h"
#include "plugins/phaser/phaser_audio_effect_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double Rate = 48000.0;
using Render = TwEffectRender<TwPhaserAudioEffectPlugin>;

// A fixed phaser (Min = Max frequency), no feedback or saturation, whose corrector has been
// consumed by a block of silence.
void SetFixed(Render& render, int stages, double wet, double frequency = 1000.0) {
    render.Set("MinFreq", std::log10(frequency));
    render.Set("MaxFreq", std::log10(frequency));
    render.Set("feedback", 0.0);
    render.Set("Saturation", 0.0);
    render.Set("delays", stages);
    render.Set("Depth", wet);
    render.Restart();
    render.Render({TwTestConstant(256, 0.0f)}, 256);
}

// |H(f)| of an impulse response by a direct DFT.
double Magnitude(const std::vector<float>& response, double frequency) {
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < response.size(); ++n) {
        sum += static_cast<double>(response[n]) *
               std::polar(1.0, -2.0 * std::numbers::pi * frequency * n / Rate);
    }
    return std::abs(sum);
}

std::vector<float> ImpulseResponse(Render& render) {
    return render.Render({TwTestImpulse(8192)}, 512)[0];
}

TEST(TwPhaserTest, EveryPairOfStagesAddsANotch) {
    for (int stages : {2, 4, 6, 10}) {
        SCOPED_TRACE(stages);
        Render render(TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>,
                      Rate);
        ASSERT_TRUE(render.IsReady());
        SetFixed(render, stages, 0.5);
        const std::vector<float> response = ImpulseResponse(render);
        // Deep minima on a fine logarithmic grid from 20 Hz to 20 kHz.
        int notches = 0;
        double before = 1.0;
        double here = Magnitude(response, 20.0);
        for (int k = 1; k <= 600; ++k) {
            const double next = Magnitude(response, 20.0 * std::pow(1000.0, k / 600.0));
            if (here < before && here <= next && here < 0.1) {
                ++notches;
            }
            before = here;
            here = next;
        }
        EXPECT_EQ(notches, stages / 2);
    }
}

TEST(TwPhaserTest, FullyWetChainIsFlatAndDryIsTheInput) {
    Render render(TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    SetFixed(render, 6, 1.0);
    const std::vector<float> response = ImpulseResponse(render);
    for (double frequency : {50.0, 300.0, 1000.0, 4000.0, 15000.0}) {
        EXPECT_NEAR(Magnitude(response, frequency), 1.0, 1e-3) << frequency;
    }
    SetFixed(render, 6, 0.0);
    const std::vector<float> input = TwTestSine(2048, 440.0, Rate);
    const TwTestAudio out = render.Render({input}, 256);
    for (std::size_t i = 0; i < input.size(); ++i) {
        ASSERT_NEAR(out[0][i], input[i], 1e-7);
    }
}

TEST(TwPhaserTest, FeedbackGainIsTheSquareWithItsPolarity) {
    Render render(TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    render.Set("feedback", 0.7);
    EXPECT_NEAR(render.GetEffect().GetFeedbackGain(), 0.49, 1e-12);
    render.Set("InvertFeedback", 1.0);
    EXPECT_NEAR(render.GetEffect().GetFeedbackGain(), -0.49, 1e-12);
}

TEST(TwPhaserTest, DefaultPhaseDifferenceSweepsTwoChannelsInOppositePhase) {
    Render render(TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    EXPECT_DOUBLE_EQ(render.GetEffect().GetChannelOffset(0), 0.0);
    EXPECT_DOUBLE_EQ(render.GetEffect().GetChannelOffset(1), 1.5);
    // Half a cycle on: the left channel then sounds as the right one did.
    render.Set("feedback", 0.0);
    render.Set("rate", std::log10(1.0));
    render.Restart();
    render.Render({TwTestConstant(24000, 0.0f)}, 512);
    const std::vector<float> tone = TwTestSine(24000, 700.0, Rate);
    const TwTestAudio out = render.Render({tone}, 512);
    // Sample i of the right channel and sample i + 24000 (half a cycle at 1 Hz) of the left run
    // the same coefficients; compare their envelopes over the first half of a cycle.
    const TwTestAudio later = render.Render({tone}, 512);
    double difference = 0.0;
    double energy = 0.0;
    for (int i = 2000; i < 24000; ++i) {
        difference += std::fabs(std::fabs(out[1][i]) - std::fabs(later[0][i]));
        energy += std::fabs(out[1][i]);
    }
    EXPECT_LT(difference / energy, 0.05);
}

TEST(TwPhaserTest, FirstBlockAfterAChangeContinuesThePreviousBlock) {
    Render render(TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    const std::vector<float> sine = TwTestSine(4096, 300.0, Rate);
    const TwTestAudio before = render.Render({sine}, 512);
    render.Set("MinFreq", std::log10(5000.0));
    render.Set("delays", 10);
    const std::vector<float> next(sine.begin(), sine.begin() + 64);
    const TwTestAudio after = render.Render({next}, 64);
    const double predicted = 2.0 * before[0][4095] - before[0][4094];
    EXPECT_NEAR(after[0][0], predicted, 1e-6);
    EXPECT_NEAR(after[1][0], 2.0 * before[1][4095] - before[1][4094], 1e-6);
}

TEST(TwPhaserTest, AdvanceStartsTheChainsFromRest) {
    Render used(TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>, Rate);
    Render fresh(TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>, Rate);
    ASSERT_TRUE(used.IsReady() && fresh.IsReady());
    SetFixed(used, 6, 0.7);
    SetFixed(fresh, 6, 0.7);
    used.Set("feedback", 0.9);
    fresh.Set("feedback", 0.9);
    used.Render({TwTestConstant(256, 0.0f)}, 256);
    fresh.Render({TwTestConstant(256, 0.0f)}, 256);
    used.Render({TwTestSine(3000, 500.0, Rate)}, 500);
    used.GetEffect().Advance(1000);
    fresh.GetEffect().Advance(1000);
    const std::vector<float> input = TwTestSine(1000, 800.0, Rate);
    const TwTestAudio a = used.Render({input}, 500);
    const TwTestAudio b = fresh.Render({input}, 500);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_NEAR(a[0][i], b[0][i], 1e-6) << i;
    }
}

// The effect alone at 48 kHz for three channels: feedback, saturation and a fast sweep, so that
// every part of a channel's chain shows in its output.
class DirectPhaser {
public:
    DirectPhaser() {
        effect.SetChannelsAndSampleRate(3, Rate);
        effect.GetParameter(TwPhaserAudioEffectPlugin::FeedbackIndex).floating.value = 0.9;
        effect.GetParameter(TwPhaserAudioEffectPlugin::SaturationIndex).floating.value = 0.5;
        effect.GetParameter(TwPhaserAudioEffectPlugin::RateIndex).floating.value = 1.0;
        effect.OnParametersChanged();
    }
    void Process(float* const* inputs, float* const* outputs, int frames) {
        float* in[TwMaxChannelSlots] = {inputs[0], inputs[1], inputs[2]};
        float* out[TwMaxChannelSlots] = {outputs[0], outputs[1], outputs[2]};
        effect.Process(nullptr, TwAudioBlock(in, out, frames, {1, 1, 3, 8}));
    }

private:
    TwPhaserAudioEffectPlugin effect;
};

TEST(TwPhaserTest, ChannelsStayApartWhicheverNeighboursTheyAreProcessedWith) {
    constexpr int Frames = 300;
    DirectPhaser all;
    DirectPhaser withoutMiddle;
    DirectPhaser fed;
    DirectPhaser overlapping;
    for (int block = 0; block < 4; ++block) {
        std::vector<float> inputs[3];
        for (int c = 0; c < 3; ++c) {
            inputs[c] = TwTestSine(Frames, 300.0 + 500.0 * c + 100.0 * block, Rate);
        }
        // Every channel, and the same without the middle one: the outer channels are unchanged.
        std::vector<float> a[3] = {inputs[0], inputs[1], inputs[2]};
        float* aBuffers[3] = {a[0].data(), a[1].data(), a[2].data()};
        all.Process(aBuffers, aBuffers, Frames);
        std::vector<float> b[3] = {inputs[0], inputs[1], inputs[2]};
        float* bBuffers[3] = {b[0].data(), nullptr, b[2].data()};
        withoutMiddle.Process(bBuffers, bBuffers, Frames);
        EXPECT_EQ(a[0], b[0]) << block;
        EXPECT_EQ(a[2], b[2]) << block;
        EXPECT_EQ(b[1], inputs[1]) << block;
        // Channel 1 reading channel 0's buffer in place reads channel 0's output, as if the
        // channels ran one after the other.
        std::vector<float> c[3] = {inputs[0], a[0], inputs[2]};
        float* cBuffers[3] = {c[0].data(), c[1].data(), c[2].data()};
        fed.Process(cBuffers, cBuffers, Frames);
        std::vector<float> shared = inputs[0];
        std::vector<float> d1(Frames);
        std::vector<float> d2 = inputs[2];
        float* dInputs[3] = {shared.data(), shared.data(), d2.data()};
        float* dOutputs[3] = {shared.data(), d1.data(), d2.data()};
        overlapping.Process(dInputs, dOutputs, Frames);
        EXPECT_EQ(shared, a[0]) << block;
        EXPECT_EQ(d1, c[1]) << block;
        EXPECT_EQ(d2, a[2]) << block;
    }
}

} // namespace
