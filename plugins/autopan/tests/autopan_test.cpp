// Offline renders of the auto-pan through its effect adapter: the pan law's gain table, mono
// and extra channels, and the older pan-law attribute.
#include "plugins/autopan/autopan_audio_effect_plugin.h"
#include "plugins/modulation/tests/effect_render.h"

#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double Rate = 48000.0;
using Render = TwEffectRender<TwAutopanAudioEffectPlugin>;

TEST(TwAutopanTest, GainTableAtTheExtremesAndInBetween) {
    // A sine shape held at one phase (the slowest rate, one sample), inputs L = 0.3, R = 0.5.
    // With p = |e| and t = c p + (1 - p): left t (L + p R), right t (1 - p) R for e < 0; left
    // t (1 - p) L, right t (R + p L) for e >= 0.
    const struct {
        double phase;
        double depth;
        double law;
        double left;
        double right;
    } cases[] = {
        {0.75, 1.0, 0.0, 0.5 * (0.3 + 0.5), 0.0}, // fully left, law 0 dB: the sum at half level
        {0.75, 1.0, 6.0, 0.3 + 0.5, 0.0},         // law 6 dB: the full sum
        {0.25, 1.0, 6.0, 0.0, 0.3 + 0.5},         // fully right
        {0.25, 0.5, 6.0, 0.5 * 0.3, 0.5 + 0.5 * 0.3},
        {0.25, 0.5, 0.0, 0.75 * 0.5 * 0.3, 0.75 * (0.5 + 0.5 * 0.3)},
        {0.0, 1.0, 0.0, 0.3, 0.5}, // centre
        {0.75, 0.0, 12.0, 0.3, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.depth << " " << c.law);
        Render render(TwDeliverableRow("TwAutopan"), &TwPluginInterface<TwAutopanAudioEffectPlugin>,
                      Rate);
        ASSERT_TRUE(render.IsReady());
        TwAutopanAudioEffectPlugin& effect = render.GetEffect();
        effect.GetShape().shapePosition = TwSignalGenerator::ShapeSine;
        effect.GetShape().Update();
        render.Set("rate", std::log10(0.01));
        render.Set("depth", c.depth);
        render.Set("panlaw2", c.law);
        render.Restart();
        effect.SetLFOPhase(c.phase);
        // The table's sine meets +-1 and 0 within its interpolation.
        ASSERT_NEAR(std::fabs(effect.GetShape().GetValue(c.phase)), c.phase == 0.0 ? 0.0 : 1.0,
                    1e-3);
        float left[1] = {0.3f};
        float right[1] = {0.5f};
        float* pointers[TwMaxChannelSlots] = {left, right};
        effect.Process(nullptr, TwAudioBlock(pointers, pointers, 1, {1, 1, 2, 8}));
        EXPECT_NEAR(left[0], c.left, 2e-3);
        EXPECT_NEAR(right[0], c.right, 2e-3);
    }
}

// One channel (a mono bus) gives what the left side of a stereo pair carrying it on both sides
// gives, in place too, and the LFO moves on as in stereo.
TEST(TwAutopanTest, MonoPansAsTheLeftOfAStereoPair) {
    const std::vector<float> input = TwTestSine(1000, 300.0, Rate);
    auto render = [&](int channels, bool inPlace) {
        Render render(TwDeliverableRow("TwAutopan"), &TwPluginInterface<TwAutopanAudioEffectPlugin>,
                      Rate);
        EXPECT_TRUE(render.IsReady());
        TwAutopanAudioEffectPlugin& effect = render.GetEffect();
        render.Set("depth", 1.0);
        effect.SetChannelsAndSampleRate(channels, Rate);
        TwTestAudio audio(2, input);
        TwTestAudio output(2, std::vector<float>(input.size()));
        float* inputs[TwMaxChannelSlots] = {audio[0].data(), audio[1].data()};
        float* outputs[TwMaxChannelSlots] = {output[0].data(), output[1].data()};
        if (inPlace) {
            outputs[0] = inputs[0];
            outputs[1] = inputs[1];
        }
        effect.Process(nullptr, TwAudioBlock(inputs, outputs, 1000, {1, 1, channels, 8}));
        return std::make_pair(std::vector<float>(outputs[0], outputs[0] + input.size()),
                              effect.GetLFOPhase());
    };
    const auto [stereoLeft, stereoPhase] = render(2, false);
    ASSERT_NE(stereoLeft, input);
    for (bool inPlace : {false, true}) {
        const auto [mono, phase] = render(1, inPlace);
        EXPECT_EQ(mono, stereoLeft) << inPlace;
        EXPECT_EQ(phase, stereoPhase) << inPlace;
    }
}

TEST(TwAutopanTest, ChannelsFromTwoOnPassUntouched) {
    Render render(TwDeliverableRow("TwAutopan"), &TwPluginInterface<TwAutopanAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    TwAutopanAudioEffectPlugin& effect = render.GetEffect();
    render.Set("depth", 1.0);
    effect.SetChannelsAndSampleRate(4, Rate);
    TwTestAudio input = {TwTestSine(2000, 300.0, Rate), TwTestSine(2000, 500.0, Rate),
                         TwTestSine(2000, 700.0, Rate), TwTestSine(2000, 900.0, Rate)};
    TwTestAudio output(4, std::vector<float>(2000));
    float* inputs[TwMaxChannelSlots] = {};
    float* outputs[TwMaxChannelSlots] = {};
    for (int c = 0; c < 4; ++c) {
        inputs[c] = input[c].data();
        outputs[c] = output[c].data();
    }
    effect.Process(nullptr, TwAudioBlock(inputs, outputs, 2000, {1, 1, 4, 8}));
    EXPECT_NE(output[0], input[0]);
    EXPECT_EQ(output[2], input[2]);
    EXPECT_EQ(output[3], input[3]);
}

TEST(TwAutopanTest, OlderPanLawCountsFromZero) {
    for (const char* older : {"0", "-3"}) {
        Render render(TwDeliverableRow("TwAutopan"), &TwPluginInterface<TwAutopanAudioEffectPlugin>,
                      Rate);
        ASSERT_TRUE(render.IsReady());
        TwXMLItem item(TwString("settings"));
        item.SetAttribute(TwString("parameterpanlaw"), TwString(older));
        item.SetAttribute(TwString("Shape"), TwString("11"));
        render.GetEffect().LoadSettings(item);
        EXPECT_DOUBLE_EQ(render.GetEffect().GetParameter(2).floating.value, std::atof(older) + 6.0);
        EXPECT_DOUBLE_EQ(render.GetEffect().GetShape().shapePosition, 11.0);
    }
}

} // namespace
