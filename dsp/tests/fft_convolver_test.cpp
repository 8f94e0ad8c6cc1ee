// Tests of the overlap-add FFT convolver against direct convolution, its block buffers and its
// behaviour on non-finite input.
#include "dsp/fft_convolver.h"

#include "dsp/tests/allocation_counter.h"
#include "testing/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// y[t] = sum h[k] x[t - delay - k], in double.
std::vector<double> Convolve(const std::vector<float>& taps, const std::vector<float>& in,
                             int delay) {
    std::vector<double> out(in.size());
    // Costs one multiply per tap and output sample, which test-sized inputs can bear. Double sums
    // keep the reference's own rounding far below the tolerances used on it.
    for (size_t t = 0; t < in.size(); ++t) {
        double sum = 0;
        for (size_t k = 0; k < taps.size(); ++k) {
            // Signed on purpose: t - delay - k goes below zero at the start, and an unsigned
            // difference would wrap to a huge index. With delay 512, t = 511 and k = 0 the index
            // is -1, so the term is skipped and the first 512 references are exactly zero.
            const long index = long(t) - delay - long(k);
            if (index >= 0) {
                sum += double(taps[k]) * in[size_t(index)];
            }
        }
        out[t] = sum;
    }
    return out;
}

// Runs the stream through in calls of the given lengths, cycling through them.
std::vector<float> RunStream(TwFFTConvolver<512>& engine, TwFIRBlockBuffers<512>& state,
                             const std::vector<float>& in, const std::vector<int>& lengths) {
    std::vector<float> out(in.size());
    size_t at = 0;
    for (size_t call = 0; at < in.size(); ++call) {
        // The last call is cut to what is left. A length of 0 is allowed, but at least one length
        // must be positive or the loop would not end.
        const int n = std::min<int>(lengths[call % lengths.size()], int(in.size() - at));
        engine.Process(state, in.data() + at, out.data() + at, n);
        at += size_t(n);
    }
    return out;
}

} // namespace

TEST(TwFFTConvolverTest, MatchesDirectConvolutionWithTheBlockDelay) {
    // 513 taps are one more than the block, so a block's response reaches 512 samples past its end
    // and the overlap is fully used.
    const std::vector<float> taps = Noise(513, 1);
    TwFFTConvolver<512> engine;
    engine.SetFilter(taps.data(), int(taps.size()));
    const std::vector<float> in = Noise(5000, 2);
    const std::vector<double> expected = Convolve(taps, in, 512);

    // One engine serves both streams: the stream's history lives in the state object, so two
    // states run side by side without mixing.
    TwFIRBlockBuffers<512> whole, split;
    const std::vector<float> a = RunStream(engine, whole, in, {int(in.size())});
    // The lengths add up to 2697, so the 5000 samples take a second round, whose 2048 is cut to
    // 1691. They cover calls shorter than a block, an empty one and one spanning several blocks.
    const std::vector<float> b = RunStream(engine, split, in, {100, 1, 511, 0, 2048, 37});
    for (size_t t = 0; t < in.size(); ++t) {
        ASSERT_NEAR(a[t], expected[t], 2e-5) << t;
    }
    // Compared to the bit, because equal frames go through equal arithmetic however the calls were
    // cut.
    EXPECT_EQ(a, b) << "the frames do not depend on how the stream is cut";
    // Exact equality holds here because these samples are zeros waiting in the output queue, not
    // results of a transform.
    for (int t = 0; t < 512; ++t) {
        ASSERT_EQ(a[size_t(t)], 0.0f) << "the queued zeros come first";
    }
}

TEST(TwFFTConvolverTest, BlocksRunOnlyWhenFull) {
    std::vector<float> taps(3, 0.0f);
    taps[2] = 1.0f; // a delay of two samples
    TwFFTConvolver<512> engine;
    engine.SetFilter(taps.data(), 3);
    TwFIRBlockBuffers<512> state;
    // A fresh state starts with one block of zeros to hand out, which makes the delay of 512 and
    // lets a call return as many samples as it takes.
    EXPECT_EQ(state.output.GetSize(), 512);
    EXPECT_EQ(state.input.GetSize(), 0);

    std::vector<float> in(512, 1.0f), out(512);
    engine.Process(state, in.data(), out.data(), 512);
    // The 512 samples fill the input and are consumed at once; the output gives up its 512 zeros
    // and receives the 512 filtered samples, so both sizes end where they began.
    EXPECT_EQ(state.input.GetSize(), 0) << "one block ran";
    EXPECT_EQ(state.output.GetSize(), 512);
    float one = 1.0f, result = -1.0f;
    engine.Process(state, &one, &result, 1);
    EXPECT_EQ(state.input.GetSize(), 1) << "no block ran";
    // The zeros are used up, so this is sample 0 of the first filtered block, which the two-sample
    // delay leaves at zero. It comes out of an inverse FFT, hence the tolerance.
    EXPECT_NEAR(result, 0.0f, 1e-6);

    // 100 samples give 100 outputs; the rise of the delayed ones follows the zeros.
    std::vector<float> hundred(100);
    engine.Process(state, in.data(), hundred.data(), 100);
    // Of the 512 filtered samples 1 and then 100 were taken, and the input holds only 101, too few
    // for a block: 512 - 1 - 100 = 411.
    EXPECT_EQ(state.output.GetSize(), 411);
    EXPECT_NEAR(hundred[0], 0.0f, 1e-6);
    // Element 1 is sample 2 of the filtered block, the first one reached by the ones after the
    // delay of two; element 0 is sample 1 and still zero.
    EXPECT_NEAR(hundred[1], 1.0f, 1e-6);
}

TEST(TwFFTConvolverTest, ResetKeepsStorageAndRepeats) {
    TwFIRBlockBuffers<512> state;
    std::vector<float> noise = Noise(3000, 3), out(3000);
    TwFFTConvolver<512> engine;
    engine.SetFilter(noise.data(), 513);
    // 3000 samples are five blocks and 440 more, so the state is left with a part-filled input and
    // a tail from the last block, both of which Reset has to clear.
    engine.Process(state, noise.data(), out.data(), 3000);
    const float* storage = state.output.GetStorage().Items();
    const int capacity = state.output.GetStorage().Count();
    state.Reset();
    TwFIRBlockBuffers<512> fresh;
    // Resetting a state that is already reset must change nothing, neither its storage nor its
    // sizes.
    state.Reset();
    EXPECT_EQ(state.output.GetStorage().Items(), storage);
    EXPECT_EQ(state.output.GetStorage().Count(), capacity);
    EXPECT_EQ(state.output.GetSize(), 512);
    EXPECT_EQ(state.input.GetSize(), 0);
    std::vector<float> a(700), b(700);
    engine.Process(state, noise.data(), a.data(), 700);
    engine.Process(fresh, noise.data(), b.data(), 700);
    // 700 samples run one block, so the last 188 outputs would show a tail left over from the
    // noise before the reset.
    EXPECT_EQ(a, b);
}

TEST(TwFFTConvolverTest, WithoutFilterTheStreamIsOnlyDelayed) {
    TwFFTConvolver<512> engine;
    TwFIRBlockBuffers<512> state;
    const std::vector<float> in = Noise(1500, 4);
    const std::vector<float> out = RunStream(engine, state, in, {300});
    for (size_t t = 512; t < in.size(); ++t) {
        // Equal to the bit, so the samples must be passed on without the rounding that a trip
        // through the FFT would add.
        ASSERT_EQ(out[t], in[t - 512]);
    }
}

TEST(TwFFTConvolverTest, NonFiniteFramesLeaveAsZeros) {
    const std::vector<float> taps = Noise(513, 5);
    TwFFTConvolver<512> engine;
    engine.SetFilter(taps.data(), 513);
    std::vector<float> in = Noise(4096, 6);
    // 3e38 is itself finite, but two such neighbours add up to more than a float holds (about
    // 3.4e38), so the overflow arises inside the transform and not in the input.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e38f}) {
        std::vector<float> spoiled = in;
        spoiled[1000] = bad;
        spoiled[1001] = bad;
        TwFIRBlockBuffers<512> state;
        const std::vector<float> out = RunStream(engine, state, spoiled, {256});
        for (float value : out) {
            ASSERT_TRUE(std::isfinite(value));
        }
        // Later frames are untouched: from two blocks past the spoiled frame on, the output is
        // the convolution of the stream with that frame (samples 512 to 1023) left out.
        std::vector<float> cut = in;
        std::fill(cut.begin() + 512, cut.begin() + 1024, 0.0f);
        const std::vector<double> expected = Convolve(taps, cut, 512);
        // The spoiled frame ends at 1023; adding the delay of 512 and the reach of 512 samples of
        // the 513 taps, its last trace is at 2047. The loop starts at 2049, just after it.
        for (size_t t = 1024 + 512 + 513; t < in.size(); ++t) {
            ASSERT_NEAR(out[t], expected[t], 2e-5) << t;
        }
    }
}

TEST(TwFFTConvolverTest, ProcessingAllocatesNothingAfterReset) {
    const std::vector<float> taps = Noise(2049, 7);
    TwFFTConvolver<2048> engine;
    engine.SetFilter(taps.data(), 2049);
    TwFIRBlockBuffers<2048> state;
    // Makes room for the largest call used below before anything is counted.
    state.Reset(8192);
    const float* input = state.input.GetStorage().Items();
    const float* output = state.output.GetStorage().Items();
    std::vector<float> block = Noise(8192, 8);
    TwAllocationScope scope;
    for (int n : {8192, 1, 4000, 8192, 77}) {
        // Runs in place, over the same block each time. The first three calls leave 1953 samples
        // waiting, so the second call of 8192 meets a part-filled input, which needs the most
        // room.
        engine.Process(state, block.data(), block.data(), n);
    }
    EXPECT_EQ(scope.Allocations(), 0);
    EXPECT_EQ(state.input.GetStorage().Items(), input);
    EXPECT_EQ(state.output.GetStorage().Items(), output);
}
