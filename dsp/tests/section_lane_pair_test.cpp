// Tests of the two-lane section cascade: each lane against a chain of TwSampleBiquad ticks of the
// same sections, one block against frame-by-frame ticks, on each kernel.
#include "dsp/section_lane_pair.h"

#include "dsp/sample_biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace TwAudioFilters;

namespace {

// No test here compares against a closed-form response, so the rate only has to be the same for
// every section; it goes into each SetParameters call below.
constexpr double Rate = 48000;
constexpr int Sections = TwSectionLanePair::MaximumSections;
constexpr int Frames = 2000;

// Each TEST_P body gets a new fixture object, so SetUp rebuilds the same sections and inputs
// before it, and GetParam in Make picks the kernel under test. The tests then differ only in how
// they drive the pairs that Make returns.
class TwSectionLanePairTest : public testing::TestWithParam<TwSectionCascadeKernel> {
protected:
    void SetUp() override {
        // Lane 0 an all-pass chain, lane 1 low- and high-passes: different taps per lane.
        for (int k = 0; k < Sections; ++k) {
            // The third argument grows with the square of the position: 200, 800, 1800 for k = 0,
            // 1, 2. Sections of one lane therefore differ, and a slot that is skipped or loaded
            // twice changes the output.
            laneSections[0][k].SetParameters(AllPass, 0.0, 200.0 * (k + 1) * (k + 1), Rate,
                                             0.3 + 0.1 * k);
            laneSections[1][k].SetParameters(k % 2 == 0 ? LowPass : HighPass, 0.0,
                                             k % 2 == 0 ? 9000.0 : 60.0, Rate, 0.7);
        }
        // The fixed seed gives the same samples on every run. The lanes take turns drawing from
        // one generator, so they carry different signals and an exchange of lanes cannot pass
        // unnoticed.
        std::mt19937 generator(7);
        std::uniform_real_distribution<double> distribution(-1.0, 1.0);
        for (int i = 0; i < Frames; ++i) {
            input[0].push_back(distribution(generator));
            input[1].push_back(distribution(generator));
        }
    }

    // Each call gives an independent pair with the same coefficients that has not run yet. Tests
    // that compare two ways of running rely on this equal start.
    TwSectionLanePair Make() const {
        TwSectionLanePair pair(GetParam());
        pair.SetSectionCount(Sections);
        for (int lane = 0; lane < TwSectionLanePair::Lanes; ++lane) {
            for (int k = 0; k < Sections; ++k) {
                pair.Load(k, lane, laneSections[lane][k]);
            }
        }
        return pair;
    }

    // These scalar sections are the common source of both sides: Make loads them into the pair,
    // and the first test loads them into its reference chain.
    Filter<double> laneSections[TwSectionLanePair::Lanes][Sections];
    std::vector<double> input[TwSectionLanePair::Lanes];
};

TEST_P(TwSectionLanePairTest, EachLaneMatchesTheScalarChain) {
    TwSectionLanePair pair = Make();
    // Frame i lies at 2 * i for lane 0 and 2 * i + 1 for lane 1. The buffer takes 4000 doubles, or
    // 32000 bytes, and is static to stay off the stack; it keeps old contents between runs, so it
    // is filled in full first.
    alignas(16) static double frames[2 * Frames];
    for (int i = 0; i < Frames; ++i) {
        frames[2 * i] = input[0][i];
        frames[2 * i + 1] = input[1][i];
    }
    // Run overwrites the frames with its output. The reference below therefore has to read from
    // input, which still holds the original samples.
    pair.Run(frames, Frames);
    for (int lane = 0; lane < TwSectionLanePair::Lanes; ++lane) {
        // A new chain for each lane keeps lane 1 from starting with the delay lines that lane 0
        // left behind.
        TwSampleBiquad chain[Sections];
        for (int k = 0; k < Sections; ++k) {
            chain[k].Load(laneSections[lane][k]);
        }
        for (int i = 0; i < Frames; ++i) {
            double x = input[lane][i];
            // The reference in the loop variable matters: Tick changes the section's state, and a
            // copy would lose it after every sample.
            for (TwSampleBiquad& section : chain) {
                x = section.Tick(x);
            }
            // A tolerance is needed because a fused multiply-add rounds once where separate
            // operations round twice, so the last bits may differ from the scalar chain.
            ASSERT_NEAR(frames[2 * i + lane], x, 1e-9) << "lane " << lane << " frame " << i;
        }
    }
    EXPECT_TRUE(pair.IsFinite());
}

TEST_P(TwSectionLanePairTest, OneBlockEqualsFrameByFrameTicks) {
    TwSectionLanePair block = Make();
    TwSectionLanePair ticks = Make();
    alignas(16) static double frames[2 * Frames];
    for (int i = 0; i < Frames; ++i) {
        frames[2 * i] = input[0][i];
        frames[2 * i + 1] = input[1][i];
    }
    block.Run(frames, Frames);
    for (int i = 0; i < Frames; ++i) {
        alignas(16) double frame[2] = {input[0][i], input[1][i]};
        ticks.Tick(frame);
        // Both pairs run the same kernel, so the comparison is exact: splitting a block into
        // single frames may not change even the last bit.
        ASSERT_EQ(frames[2 * i], frame[0]) << i;
        ASSERT_EQ(frames[2 * i + 1], frame[1]) << i;
    }
}

// Two cascades side by side against each on its own: the same bits on every lane, with the same
// section count (one shared kernel) and with different counts (split frames), over block lengths
// that leave odd frames at both kernels' ends.
TEST_P(TwSectionLanePairTest, SideBySideEqualsEachOnItsOwn) {
    for (int secondCount : {Sections, Sections - 1}) {
        for (int length : {1, 7, Frames}) {
            SCOPED_TRACE(testing::Message() << secondCount << " sections, " << length);
            TwSectionLanePair first = Make();
            TwSectionLanePair second = Make();
            // Make has already loaded all slots, and the loop below loads all of them again,
            // including slot Sections - 1, which lies past the shorter count.
            second.SetSectionCount(secondCount);
            // The second pair's lanes swap their sections: each lane its own taps.
            for (int k = 0; k < Sections; ++k) {
                second.Load(k, 0, laneSections[1][k]);
                second.Load(k, 1, laneSections[0][k]);
            }
            // The copies are taken after loading and before any run, so both sides start from
            // equal coefficients and equal delay lines.
            TwSectionLanePair firstAlone = first;
            TwSectionLanePair secondAlone = second;
            alignas(16) static double four[4 * Frames];
            alignas(16) static double one[2 * Frames];
            alignas(16) static double two[2 * Frames];
            for (int i = 0; i < length; ++i) {
                for (int lane = 0; lane < 2; ++lane) {
                    one[2 * i + lane] = input[lane][i];
                    // The second pair gets the lanes exchanged and scaled by -0.5, so the four
                    // channels carry four different signals and a mix-up between pairs or lanes
                    // shows.
                    two[2 * i + lane] = -0.5 * input[1 - lane][i];
                    // One wide frame holds the first pair's lanes and then the second's: for i =
                    // 1, elements 4 and 5 belong to first, 6 and 7 to second.
                    four[4 * i + lane] = one[2 * i + lane];
                    four[4 * i + 2 + lane] = two[2 * i + lane];
                }
            }
            // Twice: the second run starts from the delay lines the first left.
            for (int run = 0; run < 2; ++run) {
                // All three buffers are processed in place, so the second run filters the output
                // of the first. Both sides do this alike, which keeps the comparison valid without
                // refilling.
                TwSectionLanePair::RunSideBySide(first, second, four, length);
                firstAlone.Run(one, length);
                secondAlone.Run(two, length);
                for (int i = 0; i < length; ++i) {
                    for (int lane = 0; lane < 2; ++lane) {
                        ASSERT_EQ(four[4 * i + lane], one[2 * i + lane]) << run << " " << i;
                        ASSERT_EQ(four[4 * i + 2 + lane], two[2 * i + lane]) << run << " " << i;
                    }
                }
            }
        }
    }
}

TEST_P(TwSectionLanePairTest, ClearRestartsFromSilenceAndNonFiniteIsReported) {
    TwSectionLanePair pair = Make();
    // Only lane 0 receives the NaN; lane 1 gets an ordinary value. One bad lane has to be enough
    // for IsFinite to return false.
    alignas(16) double frame[2] = {std::nan(""), 1.0};
    pair.Tick(frame);
    EXPECT_FALSE(pair.IsFinite());
    // A NaN in a feedback path feeds itself from then on, so later good samples would not remove
    // it. Clear has to reset the state.
    pair.Clear();
    EXPECT_TRUE(pair.IsFinite());
    // The fresh pair shows that Clear drops the state but keeps the coefficients: if they were
    // lost too, the two ticks would differ.
    TwSectionLanePair fresh = Make();
    alignas(16) double a[2] = {0.5, -0.5};
    alignas(16) double b[2] = {0.5, -0.5};
    pair.Tick(a);
    fresh.Tick(b);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
}

INSTANTIATE_TEST_SUITE_P(Kernels, TwSectionLanePairTest,
                         testing::Values(TwSectionCascadeKernel::SSE2,
                                         TwSectionCascadeKernel::FMA));

} // namespace
