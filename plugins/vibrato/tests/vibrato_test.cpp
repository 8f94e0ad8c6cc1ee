// Offline renders of the vibrato through its effect adapter: the swept delay at full depth,
// the latency against the real delay, the tremolo and the integrated shape.
#include "plugins/modulation/tests/effect_render.h"
#include "plugins/vibrato/vibrato_audio_effect_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Render = TwEffectRender<TwVibratoAudioEffectPlugin>;

// A ramp 0, 1, 2, ... : a cubic read of a straight line is exact, so n - output[n] is the delay
// the line applied at sample n.
std::vector<float> Ramp(int frames) {
    std::vector<float> samples(frames);
    for (int i = 0; i < frames; ++i) {
        samples[i] = static_cast<float>(i);
    }
    return samples;
}

std::vector<double> Delays(const std::vector<float>& output, int from) {
    std::vector<double> delays;
    for (int i = from; i < static_cast<int>(output.size()); ++i) {
        delays.push_back(i - static_cast<double>(output[i]));
    }
    return delays;
}

TEST(TwVibratoTest, FullDepthSweepsTwentyToFourHundredTwentySamplesAt44100) {
    Render render(TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>,
                  44100.0);
    ASSERT_TRUE(render.IsReady());
    render.GetEffect().GetShape().shapePosition = TwSignalGenerator::ShapeSine;
    render.GetEffect().GetShape().Update();
    render.Set("depth", 1.0);
    render.Restart();
    EXPECT_EQ(render.GetEffect().GetMaximumRange(), 200);
    EXPECT_DOUBLE_EQ(render.GetEffect().GetRange(), 200.0);
    // Two cycles at 4 Hz; the line is full after 439 samples.
    const TwTestAudio out = render.Render({Ramp(22050)}, 512);
    const std::vector<double> delays = Delays(out[0], 1000);
    const auto [low, high] = std::minmax_element(delays.begin(), delays.end());
    EXPECT_NEAR(*low, 20.0, 0.05);
    EXPECT_NEAR(*high, 420.0, 0.05);
    // The delay at the centre of the sweep is what the host is told.
    double mean = 0.0;
    for (int i = 0; i < 11025; ++i) {
        mean += delays[i];
    }
    EXPECT_NEAR(mean / 11025, render.GetEffect().GetLatency(), 0.5);
    EXPECT_EQ(render.GetEffect().GetLatency(), 220);
    EXPECT_EQ(render.GetEffect().GetTailSize(), 2 * 200 + 39);
}

TEST(TwVibratoTest, ZeroDepthStillSweepsOneSample) {
    Render render(TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>,
                  44100.0);
    ASSERT_TRUE(render.IsReady());
    render.Set("depth", 0.0);
    render.Restart();
    const TwTestAudio out = render.Render({Ramp(12000)}, 256);
    const std::vector<double> delays = Delays(out[0], 1000);
    const auto [low, high] = std::minmax_element(delays.begin(), delays.end());
    EXPECT_NEAR(*low, 20.0, 0.05);
    EXPECT_NEAR(*high, 22.0, 0.05);
}

TEST(TwVibratoTest, LatencyHoldsWhileDepthMovesAndFollowsAtTheNextPreparation) {
    Render render(TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>,
                  44100.0);
    ASSERT_TRUE(render.IsReady());
    // Default depth 0.4: r = 80.
    EXPECT_EQ(render.GetEffect().GetLatency(), 100);
    for (double depth : {0.0, 1.0, 0.7}) {
        render.Set("depth", depth);
        render.Render({TwTestConstant(4096, 0.0f)}, 512);
        EXPECT_EQ(render.GetEffect().GetLatency(), 100) << depth;
    }
    render.Restart();
    EXPECT_EQ(render.GetEffect().GetLatency(), 20 + 140);
    // The sinc read keeps the same kernel margin and so the same delay.
    render.GetPlugin().GetEffectHostData().sinc = true;
    render.Restart();
    EXPECT_EQ(render.GetEffect().GetLatency(), 20 + 140);
}

TEST(TwVibratoTest, TremoloGainFallsToZeroWhereTheShapeIsAtItsLowest) {
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert);
        Render render(TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>,
                      48000.0);
        ASSERT_TRUE(render.IsReady());
        render.GetEffect().GetShape().shapePosition = TwSignalGenerator::ShapeSine;
        render.GetEffect().GetShape().Update();
        render.Set("tremolodepth", 1.0);
        render.Set("tremoloinvert", invert ? 1.0 : 0.0);
        render.Restart();
        const TwTestAudio out = render.Render({TwTestConstant(24000, 1.0f)}, 512);
        const auto [low, high] = std::minmax_element(out[0].begin() + 1000, out[0].end());
        EXPECT_NEAR(*low, 0.0, 1e-3);
        EXPECT_NEAR(*high, 1.0, 1e-3);
        // The gain is lowest where the shape (read one sample after the delay's phase) is at -1
        // without inversion and at +1 with it.
        const int at = static_cast<int>(low - out[0].begin());
        const double phase = at * 4.0 / 48000.0;
        const double shape = render.GetEffect().GetShape().GetValue(phase);
        EXPECT_NEAR(shape, invert ? 1.0 : -1.0, 0.01);
    }
}

TEST(TwVibratoTest, RealisticShapesReadThePeriodicIntegralOfTheShape) {
    const struct {
        double position;
        const char* name;
    } shapes[] = {{TwSignalGenerator::ShapeSine, "sine"},
                  {TwSignalGenerator::ShapeRectangle, "rectangle"},
                  {TwSignalGenerator::ShapeTriangle, "triangle"}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        Render render(TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>,
                      48000.0);
        ASSERT_TRUE(render.IsReady());
        render.GetEffect().GetShape().shapePosition = s.position;
        render.GetEffect().GetShape().Update();
        render.Set("ClassicMode", 1.0);
        ASSERT_TRUE(render.GetEffect().IsReadingIntegratedShape());
        const float* table = render.GetEffect().GetIntegratedShape().GetPoints();
        const auto [low, high] = std::minmax_element(table, table + TwLFOTable::PointCount);
        EXPECT_NEAR(*low, -1.0, 1e-3);
        EXPECT_LE(*high, 1.0 + 1e-6);
        EXPECT_NEAR(table[TwLFOTable::PointCount - 1], table[0], 0.01) << "no step at the seam";
        EXPECT_EQ(table[TwLFOTable::PointCount], table[0]);
    }
    // A sine integrates to a cosine: its table starts at the lowest point.
    Render render(TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>,
                  48000.0);
    render.GetEffect().GetShape().shapePosition = TwSignalGenerator::ShapeSine;
    render.GetEffect().GetShape().Update();
    render.Set("ClassicMode", 1.0);
    const TwLFOTable& integral = render.GetEffect().GetIntegratedShape();
    const double first = render.GetEffect().GetShape().GetValue(0.25);
    EXPECT_NEAR(integral.Read(0.5), first > 0 ? 1.0 : -1.0, 0.01);
}

} // namespace
