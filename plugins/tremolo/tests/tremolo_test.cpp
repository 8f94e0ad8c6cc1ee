// Offline renders of the tremolo through its effect adapter: its gain range, the inversion, the
// channel phase difference, depth ramps and the "noinvert" marker of stored settings.
#include "plugins/modulation/tests/effect_render.h"
#include "plugins/tremolo/tremolo_audio_effect_plugin.h"

#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Rate = 48000.0;
using Render = TwEffectRender<TwTremoloAudioEffectPlugin>;

// One LFO cycle (4 Hz) of a constant 1 through the tremolo with a sine shape.
TwTestAudio Gains(double depth, bool invert, double phaseDifference = 0.0) {
    // With a constant 1 as input the output is the gain itself. The default rate of 4 Hz at 48000
    // Hz makes the 12000 frames exactly one cycle.
    Render render(TwDeliverableRow("TwTremolo"), &TwPluginInterface<TwTremoloAudioEffectPlugin>,
                  Rate);
    EXPECT_TRUE(render.IsReady());
    // The plug-in starts with another shape position, so the sine has to be chosen and the table
    // rebuilt before rendering.
    render.GetEffect().GetShape().shapePosition = TwSignalGenerator::ShapeSine;
    render.GetEffect().GetShape().Update();
    render.Set("depth", depth);
    render.Set("invert", invert ? 1.0 : 0.0);
    render.Set("phasediff", phaseDifference);
    // Restarted after the parameters are set: the depth 0 case expects exactly 1.0 from the first
    // sample, which a ramp from an older depth would break.
    render.Restart();
    return render.Render({TwTestConstant(12000, 1.0f)}, 512);
}

TEST(TwTremoloTest, GainRunsBetweenOneAndOneMinusDepth) {
    for (double depth : {0.0, 0.4, 1.0}) {
        SCOPED_TRACE(depth);
        for (bool invert : {false, true}) {
            const TwTestAudio out = Gains(depth, invert);
            const auto [low, high] = std::minmax_element(out[0].begin(), out[0].end());
            // Both polarities cover the same range, since a full sine cycle takes J through 0 and
            // 1. Depth 0.4 gives gains from 0.6 to 1.
            EXPECT_NEAR(*low, 1.0 - depth, 1e-4);
            EXPECT_NEAR(*high, 1.0, 1e-4);
        }
    }
    // Depth 0 leaves the input exactly as it is.
    const TwTestAudio flat = Gains(0.0, false);
    EXPECT_TRUE(std::all_of(flat[0].begin(), flat[0].end(), [](float v) { return v == 1.0f; }));
}

TEST(TwTremoloTest, InversionSwapsTheGainAroundItsMiddle) {
    // 1 + d (J - 1) and 1 - d J always add up to 2 - d.
    const TwTestAudio plain = Gains(0.6, false);
    const TwTestAudio inverted = Gains(0.6, true);
    // At J = 0.25 the plain gain is 1 - 0.45 = 0.55 and the inverted one 1 - 0.15 = 0.85, together
    // 1.4. The step of 97 samples spreads the checks over the whole cycle.
    for (std::size_t i = 0; i < plain[0].size(); i += 97) {
        ASSERT_NEAR(plain[0][i] + inverted[0][i], 2.0 - 0.6, 1e-5) << i;
    }
}

TEST(TwTremoloTest, HalfACyclePhaseDifferenceMovesTheChannelsInOppositePhase) {
    // At depth 1 the gain is J itself, and half a sine cycle later it is 1 - J, so the two
    // channels add up to 1.
    const TwTestAudio out = Gains(1.0, false, 0.5);
    for (std::size_t i = 0; i < out[0].size(); i += 89) {
        ASSERT_NEAR(out[0][i] + out[1][i], 1.0, 1e-4) << i;
    }
    Render render(TwDeliverableRow("TwTremolo"), &TwPluginInterface<TwTremoloAudioEffectPlugin>,
                  Rate);
    render.Set("phasediff", -0.25);
    // Channel 1 lands on -0.25 and is lifted to 0.75; channel 2 then gets 0.75 - 0.25 = 0.5
    // without a lift.
    EXPECT_DOUBLE_EQ(render.GetEffect().GetChannelOffset(1), 0.75);
    EXPECT_DOUBLE_EQ(render.GetEffect().GetChannelOffset(2), 0.5);
}

TEST(TwTremoloTest, DepthChangeRampsAcrossTheBlockOnEveryChannel) {
    Render render(TwDeliverableRow("TwTremolo"), &TwPluginInterface<TwTremoloAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    render.Set("depth", 0.0);
    // The rate is stored as a base-ten logarithm, here -2 for 0.01 Hz. A block of 32 frames then
    // covers under a hundred-thousandth of a cycle, so the gain can move only through the depth.
    render.Set("rate", std::log10(0.01));
    render.Restart();
    // Settles the effect at depth 0. The next change is made without a restart, so the following
    // block has to ramp.
    render.Render({TwTestConstant(32, 1.0f)}, 32);
    // The shape near phase 0 gives J near 1/2 for a sine; the gain glides from 1 towards 0.5.
    render.Set("depth", 1.0);
    const TwTestAudio out = render.Render({TwTestConstant(32, 1.0f)}, 32);
    for (int c = 0; c < 2; ++c) {
        // The ramp starts at the old depth 0, where the gain is 1 whatever the shape gives.
        EXPECT_FLOAT_EQ(out[c][0], 1.0f);
        for (int i = 1; i < 32; ++i) {
            EXPECT_LT(out[c][i], out[c][i - 1]) << c << " " << i;
        }
    }
}

TEST(TwTremoloTest, SettingsWithoutTheMarkerTurnInversionOn) {
    const struct {
        bool marker;
        const char* stored;
        bool invert;
    } cases[] = {{false, "0", true}, {false, "1", true}, {true, "0", false}, {true, "1", true}};
    // Without the marker the stored switch value is ignored and inversion ends up on; with it, "0"
    // and "1" are taken as stored.
    for (const auto& c : cases) {
        Render render(TwDeliverableRow("TwTremolo"), &TwPluginInterface<TwTremoloAudioEffectPlugin>,
                      Rate);
        ASSERT_TRUE(render.IsReady());
        TwXMLItem item(TwString("settings"));
        item.SetAttribute(TwString("parameterinvert"), TwString(c.stored));
        if (c.marker) {
            item.SetAttribute(TwString("noinvert"), TwString("1"));
        }
        render.GetEffect().LoadSettings(item);
        // Index 3 is InvertIndex.
        EXPECT_EQ(render.GetEffect().GetParameter(3).switchValues.value != 0, c.invert)
            << c.marker << " " << c.stored;
    }
    // Every store writes the marker.
    Render render(TwDeliverableRow("TwTremolo"), &TwPluginInterface<TwTremoloAudioEffectPlugin>,
                  Rate);
    TwXMLItem item(TwString("settings"));
    render.GetEffect().StoreSettings(item);
    EXPECT_EQ(item.GetAttribute(TwString("noinvert")), TwString("1"));
}

} // namespace
