// Tests of the up- and down-sampler: DC gain, latency, image rejection, the filter choice and
// the real-time rules, in every filter mode.
#include "dsp/resampler.h"

#include "dsp/tests/allocation_counter.h"
#include "testing/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The filter paths a test can ask for. ShortFIR and LongFIR lead to the same settings: the
// resampler picks the length from the high rate, so the caller has to pass a rate and factor that
// fit the name.
enum class Mode { ShortFIR, LongFIR, IIR, NoFilter };

std::unique_ptr<TwResamplerState> MakeResampler(int rate, int factor, Mode mode) {
    auto state = std::make_unique<TwResamplerState>();
    state->sampleRate = rate;
    state->factor = factor;
    // NoFilter is what remains when both flags are false.
    state->highQuality = mode == Mode::ShortFIR || mode == Mode::LongFIR;
    state->useIIR = mode == Mode::IIR;
    // The stage, the design and the latency follow from the fields above, so this call has to come
    // after they are set.
    state->Reconfigure();
    return state;
}

// Runs the stream up and straight back down (the effect copies its input), block by block.
std::vector<float> RoundTrip(TwResamplerState& state, const std::vector<float>& in,
                             int blockLength) {
    std::vector<float> out(in.size());
    for (size_t at = 0; at < in.size(); at += size_t(blockLength)) {
        // The last block may be shorter: 300 samples in blocks of 128 run as 128, 128 and 44.
        const int n = std::min<int>(blockLength, int(in.size() - at));
        state.Upsample(in.data() + at, n);
        // The high-rate side holds `factor` samples for each host sample, so the copy is n *
        // factor long. It must sit between the two calls, because Upsample clears the high-rate
        // output.
        std::copy_n(state.GetHighRateInput(), n * state.factor, state.GetHighRateOutput());
        state.Downsample(out.data() + at, n, false);
    }
    return out;
}

// Amplitude of the component at `frequency` (Goertzel over whole cycles).
double Amplitude(const float* values, int n, double frequency, double rate) {
    std::complex<double> sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += double(values[i]) * std::polar(1.0, -2 * std::numbers::pi * frequency * i / rate);
    }
    // A real tone of amplitude A splits evenly between the positive and negative frequency, so the
    // sum has magnitude A * n / 2. Over a broken cycle the two halves would leak into each other.
    return 2 * std::abs(sum) / n;
}

struct ModeCase {
    int rate;
    int factor;
    Mode mode;
    int latency; // host samples
};

class TwResamplerModeTest : public testing::TestWithParam<ModeCase> {};

} // namespace

TEST_P(TwResamplerModeTest, DCGainAndLatency) {
    const ModeCase& c = GetParam();
    auto state = MakeResampler(c.rate, c.factor, c.mode);
    EXPECT_EQ(state->GetLatency(), c.latency);
    // Both long cases run at 384 kHz (48000 * 8 and 96000 * 4), while the short ones stay at 192
    // kHz or below.
    EXPECT_EQ(state->highRateInUse, c.mode == Mode::LongFIR);

    // A DC input of 1 comes back as 1 once the filters have settled.
    const std::vector<float> ones(16384, 1.0f);
    // The longest latency in the table is 1536 host samples, so by the last of 16384 the start-up
    // transient has long passed.
    const std::vector<float> dc = RoundTrip(*state, ones, 256);
    EXPECT_NEAR(dc.back(), 1.0f, c.mode == Mode::IIR ? 1e-4 : 2e-4);

    // An impulse comes back peaking after the latency (the FIR is linear-phase).
    if (c.mode == Mode::ShortFIR || c.mode == Mode::LongFIR) {
        // The first resampler still holds the DC signal in its queues and tails, which would bury
        // the impulse.
        auto fresh = MakeResampler(c.rate, c.factor, c.mode);
        std::vector<float> impulse(16384, 0.0f);
        impulse[100] = 1.0f;
        const std::vector<float> out = RoundTrip(*fresh, impulse, 256);
        const auto peak = std::max_element(
            out.begin(), out.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
        // For 48 kHz and factor 2 the peak is expected at 100 + 768 = 868.
        EXPECT_EQ(peak - out.begin(), 100 + c.latency);
        // The peak stays a little under 1 because the band above the cutoff is missing: an ideal
        // low-pass at 0.49 of the host rate leaves 2 * 0.49 = 0.98.
        EXPECT_NEAR(*peak, 0.98f, 0.03f);
    }
}

// The FIR latencies are three blocks at the high rate, divided by the factor. Each direction costs
// one queued block plus half a block of filter delay: 2 * (512 + 256) = 1536, which is 768 host
// samples at factor 2 and 384 at factor 4. With blocks of 2048 it is 6144, giving 768 at factor 8
// and 1536 at factor 4.
INSTANTIATE_TEST_SUITE_P(
    Modes, TwResamplerModeTest,
    testing::Values(ModeCase{48000, 2, Mode::ShortFIR, 768},
                    ModeCase{48000, 4, Mode::ShortFIR, 384}, ModeCase{48000, 8, Mode::LongFIR, 768},
                    ModeCase{96000, 4, Mode::LongFIR, 1536}, ModeCase{48000, 2, Mode::IIR, 0},
                    ModeCase{44100, 4, Mode::IIR, 0}, ModeCase{48000, 2, Mode::NoFilter, 0}));

TEST(TwResamplerTest, UpsamplingRejectsTheImages) {
    // A 9 kHz tone at 48 kHz raised to 96 kHz: the tone keeps its level, its image at 39 kHz
    // is gone (the windowed sinc has a stop band far below the float noise floor; the IIR
    // cascade of 20 poles still takes it well down).
    for (Mode mode : {Mode::ShortFIR, Mode::IIR}) {
        auto state = MakeResampler(48000, 2, mode);
        // 4800 samples hold exactly 900 cycles of 9 kHz, so the second pass over the same block
        // continues the tone without a phase jump.
        const int n = 4800;
        std::vector<float> tone(n);
        for (int i = 0; i < n; ++i) {
            tone[i] = float(std::sin(2 * std::numbers::pi * 9000 * i / 48000));
        }
        state->Upsample(tone.data(), n);
        state->Upsample(tone.data(), n); // settled
        // The buffer holds the latest block only, so the start-up transient of the first pass is
        // not measured.
        const float* high = state->GetHighRateInput();
        // In these 9600 samples at 96 kHz the tone makes 900 whole cycles and the image 3900, as
        // Amplitude requires.
        const int settled = 2 * n;
        EXPECT_NEAR(Amplitude(high, settled, 9000, 96000), 1.0, 1e-3);
        EXPECT_LT(20 * std::log10(Amplitude(high, settled, 39000, 96000)),
                  mode == Mode::ShortFIR ? -110 : -80);
    }
}

TEST(TwResamplerTest, DownsampleAddsWhenAsked) {
    auto state = MakeResampler(48000, 2, Mode::IIR);
    const std::vector<float> in = Noise(64, 1);
    std::vector<float> replaced(64), added(64, 0.5f);
    // The twin has the same settings and its own filter history. Running one resampler twice would
    // start the second pass from used delay lines.
    auto twin = MakeResampler(48000, 2, Mode::IIR);
    state->Upsample(in.data(), 64);
    std::copy_n(state->GetHighRateInput(), 128, state->GetHighRateOutput());
    state->Downsample(replaced.data(), 64, false);
    twin->Upsample(in.data(), 64);
    std::copy_n(twin->GetHighRateInput(), 128, twin->GetHighRateOutput());
    twin->Downsample(added.data(), 64, true);
    for (int i = 0; i < 64; ++i) {
        // The added output starts at 0.5, so it must end at the replaced output plus 0.5. Only
        // rounding may separate them.
        EXPECT_FLOAT_EQ(added[size_t(i)], replaced[size_t(i)] + 0.5f);
    }
}

TEST(TwResamplerTest, UpsampleClearsTheHighRateOutput) {
    auto state = MakeResampler(48000, 4, Mode::ShortFIR);
    const std::vector<float> in = Noise(100, 2);
    // The first call readies the high-rate buffers for 100 host samples, so that the fill below
    // has 400 samples to write to.
    state->Upsample(in.data(), 100);
    // The sevens stand for what an effect left behind. If they survived the next Upsample, an
    // effect that adds to the output would add to the old block.
    std::fill_n(state->GetHighRateOutput(), 400, 7.0f);
    state->Upsample(in.data(), 100);
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(state->GetHighRateOutput()[i], 0.0f);
    }
}

TEST(TwResamplerTest, FactorOneCopies) {
    TwResamplerState state;
    const std::vector<float> in = Noise(300, 3);
    const std::vector<float> out = RoundTrip(state, in, 128);
    for (size_t i = 0; i < in.size(); ++i) {
        // The round trip adds a tiny offset once. It shows only in samples close to zero: 0
        // becomes 1e-15, while 0.5 stays 0.5 in float.
        ASSERT_EQ(out[i], in[i] + 1e-15f);
    }
    EXPECT_EQ(state.GetLatency(), 0);
}

TEST(TwResamplerTest, SplitBlocksEqualOneBlock) {
    for (Mode mode : {Mode::ShortFIR, Mode::LongFIR, Mode::IIR}) {
        // Factor 8 brings 48 kHz to 384 kHz, where the long filter takes over; factor 2 would
        // select the short one.
        auto a = MakeResampler(48000, mode == Mode::LongFIR ? 8 : 2, mode);
        auto b = MakeResampler(48000, mode == Mode::LongFIR ? 8 : 2, mode);
        const std::vector<float> in = Noise(6000, 4);
        // 6000 samples in steps of 77 make 77 full blocks and one of 71. At factor 2 a step is 154
        // high-rate samples, so filter blocks of 512 fill up in the middle of a call. The results
        // must still match bit for bit.
        EXPECT_EQ(RoundTrip(*a, in, 6000), RoundTrip(*b, in, 77));
    }
}

TEST(TwResamplerTest, ReconfigureChoosesTheStageAndResetsIt) {
    auto state = MakeResampler(48000, 4, Mode::ShortFIR);
    EXPECT_FALSE(state->highRateInUse);
    EXPECT_EQ(state->normalRateStage.windowLength, 513);
    EXPECT_EQ(state->highRateStage.windowLength, 0) << "the long stage was never designed";
    const std::vector<float> in = Noise(1000, 5);
    // Leaves part-filled queues behind, so the Reconfigure below has something to reset.
    RoundTrip(*state, in, 100);
    state->Reconfigure();
    // Back to one block of 512 queued zeros, the state that the reported latency counts on.
    EXPECT_EQ(state->normalRateUp.output.GetSize(), 512);
    EXPECT_EQ(state->normalRateDown.input.GetSize(), 0);

    state->sampleRate = 96000; // 384 kHz
    state->Reconfigure();
    EXPECT_TRUE(state->highRateInUse);
    EXPECT_EQ(state->highRateStage.windowLength, 2049);
    // Three blocks of 2048 at the high rate are 1536 host samples, the same as in the 96 kHz,
    // factor 4 case of the table above.
    EXPECT_EQ(state->GetLatency(), 6144 / 4);

    // Leaving high quality designs the IIR cascade for the high rate.
    state->highQuality = false;
    state->useIIR = true;
    state->Reconfigure();
    EXPECT_EQ(state->iirDesign.count, 10);
    EXPECT_FLOAT_EQ(float(state->iirDesign.sections[0].sampleRate), 384000.0f);
    // The corner scales with the host rate, not the high rate: 20 kHz at 44.1 kHz becomes about
    // 43537 Hz at 96 kHz.
    EXPECT_NEAR(state->iirDesign.sections[0].frequency, 96000 * 20000.0 / 44100, 1e-6);
    EXPECT_EQ(state->GetLatency(), 0);
}

TEST(TwResamplerTest, NonFiniteInputNeverLeaves) {
    for (Mode mode : {Mode::ShortFIR, Mode::IIR}) {
        auto state = MakeResampler(48000, 2, mode);
        std::vector<float> in = Noise(8192, 6);
        // Samples 2000 and 2001 fall in the same 256-sample block, so one block carries both a NaN
        // and an infinity.
        in[2000] = std::numeric_limits<float>::quiet_NaN();
        in[2001] = std::numeric_limits<float>::infinity();
        const std::vector<float> out = RoundTrip(*state, in, 256);
        for (float value : out) {
            ASSERT_TRUE(std::isfinite(value));
        }
        // Finite output alone would also be met by a filter stuck at zero. Sound in the last two
        // samples shows that the stream came back.
        EXPECT_GT(std::abs(out.back()) + std::abs(out[out.size() - 2]), 0.0f) << "recovered";
    }
}

TEST(TwResamplerTest, ProcessingAllocatesNothingOnceTheBlockSizeIsSet) {
    for (Mode mode : {Mode::ShortFIR, Mode::LongFIR, Mode::IIR}) {
        auto state = MakeResampler(48000, mode == Mode::LongFIR ? 8 : 4, mode);
        // The buffers have to reach their full size here, before the pointers are taken and the
        // counting starts.
        state->SetMaximumBlockSize(4096);
        const float* up = state->GetHighRateInput();
        const float* queue = state->normalRateUp.input.GetStorage().Items();
        const std::vector<float> in = Noise(4096, 7);
        std::vector<float> out(4096);
        // Opened after the input and output vectors exist, so that only the processing calls are
        // counted.
        TwAllocationScope scope;
        // The sizes start at the maximum, shrink to a single sample and return to the maximum.
        // Neither direction may resize a buffer.
        for (int n : {4096, 32, 1, 4096, 1000}) {
            state->Upsample(in.data(), n);
            state->Downsample(out.data(), n, true);
        }
        EXPECT_EQ(scope.Allocations(), 0);
        EXPECT_EQ(state->GetHighRateInput(), up);
        EXPECT_EQ(state->normalRateUp.input.GetStorage().Items(), queue);
    }
}
