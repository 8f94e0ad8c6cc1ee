// The wave shaper driven directly: the identity shape in every mode, odd symmetry, the shape in
// the stored settings, and the gain ramp.
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"

#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Shaper = TwWaveShaperAudioEffectPlugin;

// Runs a one-channel shaper on the caller's samples and keeps each block's output in samples.
// Dry/wet goes from its default of 0.5 to 1.0 only after the ramp has been set to 0.5, so the
// first Run still mixes in dry signal. Tests that compare levels therefore run a throwaway block
// first.
struct Fixture {
    Shaper shaper;
    std::vector<float> samples;

    Fixture() {
        shaper.SetChannelsAndSampleRate(1, 48000.0);
        Set(Shaper::DryWetIndex, 1.0);
    }
    void Set(int index, double value) {
        TwParameterDescription& record = shaper.GetParameter(index);
        if (record.type == TwParameterTypeEnumeration) {
            record.enumeration.valueIndex = static_cast<int>(value);
        } else {
            record.floating.value = value;
        }
        // Refreshes the steady gain factors. Without it a changed gain would ramp to its new value
        // for one block and then drop back to the old factor.
        shaper.OnParametersChanged();
    }
    void Run(std::vector<float> input) {
        samples = std::move(input);
        // The same slots serve as input and output, so the block is processed in place and
        // overwrites samples.
        float* slots[8] = {samples.data()};
        shaper.Process(nullptr, TwAudioBlock(slots, slots, static_cast<int>(samples.size()),
                                             TwAudioBlockLayout{1, 1, 1, 8}));
    }
};

// Evenly spaced values from -1 to 1 inclusive; n must be at least 2, since n - 1 is the divisor.
// Ramp(201) steps by 0.01.
std::vector<float> Ramp(int n) {
    std::vector<float> values(n);
    for (int i = 0; i < n; ++i) {
        values[i] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n - 1);
    }
    return values;
}

// A bent curve: (0, 0), (0.5, 0.8), (1, 1).
TwEnvelope BentShape() {
    TwEnvelope shape;
    shape.AddEndPoints(0.0, 1.0);
    shape.InsertPoint(TwEnvelopePoint(0.5, 0.8));
    return shape;
}

TEST(TwWaveShaperTest, IdentityShapePassesAudioInEveryMode) {
    for (int mode = 0; mode < Shaper::ModeCount; ++mode) {
        SCOPED_TRACE(mode);
        Fixture f;
        f.Set(Shaper::ModeIndex, mode);
        f.Run({0.0f}); // the dry/wet ramp to 100 % ends here
        // 201 samples make 50 rounds of four plus one left over, so both loops of the identity
        // path are checked.
        const std::vector<float> input = Ramp(201);
        f.Run(input);
        for (std::size_t i = 0; i < input.size(); ++i) {
            EXPECT_NEAR(f.samples[i], input[i], 1e-5) << i;
        }
    }
}

TEST(TwWaveShaperTest, IdentityHoldsMagnitudesAboveOneAtOne) {
    for (int mode = 0; mode < Shaper::ModeCount; ++mode) {
        SCOPED_TRACE(mode);
        Fixture f;
        f.Set(Shaper::ModeIndex, mode);
        f.Run({0.0f});
        // Fully wet, the dry share is zero; otherwise the unclipped 40 would leak into the output.
        // The fifth sample goes through the remainder loop.
        f.Run({1.5f, -2.0f, 0.25f, -1.0f, 40.0f});
        const float expected[] = {1.0f, -1.0f, 0.25f, -1.0f, 1.0f};
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(f.samples[i], expected[i], 1e-6) << i;
        }
    }
}

// The audio path reads a curve from its table: against the curve evaluated sample by sample,
// over magnitudes from below the table to above it, in every mode.
TEST(TwWaveShaperTest, CurveFromTheTableFollowsTheShape) {
    Fixture f;
    TwEnvelope shape;
    shape.AddEndPoints(0.1, 1.0);
    shape.InsertPoint(TwEnvelopePoint(0.3, 0.5));
    f.shaper.SetShape(shape);
    std::vector<float> input;
    // The table spans 2^-20 (about 9.5e-7) up to 32, so both ends of this sweep are computed
    // directly.
    for (double a = 1e-7; a < 50.0; a *= 1.01) {
        input.push_back(static_cast<float>(a));
        input.push_back(static_cast<float>(-a));
    }
    for (int mode = 0; mode < Shaper::ModeCount; ++mode) {
        SCOPED_TRACE(mode);
        f.Set(Shaper::ModeIndex, mode);
        f.Run({0.0f});
        f.Run(input);
        double worst = 0.0;
        for (std::size_t i = 0; i < input.size(); ++i) {
            const double a = std::fabs(input[i]);
            // Shape evaluates the curve without the table and expects a magnitude, so the sign is
            // put back here.
            const double exact = std::copysign(f.shaper.Shape(mode, a), input[i]);
            worst = std::max(worst, std::fabs(f.samples[i] - exact));
        }
        EXPECT_LT(worst, 1e-4);
    }
}

TEST(TwWaveShaperTest, NegativeSamplesMirrorPositiveOnes) {
    Fixture f;
    f.shaper.SetShape(BentShape());
    for (int mode = 0; mode < Shaper::ModeCount; ++mode) {
        f.Set(Shaper::ModeIndex, mode);
        f.Run({0.3f, -0.3f, 0.7f, -0.7f});
        // The first pass may still be ramping dry/wet, which would give neighbouring samples
        // different mixes and break the mirror; only this second pass is compared.
        f.Run({0.3f, -0.3f, 0.7f, -0.7f});
        EXPECT_FLOAT_EQ(f.samples[1], -f.samples[0]);
        EXPECT_FLOAT_EQ(f.samples[3], -f.samples[2]);
        EXPECT_GT(f.samples[0], 0.3f); // the bend raises small magnitudes
    }
    EXPECT_NEAR(f.shaper.Shape(Shaper::Linear, 0.5), 0.8, 1e-9);
    EXPECT_EQ(f.shaper.Shape(Shaper::Squared, std::nan("")), 0.0);
    // exp2 overflows to infinity here, which is held at 1e300 before the curve is read, so the
    // logarithm stays finite.
    EXPECT_TRUE(std::isfinite(f.shaper.Shape(Shaper::Logarithmic, 1e308)));
}

TEST(TwWaveShaperTest, ShapeGoesThroughTheStoredSettings) {
    Shaper source;
    source.SetShape(BentShape());
    source.GetParameter(Shaper::ModeIndex).enumeration.valueIndex = Shaper::Cubic;
    TwXMLItem item("settings");
    source.StoreSettings(item);
    ASSERT_NE(item.FindSubItem("graph"), nullptr);

    Shaper loaded;
    loaded.LoadSettings(item);
    EXPECT_EQ(loaded.GetShape().GetPointCount(), 3);
    EXPECT_EQ(loaded.GetParameter(Shaper::ModeIndex).enumeration.valueIndex, Shaper::Cubic);

    // Fewer than two points: the identity shape.
    TwXMLItem sparse("settings");
    sparse.AddSubItem("graph");
    // Loading over the bent shape also shows that its three points are dropped, not kept.
    loaded.LoadSettings(sparse);
    const TwEnvelope identity = loaded.GetShape();
    ASSERT_EQ(identity.GetPointCount(), 2);
    EXPECT_EQ(identity.GetPoint(0)->y, 0.0);
    EXPECT_EQ(identity.GetPoint(1)->y, 1.0);
}

TEST(TwWaveShaperTest, MovedInputGainRampsAcrossTheNextBlock) {
    Fixture f;
    f.Run({0.0f});
    // About 6.02 dB, a factor of 2; 0.25 then reaches only 0.5, below the identity's limit of 1.
    f.Set(Shaper::GainIndex, 20.0 * std::log10(2.0));
    f.Run(std::vector<float>(5, 0.25f));
    // The factor runs from 1 towards 2 in five equal steps, starting at the old one.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(f.samples[i], 0.25 * (1.0 + 0.2 * i), 1e-5) << i;
    }
    // The ramp's last sample had factor 1.8; the full 2 arrives with this block, which runs at the
    // steady factor.
    f.Run(std::vector<float>(2, 0.25f));
    EXPECT_NEAR(f.samples[1], 0.5, 1e-5);
}

} // namespace
