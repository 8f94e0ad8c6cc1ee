// The compressor's processing: detector time constants, linked and unlinked channels, the plain
// gain, the side-chain, silence, non-finite input, meters and allocation-free blocks.
#include "plugins/compressor/tests/compressor_fixture.h"
#include "testing/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using Plugin = TwCompressorAudioEffectPlugin;
constexpr int Rate = TwCompressorFixture::SampleRate;

// Frames after a step from `from` to `to` until the detector envelope has covered 1 - 1/e of
// the way, fed one frame per block so the envelope can be read after each.
int StepTimeConstant(TwCompressorFixture& fixture, float from, float to) {
    // Just one level is passed, so the fixture must have one channel: RunConstant reads a level
    // for every channel.
    fixture.RunConstant({from}, Rate); // settled
    const double start = fixture.effect.GetEnvelope(0);
    // From 0.1 to 0.9 the mark is 0.1 + 0.8 x 0.632, about 0.606; on the way back it is about
    // 0.394. The start is the measured envelope, so a small rest from settling does not shift the
    // result.
    const double mark = start + (to - start) * (1.0 - std::exp(-1.0));
    // The search ends after one second, so a time constant longer than that gives -1; the longest
    // one tested is 0.3 s, or 14400 frames.
    for (int frame = 1; frame <= Rate; ++frame) {
        fixture.RunConstant({to}, 1);
        const double e = fixture.effect.GetEnvelope(0);
        // The envelope passes the mark upwards on an attack and downwards on a release. With equal
        // levels neither side can hold, and the answer is -1.
        if ((to > from && e >= mark) || (to < from && e <= mark)) {
            return frame;
        }
    }
    return -1;
}

TEST(TwCompressorProcessingTest, AttackAndReleaseTimeConstantsMatchTheSettings) {
    struct Case {
        double attack;
        double release;
    } cases[] = {{0.01, 0.05}, {0.002, 0.3}, {0.1, 0.01}};
    for (const Case& c : cases) {
        // A new fixture for every case, so no envelope is left over from the settings before.
        TwCompressorFixture fixture(1);
        fixture.SetFloat(Plugin::RmsLengthIndex, 0.0); // peak: the envelope alone smooths
        fixture.SetFloat(Plugin::AttackIndex, c.attack);
        fixture.SetFloat(Plugin::ReleaseIndex, c.release);
        const int attackFrames = StepTimeConstant(fixture, 0.1f, 0.9f);
        // The allowance is one frame for whole-frame counting plus one percent: 0.01 s is 480
        // frames, give or take 5.8, and 0.002 s is 96, give or take 1.96.
        EXPECT_NEAR(attackFrames, c.attack * Rate, 1.0 + 0.01 * c.attack * Rate);
        const int releaseFrames = StepTimeConstant(fixture, 0.9f, 0.1f);
        EXPECT_NEAR(releaseFrames, c.release * Rate, 1.0 + 0.01 * c.release * Rate);
    }
}

TEST(TwCompressorProcessingTest, RmsLengthSetsThePowerTimeConstant) {
    TwCompressorFixture fixture(1);
    fixture.SetFloat(Plugin::RmsLengthIndex, 0.02);
    fixture.SetFloat(Plugin::AttackIndex, 0.0); // the envelope follows the RMS at once
    fixture.SetFloat(Plugin::ReleaseIndex, 0.0);
    // One second is fifty RMS lengths, so the power starts its fall from practically 1 and needs
    // no scaling below.
    fixture.RunConstant({1.0f}, Rate);
    // In silence the power falls as o^n: after the RMS length it is 1/e of where it started.
    fixture.RunConstant({0.0f}, static_cast<int>(0.02 * Rate));
    // The envelope is an amplitude, so its square is the power: 960 frames after the level drops
    // it should be about 0.368.
    const double e = fixture.effect.GetEnvelope(0);
    EXPECT_NEAR(e * e, std::exp(-1.0), 1e-3);
}

TEST(TwCompressorProcessingTest, LinkedChannelsShareTheGainUnlinkedKeepTheirOwn) {
    for (bool link : {true, false}) {
        TwCompressorFixture fixture(2);
        fixture.SetFloat(Plugin::ThresholdIndex, 0.3);
        fixture.SetFloat(Plugin::RatioIndex, 10.0);
        fixture.SetSwitch(Plugin::LinkChannelsIndex, link);
        // The first channel lies well above the threshold and the second far below it, so any
        // reduction on the second can only come from the first.
        const auto out = fixture.RunConstant({0.9f, 0.01f}, Rate / 2);
        const double loudGain = out[0].back() / 0.9;
        const double quietGain = out[1].back() / 0.01;
        EXPECT_LT(loudGain, 0.8) << link; // the loud channel is compressed either way
        if (link) {
            EXPECT_NEAR(quietGain, loudGain, 1e-5);
        } else {
            // Its own detector stays below the threshold, so the quiet channel has to pass
            // unchanged.
            EXPECT_NEAR(quietGain, 1.0, 1e-6);
        }
        double lines[8] = {};
        EXPECT_EQ(fixture.effect.GetLevelLines(lines, 8), link ? 1 : 2);
    }
}

TEST(TwCompressorProcessingTest, RatioOneIsAPlainGainWithTheDetectorCleared) {
    TwCompressorFixture fixture(2);
    fixture.RunConstant({0.9f, 0.9f}, 1000); // the detector holds a level
    fixture.SetFloat(Plugin::RatioIndex, 1.0);
    fixture.SetFloat(Plugin::GainIndex, 6.0);
    fixture.SetFloat(Plugin::OutputGainIndex, -3.0);
    EXPECT_TRUE(fixture.effect.IsGainOnly());
    // Read before another block runs: the parameter change itself has to clear the level left by
    // the loud block above.
    EXPECT_EQ(fixture.effect.GetEnvelope(0), 0.0);
    const auto out = fixture.RunConstant({0.5f, -0.25f}, 64);
    // The two gains add in decibels: 6 - 3 = 3 dB, a factor of about 1.413, so 0.5 becomes about
    // 0.706.
    const double factor = std::pow(10.0, 3.0 / 20.0);
    EXPECT_NEAR(out[0][10], 0.5 * factor, 1e-6);
    // Frame 63 is the last of the block, so a loop that stops short would show here.
    EXPECT_NEAR(out[1][63], -0.25 * factor, 1e-6);
}

TEST(TwCompressorProcessingTest, OneBlockEqualsUnevenSplitBlocks) {
    std::vector<std::vector<float>> a(2, std::vector<float>(3000));
    for (int i = 0; i < 3000; ++i) {
        a[0][i] = static_cast<float>(0.9 * std::sin(i * 0.01) * std::sin(i * 0.0007));
        a[1][i] = static_cast<float>(0.5 * std::cos(i * 0.013));
    }
    // Run overwrites its buffers, so the second fixture needs its own copy of the input.
    auto b = a;
    TwCompressorFixture one(2);
    TwCompressorFixture split(2);
    for (TwCompressorFixture* f : {&one, &split}) {
        f->SetKneeMode(TwCompressorCurve::Soft);
        f->SetFloat(Plugin::RatioIndex, 6.0);
        // Both filters are switched in, so their state has to carry over the block borders as well
        // as the detector's.
        f->effect.SetSideChain({true, 200.0, 5000.0, false});
    }
    one.Run(a, 3000);
    // 38 blocks of 77 frames and one of 74.
    split.Run(b, 77);
    for (int c = 0; c < 2; ++c) {
        // 77 is a multiple of 7, so the compared frames include the first one of every split
        // block, where lost state would show.
        for (int i = 0; i < 3000; i += 7) {
            ASSERT_EQ(a[c][i], b[c][i]) << c << " " << i;
        }
    }
}

std::vector<float> Sine(double frequency, double amplitude, int frames) {
    std::vector<float> values(frames);
    for (int i = 0; i < frames; ++i) {
        values[i] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / Rate));
    }
    return values;
}

// Skips the frames before from, where the detector still settles. The start must lie below the
// size, or the mean divides by zero.
double Rms(const std::vector<float>& values, int from) {
    double sum = 0;
    for (size_t i = from; i < values.size(); ++i) {
        sum += double(values[i]) * values[i];
    }
    return std::sqrt(sum / double(values.size() - from));
}

TEST(TwCompressorProcessingTest, SideChainFiltersWhatTheDetectorHears) {
    // A loud 8 kHz sine: with the side-chain low-passed at 500 Hz the detector hardly hears it.
    struct Case {
        // Filled by position below: enabled, high-pass corner, low-pass corner, listen.
        Plugin::SideChainSettings sideChain;
        bool compressed;
        bool filteredOut; // listening to the side-chain
    } cases[] = {
        {{false, 20.0, 20000.0, false}, true, false},
        {{true, 20.0, 20000.0, true}, true, false}, // corners at their ends: no filter, no listen
        {{true, 20.0, 500.0, false}, false, false},
        {{true, 20.0, 500.0, true}, false, true},
    };
    for (const Case& c : cases) {
        TwCompressorFixture fixture(1);
        fixture.SetFloat(Plugin::ThresholdIndex, 0.3);
        fixture.SetFloat(Plugin::RatioIndex, 10.0);
        fixture.effect.SetSideChain(c.sideChain);
        std::vector<std::vector<float>> buffers{Sine(8000.0, 0.8, Rate / 2)};
        fixture.Run(buffers);
        // The output level of the second half against that of the input, whose RMS is its
        // amplitude over the root of two. 8 kHz takes six frames a cycle, so the 12000 measured
        // frames hold whole cycles.
        const double gain = Rms(buffers[0], Rate / 4) / (0.8 / std::sqrt(2.0));
        // Tested first, because the listening case also has compressed false and would otherwise
        // be expected to pass at full level.
        if (c.filteredOut) {
            EXPECT_LT(gain, 0.05);
        } else if (c.compressed) {
            EXPECT_LT(gain, 0.7);
        } else {
            EXPECT_GT(gain, 0.95);
        }
    }
}

TEST(TwCompressorProcessingTest, NonFiniteInputLeavesNoLastingState) {
    for (bool link : {true, false}) {
        TwCompressorFixture fixture(2);
        fixture.SetSwitch(Plugin::LinkChannelsIndex, link);
        fixture.effect.SetSideChain({true, 100.0, 8000.0, false});
        const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
        // Both values go through the same fixture, so infinity meets whatever state the NaN run
        // left behind.
        for (float value : bad) {
            // The bad value enters one channel; linked, the other could catch it through the
            // shared detector.
            fixture.RunConstant({value, 0.5f}, 300);
            const auto out = fixture.RunConstant({0.5f, 0.5f}, 600);
            // Looks at the last of 600 clean frames, so the output has 12.5 ms to recover; the
            // frames in between are not checked.
            EXPECT_TRUE(std::isfinite(out[0].back()) && std::isfinite(out[1].back())) << link;
            EXPECT_TRUE(std::isfinite(fixture.effect.GetEnvelope(0)));
        }
    }
}

TEST(TwCompressorProcessingTest, SilenceStaysSilentAndTheDetectorDecaysWhenSkipped) {
    TwCompressorFixture fixture(2);
    const auto out = fixture.RunConstant({0.0f, 0.0f}, 4096);
    for (float v : out[0]) {
        // Exactly zero, so even a tiny offset or a decaying rest fails.
        ASSERT_EQ(v, 0.0f);
    }
    fixture.RunConstant({0.9f, 0.9f}, 4800);
    const double before = fixture.effect.GetEnvelope(0);
    fixture.effect.Advance(Rate / 2); // ten release time constants
    // Ten time constants leave about 0.00005 of a level, far inside the limit of one percent.
    EXPECT_LT(fixture.effect.GetEnvelope(0), before * 0.01);
    fixture.effect.Advance(10 * Rate);
    EXPECT_LT(fixture.effect.GetEnvelope(0), 1e-6);
}

TEST(TwCompressorProcessingTest, MetersPublishWhileAnEditorIsOpen) {
    TwCompressorFixture fixture(2);
    fixture.SetFloat(Plugin::ThresholdIndex, 0.3);
    fixture.SetFloat(Plugin::RatioIndex, 8.0);
    // No parent is needed here: the call marks the editor as open, and ProcessUpdate then brings
    // the measured values into the ranges.
    fixture.effect.CreateEditorContents(nullptr);
    ASSERT_TRUE(fixture.effect.IsEditorOpen());
    fixture.RunConstant({0.9f, 0.9f}, Rate / 4);
    fixture.effect.ProcessUpdate();
    // Kept as a reference, so the checks after the second update read the new ranges.
    const TwCompressorMeters& meters = fixture.effect.GetMeters();
    // The ranges hold linear gains, so 1.0 means no reduction and the lower end falls as the
    // compressor works.
    EXPECT_LT(meters.GetGainReductionRange().first, 0.9); // reduction shown
    EXPECT_EQ(meters.GetGainReductionRange().second, 1.0);
    EXPECT_GT(meters.GetFastRange().second, 0.5);
    EXPECT_GT(meters.GetSlowRange().first, 0.5);
    // Below -60 dBFS the output bars are empty once the slow meter (2.5 s) has let go.
    fixture.RunConstant({0.0005f, 0.0005f}, Rate * 40);
    fixture.effect.ProcessUpdate();
    EXPECT_EQ(meters.GetFastRange().second, 0.0);
    EXPECT_EQ(meters.GetSlowRange().second, 0.0);
    // No adapter owns this editor, so the test reports the close itself.
    fixture.effect.OnEditorClosed(nullptr);
    EXPECT_FALSE(fixture.effect.IsEditorOpen());
}

TEST(TwCompressorProcessingTest, BlocksOfAnySizeAndRateAllocateNothing) {
    std::vector<float> left(8192), right(8192);
    for (int i = 0; i < 8192; ++i) {
        left[i] = static_cast<float>(std::sin(i * 0.05));
        right[i] = static_cast<float>(std::cos(i * 0.031));
    }
    float* pointers[2] = {left.data(), right.data()};
    for (int rate : {8000, 44100, 96000, 384000}) {
        for (bool custom : {false, true}) {
            TwCompressorFixture fixture(2, rate);
            fixture.effect.SetSideChain({true, 150.0, 3000.0, false});
            fixture.SetSwitch(Plugin::CustomShapeIndex, custom);
            fixture.SetKneeMode(TwCompressorCurve::Soft);
            // Created after the fixture and its settings, so allocations made while setting up are
            // not counted.
            TwHeapAllocationCounter counter;
            // Runs from a single frame to the full buffer length, with 256 and 257 on either side
            // of a power of two. Processing is in place, so each block works on the output of
            // those before it.
            for (int frames : {1, 2, 31, 256, 257, 1000, 4096, 8192}) {
                fixture.effect.Process(nullptr,
                                       TwAudioBlock(pointers, pointers, frames, {1, 1, 2, 8}));
                fixture.effect.Advance(frames);
            }
            EXPECT_EQ(counter.Allocations(), 0) << rate << " " << custom;
            for (float v : left) {
                // The buffers are not refilled between rates, so a gain that builds up from block
                // to block would show here.
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 4.0f);
            }
        }
    }
}

// Without an editor open the shape does not take over the threshold and ratio set here, so it
// stays the identity and the strong settings must have no effect.
TEST(TwCompressorProcessingTest, CustomIdentityShapeDoesNotCompress) {
    TwCompressorFixture fixture(1);
    fixture.SetFloat(Plugin::ThresholdIndex, 0.2);
    fixture.SetFloat(Plugin::RatioIndex, 10.0);
    fixture.SetSwitch(Plugin::CustomShapeIndex, true);
    fixture.SetFloat(Plugin::GainIndex, 0.0);
    for (float level : {0.05f, 0.3f, 0.9f}) {
        const auto out = fixture.RunConstant({level}, Rate / 4);
        EXPECT_NEAR(out[0].back() / level, 1.0, 2e-3) << level;
    }
}

TEST(TwCompressorProcessingTest, WithAnEditorTheShapeFollowsTheCurveUntilSwitchedOn) {
    TwCompressorFixture fixture(1);
    fixture.effect.CreateEditorContents(nullptr);
    fixture.SetFloat(Plugin::ThresholdIndex, 0.4);
    fixture.effect.ProcessUpdate();
    TwEnvelope& shape = fixture.effect.GetCustomShape();
    // Two end points with the knee between them, so index 1 is the point that moves with the
    // threshold.
    ASSERT_EQ(shape.GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(shape.GetPoint(1)->x, 0.4);
    fixture.SetSwitch(Plugin::CustomShapeIndex, true);
    fixture.SetFloat(Plugin::ThresholdIndex, 0.7);
    // This second update would move the point to 0.7 if the shape still followed the curve.
    fixture.effect.ProcessUpdate();
    EXPECT_DOUBLE_EQ(shape.GetPoint(1)->x, 0.4); // the user's shape now stays as it is
}

TEST(TwCompressorProcessingTest, StandardCurveSeedsTheCustomShape) {
    TwCompressorFixture fixture(1);
    fixture.SetFloat(Plugin::ThresholdIndex, 0.5);
    fixture.SetFloat(Plugin::RatioIndex, 4.0);
    // Called directly, because no editor is open here to make the shape follow.
    fixture.effect.FollowStandardCurve();
    TwEnvelope& shape = fixture.effect.GetCustomShape();
    ASSERT_EQ(shape.GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(shape.GetPoint(1)->x, 0.5);
    // The knee lies on the unity line, with output equal to input.
    EXPECT_NEAR(shape.GetPoint(1)->y, 0.5, 1e-12);
    // Heights in the shape are square roots of amplitudes: a full-scale output of 0.36 would be
    // drawn at 0.6.
    EXPECT_NEAR(shape.GetPoint(2)->y, std::sqrt(fixture.effect.GetCurve().GetFullScaleOutput()),
                1e-12);
    // Switched on, the shape gives (close to) the hard curve at full scale.
    fixture.SetSwitch(Plugin::CustomShapeIndex, true);
    // An input of 1.0 falls on the last point, so the output is the square of that point's height.
    const auto out = fixture.RunConstant({1.0f}, Rate / 2);
    EXPECT_NEAR(out[0].back(), fixture.effect.GetCurve().GetFullScaleOutput(), 1e-3);
}

} // namespace
