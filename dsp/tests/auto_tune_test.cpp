// The auto-tune state: snapping to the scale, the ramp and the depth.
#include "dsp/auto_tune.h"

#include <gtest/gtest.h>

namespace {

struct SnapCase {
    const char* scale; // flags C .. B
    double note;
    int expected;
};

class TwAutoTuneSnapTest : public testing::TestWithParam<SnapCase> {};

TEST_P(TwAutoTuneSnapTest, FindsTheNearestScaleNote) {
    const SnapCase& c = GetParam();
    TwAutoTune tune;
    for (int i = 0; i < TwAutoTune::NotesPerOctave; ++i) {
        tune.SetScaleNote(i, c.scale[i] == '1');
    }
    EXPECT_EQ(tune.Snap(c.note), c.expected) << c.scale << " " << c.note;
}

INSTANTIATE_TEST_SUITE_P(
    Scales, TwAutoTuneSnapTest,
    testing::Values(SnapCase{"111111111111", 60.3, 60}, SnapCase{"111111111111", 60.5, 61},
                    SnapCase{"111111111111", 69.49, 69},
                    // C major: C# lies between C and D; above the C# the search goes up first.
                    SnapCase{"101011010101", 61.2, 62}, SnapCase{"101011010101", 60.8, 60},
                    // Only A: from C the nearest A lies three notes down.
                    SnapCase{"000000000100", 60.0, 57}, SnapCase{"000000000000", 60.0, -1},
                    SnapCase{"111111111111", -0.6, -1}, SnapCase{"111111111111", 1e300, -1}));

TEST(TwAutoTuneTest, FullDepthAndSpeedPinTheOutputToTheNote) {
    TwAutoTune tune;
    tune.SetSampleRate(48000.0);
    tune.SetSpeedAndDepth(1.0, 1.0);
    tune.Update();
    const double sharp = 57.3; // A (440 Hz), 30 cents sharp
    tune.Step(sharp, 256);
    // The step in which the note appears stays uncorrected.
    EXPECT_DOUBLE_EQ(tune.GetOutputNote(), sharp);
    EXPECT_EQ(tune.GetCurrentNote(), 57);
    tune.Step(sharp, 256);
    EXPECT_NEAR(tune.GetOutputNote(), 57.0, 1e-12);
    EXPECT_NEAR(tune.GetFrequency(), 440.0, 1e-9);
}

TEST(TwAutoTuneTest, LowDepthLetsFastMovementsThrough) {
    TwAutoTune tune;
    tune.SetSampleRate(48000.0);
    tune.SetSpeedAndDepth(1.0, 0.0);
    tune.Update();
    tune.Step(69.3, 256);
    tune.Step(69.3, 256);
    // TimeConstant = 48000: the deviation has barely started to follow.
    EXPECT_GT(tune.GetOutputNote(), 69.29);
}

TEST(TwAutoTuneTest, NoPitchPassesTheNoteThrough) {
    TwAutoTune tune;
    tune.ProcessFrequency(-1.0, 256);
    EXPECT_EQ(tune.GetCurrentNote(), TwAutoTune::NoNote);
    EXPECT_EQ(tune.GetOutputNote(), TwAutoTune::NoNote);
    EXPECT_LT(tune.GetFrequency(), 20.0);
    tune.ProcessFrequency(440.0, 256);
    EXPECT_EQ(tune.GetCurrentNote(), 57);
}

TEST(TwAutoTuneTest, ResetForgetsThePitchAndKeepsTheSettings) {
    const auto prepare = [](TwAutoTune& tune) {
        tune.SetSampleRate(48000.0);
        tune.SetSpeedAndDepth(0.3, 0.6);
        tune.Update();
        tune.SetScaleNote(9, false); // no A
    };
    TwAutoTune used;
    prepare(used);
    for (int i = 0; i < 40; ++i) {
        used.Step(57.3, 256); // snaps to A# (58), the ramp and the deviation under way
    }
    used.Reset();
    EXPECT_EQ(used.GetCurrentNote(), TwAutoTune::NoNote);
    EXPECT_EQ(used.GetOutputNote(), TwAutoTune::NoNote);
    EXPECT_FALSE(used.GetScaleNote(9));
    TwAutoTune fresh;
    prepare(fresh);
    for (int i = 0; i < 5; ++i) {
        used.Step(57.3, 256);
        fresh.Step(57.3, 256);
        EXPECT_EQ(used.GetOutputNote(), fresh.GetOutputNote()) << i;
    }
}

} // namespace
