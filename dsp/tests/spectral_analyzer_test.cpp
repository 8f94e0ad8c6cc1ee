// Tests of the analyzer engine's parts: processor kinds, display-bin mapping, band cross-fade,
// deharmonizing, post-processing, smoothing and the enumerations.
#include "dsp/spectral_analyzer.h"

#include "dsp/analyzer_enums.h"
#include "dsp/analyzer_settings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Engine = TwSpectralAnalyzer;
constexpr int Bins = Engine::DisplayBinCount;
constexpr int FFTSize = 64; // 32 log magnitudes per frame

// All bins of the frame are equal, so a test can judge a processor by its first bin alone.
std::vector<float> Constant(float value) {
    return std::vector<float>(FFTSize / 2, value);
}

// The buffer is sized from the processor's own bin count, as Read is given no length. An
// unconfigured count of 0 would make at(0) throw instead of reading outside the vector.
float ReadFirst(const Engine::BlockProcessor& processor) {
    std::vector<float> out(static_cast<std::size_t>(processor.GetBinCount()));
    processor.Read(out.data());
    return out.at(0);
}

TEST(TwSpectralAnalyzerTest, MovingAverageReadsTheMeanOfWhatItHolds) {
    auto average = Engine::CreateBlockProcessor(TwAnalyzerKindAverage);
    average->Configure(4, FFTSize, nullptr);
    EXPECT_FLOAT_EQ(ReadFirst(*average), Engine::LogFloor); // nothing yet
    average->Process(Constant(-3.0f).data());
    EXPECT_FLOAT_EQ(ReadFirst(*average), -3.0f);
    // Ten frames in all go through a window of four, so the oldest entries are replaced more than
    // once and a running sum must not drift.
    for (int i = 0; i < 9; ++i)
        average->Process(Constant(-3.0f).data());
    EXPECT_FLOAT_EQ(ReadFirst(*average), -3.0f);
    // Four frames later only the new value is left.
    for (int i = 0; i < 3; ++i)
        average->Process(Constant(-7.0f).data());
    // The window now holds one -3 and three -7: (-3 - 21) / 4 = -6. The mean is taken over the log
    // values themselves, not over powers.
    EXPECT_FLOAT_EQ(ReadFirst(*average), -6.0f);
    average->Process(Constant(-7.0f).data());
    EXPECT_FLOAT_EQ(ReadFirst(*average), -7.0f);
}

TEST(TwSpectralAnalyzerTest, InfiniteAverageAndHolds) {
    auto infinite = Engine::CreateBlockProcessor(TwAnalyzerKindAverageInfinite);
    infinite->Configure(1, FFTSize, nullptr);
    // All four frames count, although Configure was given a length of 1: (-1 - 2 - 3 - 6) / 4 =
    // -3.
    for (float v : {-1.0f, -2.0f, -3.0f, -6.0f})
        infinite->Process(Constant(v).data());
    EXPECT_FLOAT_EQ(ReadFirst(*infinite), -3.0f);

    // A decaying hold at 20 frames per second falls by one neper in 20 frames.
    const double framesPerSecond = 20.0;
    auto hold = Engine::CreateBlockProcessor(TwAnalyzerKindMaximum);
    // The rate is passed by address, so the variable has to live as long as the processor may read
    // it.
    hold->Configure(1, FFTSize, &framesPerSecond);
    EXPECT_FLOAT_EQ(ReadFirst(*hold), -400.0f);
    hold->Process(Constant(0.0f).data());
    // The input lies far below the held value, so only the decay decides the result: 20 steps of 1
    // / 20 bring 0 down to -1.
    for (int i = 0; i < 20; ++i)
        hold->Process(Constant(-400.0f).data());
    EXPECT_NEAR(ReadFirst(*hold), -1.0f, 1e-5);

    auto peak = Engine::CreateBlockProcessor(TwAnalyzerKindMaximumInfinite);
    peak->Configure(1, FFTSize, nullptr);
    peak->Process(Constant(-2.0f).data());
    // The lower frame must leave the hold as it is; this kind has no rate to decay by.
    peak->Process(Constant(-9.0f).data());
    EXPECT_FLOAT_EQ(ReadFirst(*peak), -2.0f);
}

TEST(TwSpectralAnalyzerTest, ResetEqualsAFreshProcessorOfEveryKind) {
    const double framesPerSecond = 10.0;
    // Besides 0 to 3 the list has 17. The factory has to return a usable processor for it too,
    // because both results are dereferenced at once.
    for (int kind : {0, 1, 2, 3, 17}) {
        auto used = Engine::CreateBlockProcessor(kind);
        auto fresh = Engine::CreateBlockProcessor(kind);
        used->Configure(3, FFTSize, &framesPerSecond);
        fresh->Configure(3, FFTSize, &framesPerSecond);
        used->Process(Constant(-1.5f).data());
        // Two different frames leave history in the used processor. After Reset both get one equal
        // frame, and any trace of the old ones would break the exact comparison.
        used->Process(Constant(-4.0f).data());
        used->Reset();
        const auto frame = Constant(-2.5f);
        used->Process(frame.data());
        fresh->Process(frame.data());
        std::vector<float> a(FFTSize / 2), b(FFTSize / 2);
        used->Read(a.data());
        fresh->Read(b.data());
        EXPECT_EQ(a, b) << kind;
    }
}

// An axis of 64 points over an FFT of 64 bins at 1 Hz per bin, reaching past Nyquist.
std::unique_ptr<TwFrequencyAxis> TestAxis() {
    auto axis = std::make_unique<TwFrequencyAxis>();
    axis->Set(64, 64.0, 1.0, 64.0, 64);
    return axis;
}

TEST(TwSpectralAnalyzerTest, MapToDisplayBinsInterpolatesThenTakesMaxima) {
    const auto axis = TestAxis();
    // The positions are in units of FFT bins and may be fractional; the spacing between neighbours
    // decides below which rule applies.
    const float* r = axis->GetBinPositions();
    // m[k] = e^(k / 4): geometric interpolation of an exponential is exact.
    std::vector<float> m(32);
    for (int k = 0; k < 32; ++k)
        m[k] = std::exp(k / 4.0f);
    std::vector<float> maxima(64), means(64);
    Engine::MapToDisplayBins(*axis, m.data(), 32, maxima.data(), true);
    Engine::MapToDisplayBins(*axis, m.data(), 32, means.data(), false);
    int i = 0;
    // While neighbouring points are at most one FFT bin apart, values are interpolated, and the
    // maximum and mean modes must agree exactly. The test for i == 0 keeps r[i - 1] from reading
    // before the array.
    for (; i < 64 && (i == 0 || r[i] - r[i - 1] <= 1.0f); ++i) {
        EXPECT_NEAR(maxima[i], std::exp(r[i] / 4.0f), 1e-4 * maxima[i]) << i;
        EXPECT_EQ(maxima[i], means[i]);
    }
    // These two checks make sure that the axis really exercises both rules, so that neither loop
    // is passed without work.
    ASSERT_GT(i, 10);
    ASSERT_LT(i, 64);
    bool zeros = false;
    // Then the FFT bins within half a display step on either side.
    for (; i < 64; ++i) {
        // The last point has no right neighbour, so its border is extrapolated by half the step
        // before it: r + 0.5 * (r - previous).
        const float upper = i + 1 < 64 ? 0.5f * (r[i] + r[i + 1]) : 1.5f * r[i] - 0.5f * r[i - 1];
        // The covered bins are a up to but not including b, limited to the 32 that exist. Borders
        // of 12.3 and 13.9 give a = 13 and b = 14, so only bin 13 counts.
        const int a = std::min(static_cast<int>(std::ceil(0.5f * (r[i - 1] + r[i]))), 32);
        const int b = std::min(static_cast<int>(std::ceil(upper)), 32);
        // An empty range means that the spectrum has ended. The flag is never cleared, so every
        // later display bin must be 0 as well.
        if (a >= b)
            zeros = true;
        if (zeros) {
            EXPECT_EQ(maxima[i], 0.0f) << i;
            EXPECT_EQ(means[i], 0.0f) << i;
            continue;
        }
        // The values of m rise with k, so the maximum of the range is its last bin, b - 1.
        EXPECT_FLOAT_EQ(maxima[i], m[b - 1]) << i;
        double mean = 0.0;
        for (int k = a; k < b; ++k)
            mean += m[k];
        EXPECT_NEAR(means[i], mean / (b - a), 1e-4 * means[i]) << i;
    }
    // Past Nyquist (r held at 31) the bins are empty.
    EXPECT_TRUE(zeros);

    // Half way between two bins: the geometric mean. One point at sqrt(0.25 * 1) = 0.5 Hz, at
    // 1 Hz per bin.
    const float pair[2] = {1.0f, 4.0f};
    auto single = std::make_unique<TwFrequencyAxis>();
    single->Set(4, 4.0, 0.25, 1.0, 1);
    ASSERT_NEAR(single->GetBinPositions()[0], 0.5f, 1e-6);
    float out = 0.0f;
    Engine::MapToDisplayBins(*single, pair, 2, &out, true);
    // The geometric mean of 1 and 4 is 2; linear interpolation would give 2.5.
    EXPECT_NEAR(out, 2.0f, 1e-5);
}

TEST(TwSpectralAnalyzerTest, BandCrossfadesAreComplementary) {
    std::vector<double> total(Bins, 0.0);
    for (int band = 0; band < Engine::BandCount; ++band) {
        std::vector<float> weights(Bins, 1.0f);
        Engine::CrossfadeBand(band, weights.data());
        // The borders fall as the index rises. A band reaches from its own border down to the one
        // two entries on, so it overlaps the next band between the two entries after its own. The
        // last band has no such entry and runs down to bin 0.
        const int lowest = band + 2 <= Engine::BandCount ? Engine::BandBorders[band + 2] : 0;
        for (int i = lowest; i <= Engine::BandBorders[band]; ++i)
            total[i] += weights[i];
    }
    // Every display bin is covered, and where two bands overlap their weights add up to 1, so
    // joining the bands changes no level.
    for (int i = 0; i < Bins; ++i)
        EXPECT_NEAR(total[i], 1.0, 1e-5) << i;
}

TEST(TwSpectralAnalyzerTest, Deharmonize) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(0.01f, 1.0f);
    std::vector<float> m(40);
    for (float& v : m)
        v = uniform(random);
    std::vector<float> scratch(40);

    auto unchanged = m;
    Engine::Deharmonize(unchanged.data(), scratch.data(), 40, 0.0);
    EXPECT_EQ(unchanged, m);
    // A spectrum this small has to come back bit for bit even at full amount, where a rescaling by
    // its maximum could otherwise amplify it.
    std::vector<float> tiny(40, 1e-6f);
    auto tinyCopy = tiny;
    Engine::Deharmonize(tiny.data(), scratch.data(), 40, 1.0);
    EXPECT_EQ(tiny, tinyCopy);

    // Amount 1: each covered bin times its harmonic bins, the rest 0, rescaled to the maximum.
    std::vector<double> expected(m.begin(), m.end());
    // Positions are counted from bin 1, so bin 5 has its second harmonic at 1 + 4 * 2 = 9. Bin 10
    // still has all its harmonics below 40 (the fourth at 37), but for bin 11 it would be 41, so
    // bins 11 to 39 and bin 0 become 0. The factors come from the untouched m.
    for (int harmonic = 2; harmonic <= 4; ++harmonic)
        for (int j = 0; j < 40; ++j)
            expected[j] *= j >= 1 && 1 + (j - 1) * harmonic < 40 ? m[1 + (j - 1) * harmonic] : 0.0;
    const double oldMaximum = *std::max_element(m.begin(), m.end());
    const double newMaximum = *std::max_element(expected.begin(), expected.end());
    auto result = m;
    Engine::Deharmonize(result.data(), scratch.data(), 40, 1.0);
    for (int j = 0; j < 40; ++j)
        EXPECT_NEAR(result[j], expected[j] * oldMaximum / newMaximum, 1e-5) << j;
}

TEST(TwSpectralAnalyzerTest, PostProcessingTiltGainAndSmoothing) {
    std::vector<float> values(Bins, 1.0f);
    const double slope = 4.5, gain = 6.0;
    Engine::PostProcessor post;
    // The processor holds pointers to the settings, and a null pointer leaves out that step; slope
    // has to outlive the call to Process.
    post.slope = &slope;
    post.Process(values.data());
    // 4.5 dB per octave over 1023 bins of 0.0097322 octaves.
    EXPECT_NEAR(20.0 * std::log10(values[1023] / values[0]), 44.80, 0.01);
    // The tilt turns about the first bin, which keeps its value.
    EXPECT_FLOAT_EQ(values[0], 1.0f);

    std::vector<float> flat(Bins, 2.0f);
    Engine::PostProcessor gainOnly;
    gainOnly.gain = &gain;
    Engine::SmoothingKernel none; // width 1: no smoothing
    gainOnly.smoothing = &none;
    gainOnly.Process(flat.data());
    // A gain of 6 dB is a factor of 10^(6 / 20) = 10^0.3, about 1.995.
    EXPECT_NEAR(flat[100], 2.0f * std::pow(10.0f, 0.3f), 1e-5);

    // Nothing referenced: nothing changes.
    std::vector<float> same(Bins, 3.0f);
    Engine::PostProcessor empty;
    empty.Process(same.data());
    EXPECT_EQ(same, std::vector<float>(Bins, 3.0f));
    // The last argument of 1.0 is the neutral tilt and must leave the values exactly as they were.
    ApplySlopeTilt(same.data(), Bins, 1.0);
    EXPECT_EQ(same, std::vector<float>(Bins, 3.0f));
}

TEST(TwSpectralAnalyzerTest, SmoothingKernelForms) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    std::vector<float> noise(Bins);
    for (float& v : noise)
        v = uniform(random);

    // The widths cover both convolution forms, as 45 and 200 are above the limit of 30, and a
    // fractional width: 10.2 gives a half width of 11.
    for (double width : {3.0, 10.2, 45.0, 200.0}) {
        Engine::SmoothingKernel kernel;
        kernel.SetWidth(width);
        const int n = kernel.GetHalfWidth();
        EXPECT_EQ(n, static_cast<int>(std::ceil(width)));
        const auto& taps = kernel.GetTaps();
        ASSERT_EQ(taps.size(), static_cast<std::size_t>(2 * n + 1));
        double sum = 0.0;
        for (float tap : taps)
            sum += tap;
        EXPECT_NEAR(sum, 1.0, 1e-5);
        // The shape follows the exact width and not the rounded one: at 10.2 the first ratio is
        // exp(-(2 / 10.2)^2), about 0.962.
        EXPECT_NEAR(taps[n + 1] / taps[n], std::exp(-std::pow(2.0 / width, 2.0)), 1e-5);

        // A constant stays constant in every form.
        std::vector<float> constant(Bins, 0.25f), out(Bins);
        // This holds up to the ends only if the taps add up to 1 and positions outside the array
        // read as the nearest edge value.
        kernel.Apply(out.data(), constant.data(), Bins, true);
        for (float v : out)
            ASSERT_NEAR(v, 0.25f, 1e-5) << width;
        kernel.ApplyAnalytical(out.data(), constant.data(), Bins);
        for (float v : out)
            ASSERT_NEAR(v, 0.25f, 1e-5) << width;

        // The FFT form (n > 30) equals the direct form.
        std::vector<float> direct(Bins), fast(Bins);
        // The last argument false forces the direct form; true allows the FFT form, which is used
        // only for the wide kernels. For the narrow ones the two calls do the same work.
        kernel.Apply(direct.data(), noise.data(), Bins, false);
        kernel.Apply(fast.data(), noise.data(), Bins, true);
        for (int i = 0; i < Bins; ++i)
            ASSERT_NEAR(fast[i], direct[i], 2e-5) << width << " " << i;
        // In place equals out of place.
        auto inPlace = noise;
        // Source and destination are the same array here. The result must be exact, so no input
        // may be overwritten while it is still needed.
        kernel.Apply(inPlace.data(), inPlace.data(), Bins, true);
        EXPECT_EQ(inPlace, fast);
    }

    // The direct form against a slow reference with edge extension.
    Engine::SmoothingKernel kernel;
    kernel.SetWidth(6.0);
    const int n = kernel.GetHalfWidth();
    std::vector<float> out(Bins);
    kernel.Apply(out.data(), noise.data(), Bins, false);
    // With a half width of 6, indices 0 and 3 reach past the lower end and 1020 and 1023 past the
    // upper, while 500 stays inside.
    for (int i : {0, 3, 500, 1020, 1023}) {
        double expected = 0.0;
        for (int k = 0; k <= 2 * n; ++k)
            expected += kernel.GetTaps()[k] * noise[std::clamp(i + k - n, 0, Bins - 1)];
        EXPECT_NEAR(out[i], expected, 1e-5) << i;
    }
}

TEST(TwSpectralAnalyzerTest, EnumerationNames) {
    EXPECT_STREQ(GetSpectralAnalyzerChannelModeName(3), "Left and right");
    EXPECT_EQ(GetSpectralAnalyzerChannelModeName(4), nullptr);
    EXPECT_EQ(FindSpectralAnalyzerChannelMode("Right"), 1);
    EXPECT_EQ(FindSpectralAnalyzerChannelMode("Left and right"), 3);
    EXPECT_EQ(FindSpectralAnalyzerChannelMode("right"), 2); // exact comparison
    EXPECT_EQ(FindSpectralAnalyzerChannelMode("Surround"), 2);
    EXPECT_EQ(FindSpectralAnalyzerChannelMode(""), 2);
    EXPECT_STREQ(GetSpectralAnalyzerFFTSizeName(4), "16384");
    EXPECT_EQ(FindSpectralAnalyzerFFTSize("1024"), 0);
    // An unknown size name falls back to index 2, as unknown channel modes do above.
    EXPECT_EQ(FindSpectralAnalyzerFFTSize("512"), 2);
    EXPECT_EQ(EnumIndexFromNormalized(0.0, 4), 0);
    EXPECT_EQ(EnumIndexFromNormalized(0.5, 4), 2); // 1.5 + 0.5
    // The index is value * (count - 1) + 0.5, cut to an integer: 0.6 * 4 + 0.5 = 2.9 gives 2.
    // Values above 1 are held at the last index.
    EXPECT_EQ(EnumIndexFromNormalized(0.6, 5), 2);
    EXPECT_EQ(EnumIndexFromNormalized(1.0, 9), 8);
    EXPECT_EQ(EnumIndexFromNormalized(7.0, 9), 8);
}

TEST(TwSpectralAnalyzerTest, SettingsGiveLengthMaskAndSmoothing) {
    TwAnalyzerSettings settings;
    EXPECT_EQ(GetAnalyzerFFTLength(settings), 4096);
    settings.fftSize = TwAnalyzerFFT16384;
    EXPECT_EQ(GetAnalyzerFFTLength(settings), 16384);
    // Super resolution overrides the chosen size: 16384 is still set, but the length becomes 2048.
    settings.superResolution = true;
    EXPECT_EQ(GetAnalyzerFFTLength(settings), 2048);

    settings.kindEnabled[2] = true;
    auto pipeline = MakePipelineSettings(settings);
    EXPECT_DOUBLE_EQ(pipeline.overlapFraction, 0.75);
    EXPECT_TRUE(pipeline.kindMask[0] && pipeline.kindMask[2]);
    EXPECT_FALSE(pipeline.kindMask[1] || pipeline.kindMask[3]);
    // With the analyzer off and the sonogram on, only kind 0 is still needed. Kind 2 remains
    // enabled in the settings but has to drop out of the mask.
    settings.enabled = false;
    settings.sonogramEnabled = true;
    pipeline = MakePipelineSettings(settings);
    EXPECT_TRUE(pipeline.kindMask[0]);
    EXPECT_FALSE(pipeline.kindMask[2]);

    EXPECT_EQ(GetSmoothingWidth(0.01), 10.0); // round(10.24)
    EXPECT_EQ(GetSmoothingWidth(0.002), 1.0); // 2 bins: no smoothing
    EXPECT_EQ(GetSmoothingWidth(0.0029296875), 3.0);
    // 2.0 * 1024 would be 2048, so the width is limited to the 1024 display bins.
    EXPECT_EQ(GetSmoothingWidth(2.0), 1024.0);
}

} // namespace
