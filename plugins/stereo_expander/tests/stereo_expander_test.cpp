// The stereo expander driven directly: pass-through cases, the swap and mid points of Depth, the
// kept mono sum, the band filter switch, the one-sample delay and the older resonance setting.
#include "plugins/stereo_expander/stereo_expander_audio_effect_plugin.h"

#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Expander = TwStereoExpanderAudioEffectPlugin;
constexpr double Rate = 48000.0;

// in and out keep the latest RunNoise block per channel, so a test compares them by index. Three
// slots limit count to 3.
struct Fixture {
    Expander expander;
    std::vector<float> in[3];
    std::vector<float> out[3];
    int count;

    // The channels and rate come first because the recompute does nothing without a sample rate;
    // after both calls the filter switch and the delay length are valid for the defaults.
    explicit Fixture(int count = 2) : count(count) {
        expander.SetChannelsAndSampleRate(count, Rate);
        expander.OnParametersChanged();
    }
    // Writes the stored value straight into the table, so the recompute has to be called by hand;
    // otherwise the filter switch and the delay length would stay as they were.
    void Set(int index, double value) {
        expander.GetParameter(index).floating.value = value;
        expander.OnParametersChanged();
    }
    // Noise (fixed seed) in every channel, processed into separate outputs.
    void RunNoise(int frames, unsigned seed = 1) {
        // Slots past count stay null; the 8 is also passed in the block layout.
        float* inputs[8] = {};
        float* outputs[8] = {};
        for (int c = 0; c < count; ++c) {
            in[c].resize(frames);
            out[c].assign(frames, 0.0f);
            for (float& v : in[c]) {
                // The unsigned product wraps modulo 2^32. The seed runs on from one channel to the
                // next, so left and right differ; equal channels would have no side difference to
                // widen.
                seed = seed * 1664525u + 1013904223u;
                // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^23 and
                // taking off 1 gives [-1, 1): 12582912 becomes 1.5 - 1 = 0.5.
                v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            }
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
        expander.Process(nullptr,
                         TwAudioBlock(inputs, outputs, frames, TwAudioBlockLayout{1, 1, count, 8}));
    }
};

TEST(TwStereoExpanderTest, NonStereoPassesUnchanged) {
    for (int count : {1, 3}) {
        Fixture f(count);
        // Full depth, so that widening applied by mistake would show in the exact comparison.
        f.Set(Expander::DepthIndex, 1.0);
        f.RunNoise(64);
        for (int c = 0; c < count; ++c) {
            EXPECT_EQ(f.out[c], f.in[c]);
        }
    }
}

TEST(TwStereoExpanderTest, DepthPointsWithTheBandFilterOff) {
    struct Case {
        double depth;
        double leftFromLeft; // out L = a L + (1 - a) R
    };
    // Here a = 1 + depth: -1 swaps the channels, -0.5 gives both the mid signal and 0.5 widens.
    // With a = 1.5, L = 1 and R = 0 the outputs are 1.5 and -0.5, whose sum is still 1.
    for (const Case& test : {Case{0.0, 1.0}, Case{-1.0, 0.0}, Case{-0.5, 0.5}, Case{0.5, 1.5}}) {
        SCOPED_TRACE(test.depth);
        Fixture f;
        f.Set(Expander::DepthIndex, test.depth);
        ASSERT_FALSE(f.expander.IsBandFilterOn());
        f.RunNoise(256);
        for (int i = 0; i < 256; ++i) {
            const double a = test.leftFromLeft;
            EXPECT_NEAR(f.out[0][i], a * f.in[0][i] + (1.0 - a) * f.in[1][i], 1e-6);
            EXPECT_NEAR(f.out[1][i], a * f.in[1][i] + (1.0 - a) * f.in[0][i], 1e-6);
        }
    }
}

TEST(TwStereoExpanderTest, KeepsTheMonoSumInEverySetting) {
    struct Case {
        double depth, highPass, lowPass, resonance, delay, delayDepth;
    };
    // The band edges are base-ten logarithms of Hz (4.3 is about 20 kHz) and the delay is in
    // seconds, up to MaximumDelay.
    const Case cases[] = {
        {1.0, 2.0, 4.0, 0.0, 0.002, 0.0},  {-1.0, 3.0, 3.5, 1.0, 0.0, 1.0},
        {0.7, 1.5, 4.3, 0.5, 0.01, 0.5},   {0.3, 2.0, 4.0, 0.9, 0.005, 1.0},
        {-0.2, 4.3, 1.3, 0.3, 0.001, 0.8}, // edges crossed and above Nyquist at 8 kHz too
    };
    for (double rate : {8000.0, 48000.0, 384000.0}) {
        for (const Case& test : cases) {
            Fixture f;
            // Replaces the fixture's 48 kHz before the parameters are set, so each recompute below
            // works with the tested rate.
            f.expander.SetChannelsAndSampleRate(2, rate);
            f.Set(Expander::DepthIndex, test.depth);
            f.Set(Expander::HighPassIndex, test.highPass);
            f.Set(Expander::LowPassIndex, test.lowPass);
            f.Set(Expander::ResonanceIndex, test.resonance);
            f.Set(Expander::DelayIndex, test.delay);
            f.Set(Expander::DelayDepthIndex, test.delayDepth);
            // Filter and delay state carry over between blocks. The 8000 frames outlast the
            // longest delay, 0.01 s x 384000 = 3840 samples.
            for (int block = 0; block < 8; ++block) {
                f.RunNoise(1000, block + 1);
                for (int i = 0; i < 1000; ++i) {
                    ASSERT_NEAR(f.out[0][i] + f.out[1][i], f.in[0][i] + f.in[1][i], 1e-5);
                    // The sum can stay right while a side term grows with opposite signs in the
                    // two channels, so the level is bounded separately.
                    ASSERT_LT(std::fabs(f.out[0][i]), 64.0f);
                }
            }
        }
    }
}

TEST(TwStereoExpanderTest, BandFilterIsOffOnlyAtTheDefaultPair) {
    Fixture f;
    EXPECT_FALSE(f.expander.IsBandFilterOn());
    // 2.0 and 4.0 stand for 100 Hz and 10000 Hz, the default pair; 2.5 is about 316 Hz. Moving one
    // edge is enough to switch the filter on, and returning to the exact default switches it off.
    f.Set(Expander::HighPassIndex, 2.5);
    EXPECT_TRUE(f.expander.IsBandFilterOn());
    f.Set(Expander::HighPassIndex, 2.0);
    EXPECT_FALSE(f.expander.IsBandFilterOn());
    f.Set(Expander::LowPassIndex, 3.9);
    EXPECT_TRUE(f.expander.IsBandFilterOn());
    f.Set(Expander::LowPassIndex, 4.0);
    EXPECT_FALSE(f.expander.IsBandFilterOn());
}

TEST(TwStereoExpanderTest, DelayZeroStillDelaysOneSample) {
    Fixture f;
    f.Set(Expander::DepthIndex, 0.0);
    f.Set(Expander::DelayIndex, 0.0);
    f.Set(Expander::DelayDepthIndex, 1.0);
    EXPECT_EQ(f.expander.GetDelayLength(), 1);
    // Nothing has been processed yet, so the delay lines are empty; after the noise they still
    // hold the last frame.
    EXPECT_TRUE(f.expander.IsOutputSilent());
    f.RunNoise(64);
    // Starts at 1 because the first frame has no predecessor in the block. Depth 0 leaves only the
    // delayed difference to be added.
    for (int i = 1; i < 64; ++i) {
        const double dd = f.in[0][i - 1] - f.in[1][i - 1];
        EXPECT_NEAR(f.out[0][i], f.in[0][i] + dd, 1e-6);
    }
    EXPECT_FALSE(f.expander.IsOutputSilent());
    EXPECT_EQ(f.expander.GetTailSize(), 2048);
}

TEST(TwStereoExpanderTest, OlderResonanceLoadsInverted) {
    // No channels or rate are set: the conversion 1 - 0.3 = 0.7 works on the stored value alone.
    Expander expander;
    TwXMLItem item("settings");
    item.SetAttribute("parameterresonance", "0.3");
    expander.LoadSettings(item);
    EXPECT_NEAR(expander.GetParameter(Expander::ResonanceIndex).floating.value, 0.7, 1e-9);
}

} // namespace
