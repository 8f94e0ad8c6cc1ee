// The SSE2 two-channel detector against the scalar one: equal bit for bit in every standard
// pair, over levels that cross the knees, in place and across blocks.
#include "plugins/compressor/compressor_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The rows below fill these fields by position, so a field put anywhere but at the end shifts the
// values in every row.
struct PairCase {
    int kneeMode;
    double threshold;
    double ratio;
    double kneeSize;
    double gainDb;
};

TEST(TwCompressorDetectorTest, SseLanesEqualTheScalarDetector) {
    const PairCase cases[] = {
        {TwCompressorCurve::Hard, 0.5, 4.0, 0.25, 0.0},
        {TwCompressorCurve::Hard, 0.2, 20.0, 0.25, 9.0},
        {TwCompressorCurve::Linear, 0.5, 4.0, 0.5, 0.0},
        {TwCompressorCurve::Linear, 0.3, 8.0, 1.0, -6.0},
        {TwCompressorCurve::Soft, 0.5, 4.0, 0.25, 3.0},
        {TwCompressorCurve::Soft, 0.3, 12.0, 1.0, 0.0},
    };
    // One minus the value becomes take, so the two weights add up to one: 0.0 gives a take of 1.0,
    // and 0.999 one of about 0.001.
    const double rms[] = {0.0, 0.9, 0.999};
    // A fixed seed repeats the noise from run to run; declared outside the loops, the generator
    // still gives every case new samples.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const PairCase& c : cases) {
        TwCompressorCurve::Settings settings;
        settings.kneeMode = c.kneeMode;
        settings.threshold = c.threshold;
        settings.ratio = c.ratio;
        settings.kneeSize = c.kneeSize;
        settings.gainDb = c.gainDb;
        TwCompressorCurve curve;
        curve.Setup(settings);
        for (double keep : rms) {
            TwCompressorDetector detector;
            detector.inputGain = curve.GetInputGain();
            detector.keep = keep;
            detector.take = 1.0 - keep;
            detector.attack = 0.99;
            detector.release = 0.999;
            // Bursts over a decaying level, so the envelope sweeps through the knee both ways.
            constexpr int Frames = 3000;
            std::vector<float> left(Frames), right(Frames);
            for (int i = 0; i < Frames; ++i) {
                // The integer division picks alternate stretches of 250 frames. Frame 249 has a
                // level of about 0.66; frame 250 drops to a tenth, about 0.066.
                const float envelope = std::exp(-i / 600.0f) * ((i / 250) % 2 == 0 ? 1.0f : 0.1f);
                left[i] = noise(generator) * envelope;
                right[i] = noise(generator) * envelope * 0.5f;
            }
            std::vector<float> scalarLeft = left, scalarRight = right;
            // The two channels start from different states, so a pair detector that swapped its
            // lanes or ignored the stored state would give other results.
            double scalarPower[2] = {0.0, 0.3};
            double scalarEnvelope[2] = {0.0, 0.5};
            double power[2] = {0.0, 0.3};
            double envelope[2] = {0.0, 0.5};
            const auto gain = [&](double x) { return curve.StandardGain(x); };
            for (int start = 0; start < Frames; start += 700) {
                // 3000 frames make four blocks of 700 and one of 200; the power and envelope
                // variables carry the state from one to the next.
                const int n = std::min(700, Frames - start);
                TwRunChannelDetector(detector, scalarPower[0], scalarEnvelope[0],
                                     scalarLeft.data() + start, scalarLeft.data() + start,
                                     scalarLeft.data() + start, n, gain);
                TwRunChannelDetector(detector, scalarPower[1], scalarEnvelope[1],
                                     scalarRight.data() + start, scalarRight.data() + start,
                                     scalarRight.data() + start, n, gain);
                // The same pointers serve as all three buffer arguments, so the samples are
                // overwritten; the scalar run therefore works on its own copies.
                float* channels[2] = {left.data() + start, right.data() + start};
                TwRunChannelPairDetectorSse2(detector, curve, power, envelope, channels, channels,
                                             channels, n);
            }
            for (int i = 0; i < Frames; ++i) {
                // Exact comparison without a tolerance; ASSERT stops at the first frame that
                // differs instead of reporting thousands.
                ASSERT_EQ(left[i], scalarLeft[i]) << "mode " << c.kneeMode << " frame " << i;
                ASSERT_EQ(right[i], scalarRight[i]) << "mode " << c.kneeMode << " frame " << i;
            }
            for (int k = 0; k < 2; ++k) {
                // The state is held in doubles, so a small difference here could vanish when the
                // samples are rounded to float.
                EXPECT_EQ(power[k], scalarPower[k]);
                EXPECT_EQ(envelope[k], scalarEnvelope[k]);
            }
        }
    }
}

} // namespace
