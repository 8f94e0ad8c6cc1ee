// Tests of the gain stage: its three gain scales, the flat and ramped block gains and the dry
// mix.
#include "dsp/gain_stage.h"

#include "dsp/tests/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Checks the gain stage against gains worked out by hand, first for the static gain calculation
// and then for whole buffers. A ramp holds a target and the position reached so far. A block with
// samples moves the gain in a straight line from the position's gain to the target's and stores
// the target as the new position, so the next block is flat. Process scales channels in place and
// Mix carries sources into destinations. The ramp is the state between calls, so the order of
// calls on one ramp matters.
struct ScaleCase {
    TwGainScale scale;
    double from, to;
    // The scale is applied but not the base factor: Squared turns 0.5 into 0.25, and Decibels
    // turns -20 into 10^(-20/20) = 0.1.
    double fromGain, toGain; // linear factors of from and to
};

class TwGainStageScaleTest : public testing::TestWithParam<ScaleCase> {};

// The line is straight in gain, not in the parameter: from -20 to 6 dB the middle of the block has
// the mean of 0.1 and about 1.995, not the gain of -7 dB.
TEST_P(TwGainStageScaleTest, RampsLinearlyInGainFromPositionToTarget) {
    const ScaleCase c = GetParam();
    constexpr double base = 0.5;
    constexpr int n = 64;
    // The target comes first and the position second, so from and to swap places here.
    TwParameterRamp value{c.to, c.from};
    double start = 0;
    double step = 0;
    ASSERT_TRUE(TwGainStage::GetGains(value, c.scale, n, start, step, base));
    EXPECT_NEAR(start, c.fromGain * base, 1e-12);
    // The step is per sample and already includes base. The target falls at index n, one past the
    // last sample: for 0.25 to 2.0 the step is (1.0 - 0.125) / 64.
    EXPECT_NEAR(start + n * step, c.toGain * base, 1e-12);
    // Compared exactly, because a position built from rounded steps could leave a small difference
    // and make the next block ramp again.
    EXPECT_EQ(value.position, c.to);

    // The next block is flat at the target's gain.
    EXPECT_FALSE(TwGainStage::GetGains(value, c.scale, n, start, step, base));
    EXPECT_NEAR(start, c.toGain * base, 1e-12);
    // The variable still holds the last ramp's step, so a flat block has to overwrite it with
    // zero.
    EXPECT_EQ(step, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, TwGainStageScaleTest,
    testing::Values(ScaleCase{TwGainScale::Linear, 0.25, 2.0, 0.25, 2.0},
                    ScaleCase{TwGainScale::Squared, 0.5, 2.0, 0.25, 4.0},
                    ScaleCase{TwGainScale::Decibels, -20.0, 6.0, 0.1, std::pow(10.0, 0.3)},
                    ScaleCase{TwGainScale::Decibels, 0.0, -6.0, 1.0, std::pow(10.0, -0.3)}));

TEST(TwGainStageTest, RampedBlockMatchesSampleBySampleGain) {
    TwGainStage stage(2);
    constexpr int n = 256;
    std::vector<float> left(n, 1.0f);
    std::vector<float> right(n, -0.5f);
    float* channels[] = {left.data(), right.data()};
    TwParameterRamp value{-6.0, -12.0};
    // -12 dB is 10^(-12/20), about 0.251, and -6 dB is about 0.501, so the block gets louder.
    const double from = std::pow(10.0, -0.6);
    const double to = std::pow(10.0, -0.3);
    {
        TwAllocationScope scope;
        stage.Process(value, TwGainScale::Decibels, channels, n, 1.0);
        EXPECT_EQ(scope.Allocations(), 0);
    }
    for (int i = 0; i < n; ++i) {
        // Sample 0 has the old gain and sample 255 is still one step short of the target.
        const double gain = from + (to - from) * i / n;
        ASSERT_NEAR(left[i], gain, 1e-5) << i;
        ASSERT_NEAR(right[i], -0.5 * gain, 1e-5) << i;
    }
    // Flat at the target afterwards.
    std::fill(left.begin(), left.end(), 1.0f);
    stage.Process(value, TwGainScale::Decibels, channels, n, 1.0);
    EXPECT_EQ(left.front(), static_cast<float>(to));
    EXPECT_EQ(left.back(), static_cast<float>(to));
}

TEST(TwGainStageTest, UnityFlatGainLeavesTheBlockUntouched) {
    TwGainStage stage(2);
    std::vector<float> block = {0.1f, -0.3f, std::nanf("1"), 1e-40f};
    const std::vector<float> original = block;
    // The stage has two channels, so the null entry is a channel without a buffer that must be
    // passed over.
    float* channels[] = {block.data(), nullptr};
    for (TwGainScale scale : {TwGainScale::Decibels, TwGainScale::Linear, TwGainScale::Squared}) {
        const double unity = scale == TwGainScale::Decibels ? 0.0 : 1.0;
        TwParameterRamp value{unity, unity};
        stage.Process(value, scale, channels, static_cast<int>(block.size()), 1.0);
        // Compared by bytes because NaN never equals itself. The subnormal 1e-40 would also show a
        // multiplication that flushes such values to zero.
        EXPECT_EQ(std::memcmp(block.data(), original.data(), block.size() * sizeof(float)), 0);
    }
}

TEST(TwGainStageTest, OnlyTheFirstChannelCountChannelsAndNoEmptyBlocks) {
    TwGainStage stage(1);
    std::vector<float> first(8, 1.0f);
    std::vector<float> second(8, 1.0f);
    float* channels[] = {first.data(), second.data()};
    TwParameterRamp value{0.5, 0.5};
    stage.Process(value, TwGainScale::Linear, channels, 8, 1.0);
    EXPECT_EQ(first[7], 0.5f);
    EXPECT_EQ(second[7], 1.0f);

    // A block of no samples changes nothing and keeps the ramp for the next block.
    TwParameterRamp moving{-6.0, 0.0};
    stage.Process(moving, TwGainScale::Decibels, channels, 0, 1.0);
    EXPECT_EQ(moving.position, 0.0);
    // Without a channel list nothing can be scaled, yet the block has 8 samples, so the ramp still
    // completes. Only the empty block above makes it wait.
    stage.Process(moving, TwGainScale::Decibels, nullptr, 8, 1.0);
    EXPECT_EQ(moving.position, -6.0);

    EXPECT_EQ(TwGainStage().GetChannelCount(), 2);
    // Counts are held between 0 and MaximumChannels instead of being refused.
    stage.SetChannelCount(1000);
    EXPECT_EQ(stage.GetChannelCount(), TwGainStage::MaximumChannels);
    stage.SetChannelCount(-1);
    EXPECT_EQ(stage.GetChannelCount(), 0);
}

struct MixCase {
    const char* name;
    double from, to; // linear gain ramp of the block
    bool add;
    // A moving ramp ends at gain 63/64, not 1: replacing gives 0.5 * 63/64 = 0.4921875, and adding
    // puts that on top of 0.25.
    double expectedFirst, expectedLast; // of source 0.5 into destination 0.25
};

TEST(TwGainStageTest, MixAddsOrReplacesAtTheRampedGain) {
    constexpr int n = 64;
    const MixCase cases[] = {
        {"still, replacing", 0.5, 0.5, false, 0.25, 0.25},
        {"still, adding", 0.5, 0.5, true, 0.5, 0.5},
        {"unity, replacing copies", 1.0, 1.0, false, 0.5, 0.5},
        {"moving, replacing", 0.0, 1.0, false, 0.0, 0.5 * (n - 1) / n},
        {"moving, adding", 0.0, 1.0, true, 0.25, 0.25 + 0.5 * (n - 1) / n},
        {"closed, replacing", 0.0, 0.0, false, 0.0, 0.0},
        {"closed, adding", 0.0, 0.0, true, 0.25, 0.25},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        TwGainStage stage(2);
        std::vector<float> source(n, 0.5f);
        std::vector<float> left(n, 0.25f);
        std::vector<float> right(n, 0.25f);
        const float* sources[] = {source.data(), source.data()};
        float* destinations[] = {left.data(), right.data()};
        TwParameterRamp value{c.to, c.from};
        {
            TwAllocationScope scope;
            stage.Mix(value, TwGainScale::Linear, sources, destinations, n, 1.0, c.add);
            EXPECT_EQ(scope.Allocations(), 0);
        }
        EXPECT_NEAR(left.front(), c.expectedFirst, 1e-6);
        EXPECT_NEAR(left.back(), c.expectedLast, 1e-6);
        // Both channels share one source and one ramp, so a difference would mean the ramp had
        // moved on between channels.
        EXPECT_EQ(left, right);
    }
}

TEST(TwGainStageTest, MixInPlaceAndWithoutASourceOrThroughAClosedGain) {
    TwGainStage stage(2);
    std::vector<float> block = {0.5f, -1.0f, 0.25f, 1.0f};
    std::vector<float> noisy = {std::nanf("1"), INFINITY, 1.0f, 1.0f};
    float* destinations[] = {block.data(), noisy.data()};
    const float* sources[] = {block.data(), noisy.data()};
    // In place at gain 2 (the square of the value).
    TwParameterRamp doubled{std::sqrt(2.0), std::sqrt(2.0)};
    // One channel only, so that the noisy buffer keeps its NaN and infinity for the closed mix
    // below.
    TwGainStage single(1);
    single.Mix(doubled, TwGainScale::Squared, sources, destinations, 4, 1.0, false);
    EXPECT_EQ(block, (std::vector<float>{1.0f, -2.0f, 0.5f, 2.0f}));
    // A closed mix never reads its source: replacing writes silence, non-finite input included.
    TwParameterRamp closed{0.0, 0.0};
    stage.Mix(closed, TwGainScale::Linear, sources, destinations, 4, 1.0, false);
    // Multiplying by the closed gain would not pass, as zero times NaN or infinity is NaN.
    EXPECT_EQ(noisy, std::vector<float>(4, 0.0f));
    // A missing source is silence.
    std::vector<float> kept = {0.5f, 0.5f, 0.5f, 0.5f};
    float* one[] = {kept.data(), nullptr};
    const float* none[] = {nullptr, nullptr};
    TwParameterRamp unity{1.0, 1.0};
    stage.Mix(unity, TwGainScale::Linear, none, one, 4, 1.0, true);
    EXPECT_EQ(kept, std::vector<float>(4, 0.5f));
    stage.Mix(unity, TwGainScale::Linear, none, one, 4, 1.0, false);
    EXPECT_EQ(kept, std::vector<float>(4, 0.0f));
}

} // namespace
