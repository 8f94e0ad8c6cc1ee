// Tests of the processing state records: how the up-sampling state, its FIR stages and block
// buffers, the IIR section banks and the equalizer channel records come into being and reset.
#include "dsp/equalizer_channel_state.h"
#include "dsp/filter_cascade.h"
#include "dsp/iir_section_state.h"
#include "dsp/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Walks the first `count` bindings of a bank and expects each member in its unloaded state:
// version -1 and nothing created. The pointer carries no length, so the caller must pass a count
// that fits the bank.
void ExpectFreshBank(const TwIIRSectionState* bank, int count) {
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(bank[i].single.version, -1);
        EXPECT_EQ(bank[i].full.version, -1);
        EXPECT_EQ(bank[i].doubleTaps.version, -1);
        EXPECT_FALSE(bank[i].single.created || bank[i].full.created || bank[i].doubleTaps.created);
    }
}

template <int B>
void ExpectResetBuffers(const TwFIRBlockBuffers<B>& buffers) {
    // After a reset the two queues differ on purpose: the input is empty, while the output already
    // holds one block of B zeros to be drawn before the first block has been filtered. Those zeros
    // are part of the latency.
    EXPECT_EQ(buffers.input.GetSize(), 0);
    // This is an ASSERT because the loop below reads B items through a bare pointer; with a
    // shorter queue it would read past the valid samples. It leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(buffers.output.GetSize(), B);
    const float* queued = buffers.output.GetStorage().Items();
    for (int i = 0; i < B; ++i) {
        ASSERT_EQ(queued[i], 0.0f);
        ASSERT_EQ(buffers.tail[i], 0.0f);
    }
}

} // namespace

TEST(TwProcessingStateTest, NewResamplerState) {
    TwResamplerState state;
    EXPECT_EQ(state.sampleRate, 44100);
    EXPECT_EQ(state.factor, 1);
    EXPECT_TRUE(state.useIIR);
    EXPECT_TRUE(state.highQuality);
    EXPECT_FALSE(state.highRateInUse);
    EXPECT_EQ(state.upBuffer.Count(), 0);
    EXPECT_EQ(state.downBuffer.Count(), 0);
    EXPECT_EQ(state.iirDesign.count, 10);
    // The 10 matches `iirDesign.count` above: one binding per designed section, with separate
    // banks for the way up and the way down.
    ExpectFreshBank(state.upSections, 10);
    ExpectFreshBank(state.downSections, 10);
    ExpectResetBuffers(state.normalRateUp);
    ExpectResetBuffers(state.normalRateDown);
    ExpectResetBuffers(state.highRateUp);
    ExpectResetBuffers(state.highRateDown);
    // Factor 1 designs nothing: both stages keep their initial values.
    EXPECT_EQ(state.normalRateStage.kind, 2);
    EXPECT_EQ(state.normalRateStage.windowLength, 0);
    EXPECT_EQ(state.normalRateStage.normalisation, 0.0f);
    EXPECT_EQ(state.normalRateStage.attenuation, 170.0);
    EXPECT_EQ(state.normalRateStage.coefficients.Count(), 0);
    EXPECT_EQ(state.normalRateStage.window.Count(), 0);
    EXPECT_FALSE(state.normalRateStage.HasFilter());
    EXPECT_EQ(state.highRateStage.windowLength, 0);
    EXPECT_FALSE(state.highRateStage.HasFilter());
}

TEST(TwProcessingStateTest, BlockBuffersResetTwiceAsOnce) {
    TwFIRBlockBuffers<2048> buffers;
    ExpectResetBuffers(buffers);
    std::vector<float> values(5000, 3.0f);
    // 5000 samples are more than two blocks of 2048, and nothing drains them, so the reset meets a
    // queue that holds far more than its initial content.
    buffers.input.Push(values.data(), 5000);
    buffers.output.Push(values.data(), 100);
    // One dirty sample shows that the reset clears the tail as well as the two queues.
    buffers.tail[7] = 1.0f;
    buffers.Reset();
    // The second call must not queue another block of zeros: the output still holds 2048 samples,
    // not 4096.
    buffers.Reset();
    ExpectResetBuffers(buffers);
    EXPECT_GE(buffers.input.GetStorage().Count(), 5000) << "the storage stays";
}

TEST(TwProcessingStateTest, FIRStageDesign) {
    TwFIRStage<512> stage;
    stage.Design(0.49 * 48000, 96000);
    // A block length of 512 gives 513 taps. The odd count leaves a single centre tap at index 256,
    // on which the symmetry below rests.
    ASSERT_EQ(stage.coefficients.Count(), 513);
    ASSERT_EQ(stage.window.Count(), 513);
    EXPECT_EQ(stage.windowLength, 513);
    EXPECT_FLOAT_EQ(stage.window[256], 1.0f);
    // The centre tap of a sinc low-pass is twice the cutoff over the rate: 2 * 23520 / 96000 =
    // 0.49. The window is 1 there and leaves it unchanged.
    EXPECT_FLOAT_EQ(stage.coefficients[256], float(2 * 0.49 * 48000 / 96000));
    double sum = 0;
    for (int k = 0; k < 513; ++k) {
        EXPECT_EQ(stage.coefficients[k], stage.coefficients[512 - k]) << "linear phase";
        sum += stage.coefficients[k];
    }
    EXPECT_NEAR(sum, 1.0, 1e-4) << "unit DC gain";
    // The window is computed once for its length.
    const float* window = stage.window.Items();
    stage.Design(0.49 * 44100, 176400);
    // Cutoff and rate have changed but the length is still 513, so the same storage must serve
    // again.
    EXPECT_EQ(stage.window.Items(), window);
    EXPECT_TRUE(stage.HasFilter());

    // Below 21 dB the Kaiser formula gives a beta of 0; above 50 dB it is 0.1102 * (A - 8.7), so
    // 170 dB gives 0.1102 * 161.3, about 17.8.
    EXPECT_EQ(TwFIRStage<512>::KaiserBeta(19.9), 0.0);
    EXPECT_NEAR(TwFIRStage<512>::KaiserBeta(170), 0.1102 * 161.3, 1e-12);
    // Without a Kaiser shape the window is rectangular.
    TwFIRStage<512> plain;
    // 10 dB falls in the range where beta is 0, so even the outermost tap keeps a weight of 1.
    plain.attenuation = 10;
    plain.Design(1000, 48000);
    EXPECT_FLOAT_EQ(plain.window[0], 1.0f);
}

TEST(TwProcessingStateTest, ReleaseFilterSectionsKeepsVersions) {
    TwIIRSectionState bank[3];
    // Releasing bindings that have not run yet must leave them as they were, with version -1.
    ReleaseFilterSections(bank);
    ExpectFreshBank(bank, 3);

    TwFilterCascade<float> cascade;
    cascade.SetButterworth(TwAudioFilters::LowPass, 1000, 48000, 3);
    std::vector<float> block(64, 1.0f);
    cascade.Process(bank, block.data(), block.data(), 64);
    EXPECT_TRUE(bank[2].single.created);
    ReleaseFilterSections(bank);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(bank[i].single.created);
        // The release clears the created flag and the delay line but keeps the loaded version, so
        // a released binding can still be told from one that was never loaded, which has -1.
        EXPECT_EQ(bank[i].single.version, cascade.sections[i].version);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(bank[i].single.biquad.GetDelayLine()[k], 0.0f);
        }
    }
}

TEST(TwProcessingStateTest, EqualizerChannelState) {
    auto state = std::make_unique<TwEqualizerChannelState>();
    ExpectFreshBank(state->runners, TwEqualizerChannelState::RunnerCount);

    // A pool longer than any cascade runs like the same sections chained by hand.
    std::vector<TwAudioFilters::Filter<double>> pool(12);
    for (int i = 0; i < 12; ++i) {
        // The peaks alternate between -3 and +3 dB, from 200 Hz for section 0 to 2400 Hz for
        // section 11, so each section alters the signal and a skipped or swapped one would show.
        pool[size_t(i)].SetParameters(TwAudioFilters::Peak, (i % 2 ? 3 : -3), 200.0 * (i + 1),
                                      48000, 1.0);
    }
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> distribution(-1, 1);
    std::vector<float> in(512), out(512), expected(512);
    for (float& value : in) {
        value = distribution(generator);
    }
    state->Process(pool.data(), 12, in.data(), out.data(), 512);
    TwBiquadState bindings[12];
    TwRunFilterSections(pool.data(), 12, bindings, in.data(), expected.data(), 512);
    // The comparison is exact, so the channel state must do the same arithmetic in the same order
    // as the chained run, rounding included.
    EXPECT_EQ(out, expected);

    // After a reset the next block runs as from fresh runners.
    state->ResetSectionRunners();
    // These bindings have no history. Delay lines left over from the first block would make the
    // output differ from theirs.
    TwBiquadState fresh[12];
    state->Process(pool.data(), 12, in.data(), out.data(), 512);
    TwRunFilterSections(pool.data(), 12, fresh, in.data(), expected.data(), 512);
    EXPECT_EQ(out, expected);

    // No section copies.
    state->Process(pool.data(), 0, in.data(), out.data(), 512);
    // `out` still held the filtered block before this call, so equality proves that the input was
    // really copied.
    EXPECT_EQ(out, in);
}
