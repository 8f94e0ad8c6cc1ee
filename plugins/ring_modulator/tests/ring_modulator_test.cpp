// Offline renders of the ring modulator through its effect adapter: sidebands of a sine
// carrier, series and compound modes, the per-channel phase and the older shape attributes.
#include "plugins/modulation/tests/effect_render.h"
#include "plugins/ring_modulator/ring_modulator_audio_effect_plugin.h"

#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Renders known signals through the effect and compares the output with values worked out from the
// shapes or from trigonometry. The cases rely on the constructor's defaults: first oscillator on
// at 1000 Hz and full depth, second one off. Constant inputs expose the modulator directly,
// because the output is then the modulator itself. The settings case calls StoreSettings and
// LoadSettings on the effect without rendering.
constexpr double Rate = 48000.0;
using Render = TwEffectRender<TwRingModulatorAudioEffectPlugin>;
using Effect = TwRingModulatorAudioEffectPlugin;

TEST(TwRingModulatorTest, ThousandTimesThousandGivesZeroAndTwoThousandHertz) {
    Render render(TwDeliverableRow("TwRingModulator"),
                  &TwPluginInterface<TwRingModulatorAudioEffectPlugin>, Rate);
    ASSERT_TRUE(render.IsReady());
    // The measurements skip the first 4800 frames and span the next 4800, which hold exactly 100
    // cycles of 1 kHz and 200 of 2 kHz.
    const TwTestAudio out = render.Render({TwTestSine(9600, 1000.0, Rate)}, 512);
    // sin(a) sin(b) = (cos(a - b) - cos(a + b)) / 2: half the product at 0 Hz and at 2 kHz.
    EXPECT_NEAR(TwTestToneAmplitude(out[0], 4800, 4800, 2000.0, Rate), 0.25, 0.01);
    // At full depth the dry share 1 - b is 0, so the input tone itself must vanish.
    EXPECT_LT(TwTestToneAmplitude(out[0], 4800, 4800, 1000.0, Rate), 0.005);
    double mean = 0.0;
    for (int i = 4800; i < 9600; ++i) {
        mean += out[0][i];
    }
    // Over whole cycles the 2 kHz part averages out and leaves the 0 Hz part. Its sign depends on
    // the phase between tone and oscillator, hence the absolute value.
    EXPECT_GT(std::fabs(mean / 4800), 0.01) << "a constant part remains";
}

TEST(TwRingModulatorTest, DisabledOrZeroDepthLeavesTheInput) {
    const std::vector<float> input = TwTestSine(2000, 440.0, Rate);
    {
        Render render(TwDeliverableRow("TwRingModulator"),
                      &TwPluginInterface<TwRingModulatorAudioEffectPlugin>, Rate);
        render.Set("enable0", 0.0);
        const TwTestAudio out = render.Render({input}, 256);
        for (std::size_t i = 0; i < input.size(); ++i) {
            // Far tighter than the zero-depth case below, because with no oscillator enabled
            // Process only copies the input.
            ASSERT_NEAR(out[0][i], input[i], 1e-12);
        }
        // Shows that the recompute disabled the depth record along with its oscillator.
        EXPECT_FALSE(render.GetEffect()
                         .GetParameter(Effect::RecordIndex(0, Effect::DepthOffset))
                         .HasFlag(TwParameterEnabled));
    }
    {
        Render render(TwDeliverableRow("TwRingModulator"),
                      &TwPluginInterface<TwRingModulatorAudioEffectPlugin>, Rate);
        render.Set("depth0", 0.0);
        // Lets the depth ramp start at 0. Otherwise it would glide down from its initial 1.0 and
        // the first block would still be modulated.
        render.Restart();
        const TwTestAudio out = render.Render({input}, 256);
        for (std::size_t i = 0; i < input.size(); ++i) {
            // Here the oscillator loop does run, so the denormal guard and the rounding to float
            // need some tolerance.
            ASSERT_NEAR(out[0][i], input[i], 1e-7);
        }
    }
}

TEST(TwRingModulatorTest, SeriesAndCompoundModes) {
    // A constant input shows the modulator itself: the product of both shapes in series, their
    // sum in compound mode (which needs both oscillators).
    const struct {
        bool modulate;
        bool second;
    } cases[] = {{false, true}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modulate << " " << c.second);
        Render render(TwDeliverableRow("TwRingModulator"),
                      &TwPluginInterface<TwRingModulatorAudioEffectPlugin>, Rate);
        render.Set("modulate", c.modulate ? 1.0 : 0.0);
        render.Set("enable1", c.second ? 1.0 : 0.0);
        // The record takes log10 of hertz. At 250 Hz a cycle lasts 192 samples, so 480 frames
        // cover 2.5 cycles of this oscillator and 10 of the first.
        render.Set("frequency1", std::log10(250.0));
        const TwTestAudio out = render.Render({TwTestConstant(480, 1.0f)}, 480);
        const TwSignalGenerator& g1 = render.GetEffect().GetShape(0);
        const TwSignalGenerator& g2 = render.GetEffect().GetShape(1);
        // 7 shares no factor with the 48-sample cycle of the first oscillator, so the checks land
        // on changing points of its shape.
        for (int i = 0; i < 480; i += 7) {
            const double a1 = i * 1000.0 / Rate;
            const double a2 = i * 250.0 / Rate;
            // Both depths are 1, so their mean is 1 and no dry part enters. The case with modulate
            // set but the second oscillator off expects the first shape alone.
            const double expected = !c.second    ? g1.GetValue(a1)
                                    : c.modulate ? g1.GetValue(a1) + g2.GetValue(a2)
                                                 : g1.GetValue(a1) * g2.GetValue(a2);
            ASSERT_NEAR(out[0][i], expected, 1e-5) << i;
        }
    }
}

TEST(TwRingModulatorTest, PhaseShiftsTheSecondChannelsOscillator) {
    Render render(TwDeliverableRow("TwRingModulator"),
                  &TwPluginInterface<TwRingModulatorAudioEffectPlugin>, Rate);
    render.Set("phase0", 0.25);
    const TwTestAudio out = render.Render({TwTestConstant(480, 1.0f)}, 480);
    const TwSignalGenerator& g1 = render.GetEffect().GetShape(0);
    for (int i = 0; i < 480; i += 11) {
        // A quarter cycle at 1000 Hz is 12 samples, so the second channel runs 12 samples ahead of
        // the first.
        ASSERT_NEAR(out[1][i], g1.GetValue(i * 1000.0 / Rate + 0.25), 1e-5) << i;
    }
}

TEST(TwRingModulatorTest, ShapesAreStoredPerOscillatorAndOlderAttributesLoad) {
    Render render(TwDeliverableRow("TwRingModulator"),
                  &TwPluginInterface<TwRingModulatorAudioEffectPlugin>, Rate);
    ASSERT_TRUE(render.IsReady());
    render.GetEffect().GetShape(1).shapePosition = TwSignalGenerator::ShapeTriangle;
    // The position was written directly, so the generator has to be updated by hand.
    render.GetEffect().GetShape(1).Update();
    TwXMLItem stored(TwString("settings"));
    render.GetEffect().StoreSettings(stored);
    EXPECT_NE(stored.FindSubItem(TwString("Shape0")), nullptr);
    EXPECT_NE(stored.FindSubItem(TwString("Shape1")), nullptr);

    Render other(TwDeliverableRow("TwRingModulator"),
                 &TwPluginInterface<TwRingModulatorAudioEffectPlugin>, Rate);
    // A separate instance, so the triangle can only have come from the stored item.
    other.GetEffect().LoadSettings(stored);
    EXPECT_DOUBLE_EQ(other.GetEffect().GetShape(1).shapePosition, TwSignalGenerator::ShapeTriangle);

    TwXMLItem older(TwString("settings"));
    older.SetAttribute(TwString("Shape0"), TwString("3"));
    // A value the load has to clear: the older form carries just a shape position, and the
    // envelope depth is expected back at 0.
    other.GetEffect().GetShape(0).envelopeDepth = 0.5;
    other.GetEffect().LoadSettings(older);
    EXPECT_DOUBLE_EQ(other.GetEffect().GetShape(0).shapePosition, 3.0);
    EXPECT_DOUBLE_EQ(other.GetEffect().GetShape(0).envelopeDepth, 0.0);
    // The older item holds nothing for Shape1, so that generator keeps the triangle from the
    // previous load.
    EXPECT_DOUBLE_EQ(other.GetEffect().GetShape(1).shapePosition, TwSignalGenerator::ShapeTriangle);
}

} // namespace
