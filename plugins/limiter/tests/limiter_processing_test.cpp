// The limiter's processing: full scale in every mode, silence, the threshold, the disabled mode,
// the mix clamp, the harmonics generator's spectrum, the older half gain and allocation-free
// blocks.
#include "plugins/limiter/limiter_audio_effect_plugin.h"
#include "testing/allocation_counter.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Plugin = TwLimiterAudioEffectPlugin;
constexpr int Rate = 48000;

// Owns an effect that is ready to process. The setters call the effect's change handlers
// themselves, so a test can call Run right after them.
struct LimiterFixture {
    explicit LimiterFixture(int channels = 1, int rate = Rate) : channels(channels) {
        effect.SetChannelsAndSampleRate(channels, rate);
        effect.OnParametersChanged();
    }
    // For parameters with a floating value only; the mode and the harmonics group keep theirs in
    // other members and have their own setters below.
    void Set(int index, double value) {
        effect.GetParameter(index).floating.value = value;
        effect.OnParameterChanged(index);
        effect.OnParametersChanged();
    }
    void SetMode(int mode) {
        effect.GetParameter(Plugin::ModeIndex).enumeration.valueIndex = mode;
        effect.OnParameterChanged(Plugin::ModeIndex);
        effect.OnParametersChanged();
    }
    void EnableHarmonics() {
        *effect.GetParameter(Plugin::HarmonicsIndex).group.onOff = 1;
        effect.OnParametersChanged();
    }
    // In place, the same samples on every channel; answers channel 0.
    std::vector<float> Run(std::vector<float> samples) {
        // Each channel gets its own copy, so the caller's samples survive the in-place processing.
        // The pointer array limits the fixture to 8 channels.
        std::vector<std::vector<float>> buffers(channels, samples);
        float* pointers[8] = {};
        for (int c = 0; c < channels; ++c) {
            pointers[c] = buffers[c].data();
        }
        effect.Process(nullptr, TwAudioBlock(pointers, pointers, static_cast<int>(samples.size()),
                                             {1, 1, channels, 8}));
        return buffers[0];
    }

    int channels;
    Plugin effect;
};

// Whole periods of a sine: `periods` cycles in `frames` samples.
std::vector<float> Sine(double amplitude, int periods, int frames) {
    // Since the block ends on a whole period, the same block can be run twice in a row without a
    // jump at the seam. Ten periods in 4800 frames are 480 samples each, 100 Hz at the default
    // rate.
    std::vector<float> values(frames);
    for (int i = 0; i < frames; ++i) {
        values[i] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * periods * i / frames));
    }
    return values;
}

// Takes the magnitude, so negative peaks count too; an empty block gives 0.
float Peak(const std::vector<float>& values) {
    float peak = 0;
    for (float v : values) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

TEST(TwLimiterProcessingTest, FullScaleSineNeverExceedsFullScaleInAnyMode) {
    // The disabled mode is left out because it passes samples beyond full scale, as a later test
    // checks.
    for (int mode = 0; mode < Plugin::DisabledMode; ++mode) {
        for (double gainDb : {0.0, 12.0, 24.0}) {
            for (double even : {0.0, 0.5, 5.0}) {
                for (double dryWet : {1.0, 0.5}) {
                    // A fresh effect for each combination keeps ramps and state of the previous
                    // one out of the result.
                    LimiterFixture fixture;
                    fixture.SetMode(mode);
                    fixture.Set(Plugin::GainIndex, gainDb);
                    fixture.Set(Plugin::EvenHarmonicsIndex, even);
                    fixture.Set(Plugin::DryWetIndex, dryWet);
                    fixture.Run(Sine(1.0, 10, 4800)); // the ramps settle
                    const std::vector<float> out = fixture.Run(Sine(1.0, 10, 4800));
                    EXPECT_LE(Peak(out), 1.0f) << "mode " << mode << " gain " << gainDb << " even "
                                               << even << " dry/wet " << dryWet;
                }
            }
        }
    }
}

TEST(TwLimiterProcessingTest, SilenceStaysSilentWithAnyHarmonics) {
    // Unlike the full scale test this includes the disabled mode, since the harmonics can run
    // there as well.
    for (int mode = 0; mode <= Plugin::DisabledMode; ++mode) {
        LimiterFixture fixture(2);
        fixture.SetMode(mode);
        fixture.EnableHarmonics();
        for (int k = 0; k < 4; ++k) {
            // Relies on the 2nd to 5th harmonic parameters having consecutive indices; they get
            // 0.7, -0.4, 0.7 and -0.4.
            fixture.Set(Plugin::SecondIndex + k, k % 2 == 0 ? 0.7 : -0.4);
        }
        fixture.Set(Plugin::HarmonicsGainIndex, 12.0);
        for (int block = 0; block < 3; ++block) {
            for (float v : fixture.Run(std::vector<float>(512, 0.0f))) {
                ASSERT_EQ(v, 0.0f) << "mode " << mode;
            }
        }
    }
}

TEST(TwLimiterProcessingTest, ThresholdAtFullScaleIsLinearThenClips) {
    LimiterFixture fixture;
    fixture.Set(Plugin::ThresholdIndex, 1.0);
    fixture.Set(Plugin::EvenHarmonicsIndex, 0.0);
    // A short silent block lets the new settings take hold before the samples that are compared.
    fixture.Run(std::vector<float>(16, 0.0f));
    const std::vector<float> out = fixture.Run({0.1f, -0.5f, 0.99f, 1.5f, -3.0f});
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.99f);
    // Inputs of 1.5 and -3.0 end at exactly plus and minus full scale, so the clipping is
    // symmetric and does not depend on the overshoot.
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    EXPECT_FLOAT_EQ(out[4], -1.0f);
}

TEST(TwLimiterProcessingTest, DisabledPassesTheInputAndGreysOutItsControls) {
    LimiterFixture fixture;
    fixture.Set(Plugin::GainIndex, 12.0);
    fixture.SetMode(Plugin::DisabledMode);
    EXPECT_FALSE(fixture.effect.GetParameter(Plugin::ThresholdIndex).HasFlag(TwParameterEnabled));
    EXPECT_FALSE(
        fixture.effect.GetParameter(Plugin::EvenHarmonicsIndex).HasFlag(TwParameterEnabled));
    const std::vector<float> in = {0.25f, -1.75f, 3.0f};
    // Exact equality, with two samples beyond full scale: neither the 12 dB gain nor any clamp may
    // touch the input in this mode.
    EXPECT_EQ(fixture.Run(in), in);
    // The output gain still works.
    fixture.Set(Plugin::OutputGainIndex, -6.0);
    fixture.Run(std::vector<float>(64, 0.0f)); // the ramp to -6 dB
    // -6 dB is a factor of about 0.501, so 0.25 comes out near 0.125.
    EXPECT_NEAR(fixture.Run(in)[0], 0.25 * std::pow(10.0, -6.0 / 20.0), 1e-6);
    fixture.SetMode(0);
    // Leaving the disabled mode must enable the threshold again, not just the other way round.
    EXPECT_TRUE(fixture.effect.GetParameter(Plugin::ThresholdIndex).HasFlag(TwParameterEnabled));
}

TEST(TwLimiterProcessingTest, MixOrEvenHarmonicsClampTheOutput) {
    struct Case {
        double dryWet;
        double even;
        // With half dry signal an input of 4.0 contributes 2.0 from the dry side alone, so only a
        // clamp can bring the sum to 1.0. Fully wet without even harmonics, the curve gets there
        // by itself.
        bool clamped;
    } cases[] = {{1.0, 0.0, false}, {0.5, 0.0, true}, {1.0, 0.5, true}};
    for (const Case& c : cases) {
        LimiterFixture fixture;
        fixture.Set(Plugin::DryWetIndex, c.dryWet);
        fixture.Set(Plugin::EvenHarmonicsIndex, c.even);
        fixture.Run(std::vector<float>(16, 0.0f));
        const float out = fixture.Run({4.0f})[0];
        if (c.clamped) {
            EXPECT_EQ(out, 1.0f) << c.dryWet << " " << c.even;
        } else {
            EXPECT_EQ(out, 1.0f); // the curve itself stops at full scale
        }
        // Half dry passes half of an input within full scale unclamped.
        if (c.dryWet == 0.5) {
            const float small = fixture.Run({0.2f})[0];
            // Even harmonics are 0 in the half dry case, so the expected value is just 0.1 from
            // the dry side plus half the curve's value at 0.2.
            EXPECT_NEAR(small, 0.5 * 0.2 + 0.5 * fixture.effect.GetCurve().Evaluate(0.2), 1e-6);
        }
    }
}

// Amplitude of harmonic k of a block holding whole periods of the fundamental.
double HarmonicAmplitude(const std::vector<float>& values, int periods, int k) {
    // Correlates the block with a cosine and a sine at k times the fundamental. Over whole periods
    // the other harmonics sum to zero, so only harmonic k remains.
    double re = 0;
    double im = 0;
    const int n = static_cast<int>(values.size());
    for (int i = 0; i < n; ++i) {
        const double phase = 2 * std::numbers::pi * k * periods * i / n;
        re += values[i] * std::cos(phase);
        im += values[i] * std::sin(phase);
    }
    // A sine of amplitude A sums to A * n / 2 in one part and 0 in the other; the factor 2 / n
    // gives A back, and hypot makes the result independent of the phase.
    return 2.0 * std::hypot(re, im) / n;
}

TEST(TwLimiterProcessingTest, HarmonicsGeneratorGivesTheSetHarmonicLevels) {
    struct Case {
        double weights[4]; // 2nd .. 5th
    } cases[] = {{{0.5, 0.0, 0.0, 0.0}},
                 {{0.0, -0.3, 0.0, 0.0}},
                 {{0.2, 0.1, -0.4, 0.25}},
                 {{0.0, 0.0, 0.0, 1.0}}};
    constexpr int Periods = 16;
    // With 16 periods in 4096 frames a period has 256 samples, so even the 6th harmonic lies far
    // below half the sample rate.
    constexpr int Frames = 4096;
    for (const Case& c : cases) {
        LimiterFixture fixture;
        fixture.SetMode(Plugin::DisabledMode); // the sine reaches the generator unchanged
        fixture.EnableHarmonics();
        for (int k = 0; k < 4; ++k) {
            fixture.Set(Plugin::SecondIndex + k, c.weights[k]);
        }
        const std::vector<float> out = fixture.Run(Sine(1.0, Periods, Frames));
        // cos-phase Chebyshev terms give harmonic k the weight's magnitude (T_k(cos t) =
        // cos k t; a sine only shifts the phases).
        EXPECT_NEAR(HarmonicAmplitude(out, Periods, 1), 1.0, 1e-4);
        for (int k = 2; k <= 5; ++k) {
            // Harmonic 2 belongs to weight 0. An amplitude has no sign, so a weight of -0.3 is
            // measured as 0.3.
            EXPECT_NEAR(HarmonicAmplitude(out, Periods, k), std::fabs(c.weights[k - 2]), 1e-4)
                << "harmonic " << k;
        }
        // Nothing may appear above the 5th harmonic, the highest one with a weight.
        EXPECT_NEAR(HarmonicAmplitude(out, Periods, 6), 0.0, 1e-4);
    }
}

TEST(TwLimiterProcessingTest, HarmonicsWithoutWeightsOnlyScale) {
    float samples[] = {0.5f, -0.25f, 0.0f};
    // The first weight is the fundamental's, the other four are those of the 2nd to 5th harmonic.
    // With only the fundamental left, 0.5 times the gain of 2.0 gives 1.0.
    const double weights[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
    Plugin::GenerateHarmonics(samples, 3, 2.0, weights);
    EXPECT_FLOAT_EQ(samples[0], 1.0f);
    EXPECT_FLOAT_EQ(samples[1], -0.5f);
    EXPECT_FLOAT_EQ(samples[2], 0.0f);
}

TEST(TwLimiterProcessingTest, CurveGraphAndLevelLine) {
    LimiterFixture fixture;
    EXPECT_NEAR(fixture.effect.GetCurveGraphValue(1.0), 1.0, 1e-12);
    // 0.3 lies on the straight part, whose slope is the normalisation; that factor is what brings
    // the curve to 1.0 at full scale, checked above.
    EXPECT_NEAR(fixture.effect.GetCurveGraphValue(0.3),
                0.3 * fixture.effect.GetCurve().GetNormalisation(), 1e-12);
    // No container is needed here: the input level is read from the effect and not from a control.
    fixture.effect.CreateEditorContents(nullptr);
    for (int block = 0; block < 20; ++block) {
        fixture.Run(std::vector<float>(256, 0.5f));
    }
    EXPECT_NEAR(fixture.effect.GetInputLevel(), 0.5, 1e-6);
}

TEST(TwLimiterProcessingTest, OlderHalfGainIsDoubledWithinTheGainRange) {
    // 4 doubles to 8; -15 would give -30 and stops at -24, the lower end of the gain range; 0
    // stays 0.
    const std::pair<double, double> cases[] = {{4.0, 8.0}, {-15.0, -24.0}, {0.0, 0.0}};
    for (const auto& [stored, expected] : cases) {
        LimiterFixture fixture;
        TwXMLItem older("Settings");
        older.SetAttributeDouble("parametergain", stored);
        fixture.effect.LoadSettings(older);
        EXPECT_DOUBLE_EQ(fixture.effect.GetParameter(Plugin::GainIndex).floating.value, expected);
        // A current state is not converted again.
        TwXMLItem current("Settings");
        fixture.effect.StoreSettings(current);
        LimiterFixture other;
        other.effect.LoadSettings(current);
        // The 8.0 case tells the two apart: a second conversion would give 16.
        EXPECT_DOUBLE_EQ(other.effect.GetParameter(Plugin::GainIndex).floating.value, expected);
    }
}

TEST(TwLimiterProcessingTest, BlocksOfAnySizeAndRateAllocateNothingAndStayFinite) {
    // Sized for the largest block below and allocated before any counter exists.
    std::vector<float> left(8192), right(8192);
    float* pointers[2] = {left.data(), right.data()};
    for (int rate : {8000, 44100, 384000}) {
        LimiterFixture fixture(2, rate);
        fixture.EnableHarmonics();
        fixture.Set(Plugin::SecondIndex, 0.3);
        // Counting starts once the effect is set up, so its construction is left out, while the
        // parameter changes between blocks are included.
        TwHeapAllocationCounter counter;
        for (int frames : {1, 3, 256, 1000, 8192}) {
            for (int i = 0; i < frames; ++i) {
                left[i] = static_cast<float>(2.0 * std::sin(i * 0.05));
                // One NaN in the middle of the right channel of each block; for a single frame it
                // is the only sample.
                right[i] = i == frames / 2 ? NAN : 0.5f;
            }
            // Blocks of 256, 1000 and 8192 frames run with a partly dry mix, those of 1 and 3
            // frames fully wet.
            fixture.Set(Plugin::DryWetIndex, frames % 2 == 0 ? 0.7 : 1.0);
            fixture.effect.Process(nullptr, TwAudioBlock(pointers, pointers, frames, {1, 1, 2, 8}));
            for (int i = 0; i < frames; ++i) {
                // A comparison with NaN is false, so this bound also fails if the right channel's
                // NaN reaches the left one.
                ASSERT_TRUE(std::fabs(left[i]) <= 2.0f) << i;
            }
        }
        EXPECT_EQ(counter.Allocations(), 0) << rate;
    }
}

} // namespace
