// Tests of the equalizer's band processing: responses of every band type against the analytic
// biquad formulas, harmonics and cascades, listening, stability, gain and saturation.
#include "plugins/equalizer/equalizer_processor_plugin.h"

#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "testing/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// |H(e^jw)| of (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
double Magnitude(const double (&b)[3], const double (&a)[3], double w) {
    // z1 is the unit delay z^-1 on the unit circle at w radians per sample, so the polynomials
    // give the steady-state response at exactly that frequency.
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    // The coefficients need no normalising by a0: a factor common to b and a cancels in the
    // quotient, so callers pass the designs as written, with a0 = 1 + alpha for example.
    return std::abs((b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2));
}

// The analytic magnitude of one band section, written out from the textbook designs (peaking,
// shelving with 2 sqrt(A) alpha, the 12 dB passes, band-pass with 0 dB peak, notch, and the
// one-pole passes), independently of the filter library.
double AnalyticMagnitude(int type, double gainDb, double f0, double rate, double quality,
                         double f) {
    // w0 is the band's own frequency and w the probed one, both in radians per sample. Only w0
    // shapes the coefficients; w is where the finished section is evaluated.
    const double w0 = 2 * Pi * f0 / rate;
    const double w = 2 * Pi * f / rate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2 * quality);
    // A is the square root of the linear gain, because the peak design applies it twice: at the
    // centre the ratio is (alpha * A) / (alpha / A) = A^2. For 9 dB, A is about 1.679 and A^2
    // about 2.818, which is 10^(9/20).
    const double A = std::pow(10.0, gainDb / 40);
    const double s = 2 * std::sqrt(A) * alpha;
    // The numbers are the band types that the tests store in BandPoint::type: peak, low shelf,
    // high shelf, low-pass, high-pass, one-pole low-pass, one-pole high-pass, band-pass. Any other
    // value falls to the notch, so a newly added type would be measured against a notch until it
    // gets its own case.
    switch (type) {
    case 0:
        return Magnitude({1 + alpha * A, -2 * c, 1 - alpha * A},
                         {1 + alpha / A, -2 * c, 1 - alpha / A}, w);
    case 1:
        return Magnitude(
            {A * ((A + 1) - (A - 1) * c + s), 2 * A * ((A - 1) - (A + 1) * c),
             A * ((A + 1) - (A - 1) * c - s)},
            {(A + 1) + (A - 1) * c + s, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - s},
            w);
    case 2:
        return Magnitude(
            {A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c),
             A * ((A + 1) + (A - 1) * c - s)},
            {(A + 1) - (A - 1) * c + s, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s}, w);
    case 3:
        return Magnitude({(1 - c) / 2, 1 - c, (1 - c) / 2}, {1 + alpha, -2 * c, 1 - alpha}, w);
    case 4:
        return Magnitude({(1 + c) / 2, -(1 + c), (1 + c) / 2}, {1 + alpha, -2 * c, 1 - alpha}, w);
    case 5: {
        // The single pole lies at e^-w0. The numerator 1 - o equals the denominator at 0 Hz, so
        // the low-pass has unity gain there.
        const double o = std::exp(-w0);
        return Magnitude({1 - o, 0, 0}, {1, -o, 0}, w);
    }
    case 6: {
        // Same pole as the low-pass, with a zero at 0 Hz. The factor (1 + o) / 2 brings the gain
        // to one at Nyquist, where z^-1 = -1 and the quotient is (1 + o) / (1 + o).
        const double o = std::exp(-w0);
        return Magnitude({(1 + o) / 2, -(1 + o) / 2, 0}, {1, -o, 0}, w);
    }
    case 7:
        return Magnitude({alpha, 0, -alpha}, {1 + alpha, -2 * c, 1 - alpha}, w);
    default:
        return Magnitude({1, -2 * c, 1}, {1 + alpha, -2 * c, 1 - alpha}, w);
    }
}

// Amplitude of the sine at f in a signal, by a least-squares fit of a sin + b cos (exact for a
// pure sinusoid over any window).
double FitAmplitude(const std::vector<float>& y, int first, double f, double rate) {
    // Sums for the two normal equations of the fit: products of the sine and cosine with each
    // other, and of the signal with each.
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    // Samples before first are left out so that a filter's settling does not bias the fit. The
    // phase still counts from sample 0 of the signal, which changes only the split between a and
    // b.
    for (int n = first; n < static_cast<int>(y.size()); ++n) {
        const double phase = 2 * Pi * f * n / rate;
        const double sn = std::sin(phase);
        const double cs = std::cos(phase);
        ss += sn * sn;
        sc += sn * cs;
        cc += cs * cs;
        ys += y[static_cast<std::size_t>(n)] * sn;
        yc += y[static_cast<std::size_t>(n)] * cs;
    }
    // The determinant is zero if the sine or the cosine vanishes on every sample, so f must lie
    // strictly between 0 and Nyquist and the window must hold at least two samples.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    // Combining both parts makes the result independent of the phase shift a filter adds.
    return std::hypot(a, b);
}

// The phase starts at zero, so the first sample is exactly 0. Tests that look at the first output
// sample rely on this: whatever appears there comes from filter memory and not from the input.
std::vector<float> Sine(double f, double rate, int frames, double amplitude = 1.0) {
    std::vector<float> x(static_cast<std::size_t>(frames));
    for (int n = 0; n < frames; ++n) {
        x[static_cast<std::size_t>(n)] =
            static_cast<float>(amplitude * std::sin(2 * Pi * f * n / rate));
    }
    return x;
}

// Runs one channel through the processor in blocks.
std::vector<float> RunBlocks(TwEqualizerProcessorPlugin& eq, const std::vector<float>& input,
                             int block = 512) {
    std::vector<float> output(input.size());
    // The filter state stays in eq between blocks and between calls, so consecutive calls act as
    // one continuous stream. The block length must be positive or the loop would not advance.
    for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(block)) {
        // The last block is shortened to what remains: 1000 samples at the default length run as
        // 512 and then 488.
        const int n = static_cast<int>(std::min<std::size_t>(block, input.size() - start));
        // The processor only reads its inputs.
        float* in = const_cast<float*>(input.data()) + start;
        float* out = output.data() + start;
        eq.ProcessBlock(TwAudioBlock(&in, &out, n, {1, 1, 1, 1}), 1);
    }
    return output;
}

// An equalizer with every band off, set up for one channel at the rate.
void Prepare(TwEqualizerProcessorPlugin& eq, double rate, int channels = 1) {
    // A new equalizer has the band at index 3 switched on, so all bands are cleared to leave only
    // those a test asks for.
    for (int i = 0; i < eq.GetBandCount(); ++i) {
        eq.GetBand(i).enabled = false;
    }
    eq.SetChannels(channels, rate);
    eq.SetProcessingParameters(rate, 1.0);
}

// Changes the band's fields only. The sections follow when the caller runs Update or
// SetProcessingParameters, so further fields can be set through the returned reference before
// that.
BandPoint& UseBand(TwEqualizerProcessorPlugin& eq, int index, int type, double hertz, double gain) {
    BandPoint& band = eq.GetBand(index);
    band.enabled = true;
    band.type = type;
    // The horizontal position is the base-10 logarithm of the frequency: 1000 Hz is stored as 3.
    band.x = std::log10(hertz);
    band.y = gain;
    return band;
}

struct ResponseCase {
    int type;
    double rate;
};

class TwEqualizerResponseTest : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(TwEqualizerResponseTest, SteadyStateGainMatchesAnalyticResponse) {
    const ResponseCase param = GetParam();
    const double rate = param.rate;
    // Types without a gain get 0 dB, so that the analytic formula and the band receive the same
    // value.
    const double gain = BandTypeHasGain(param.type) ? 9.0 : 0.0;
    const double band = 1000.0;
    // The probes lie below, at and above the 1 kHz band. The highest, 9 kHz, stays under Nyquist
    // at the lowest tested rate, 44.1 kHz.
    for (const double f : {60.0, 400.0, 1000.0, 2500.0, 9000.0}) {
        // Each probe gets a fresh equalizer, so no ringing from the previous frequency enters the
        // measurement.
        TwEqualizerProcessorPlugin eq;
        Prepare(eq, rate);
        UseBand(eq, 2, param.type, band, gain);
        eq.Update();
        ASSERT_EQ(eq.GetActiveSectionCount(), 1);
        // A quarter of a second leaves room for settling before the 8192 samples that are fitted:
        // 11025 frames at 44.1 kHz give 2833 samples to settle, 24000 at 96 kHz give 15808.
        const int frames = static_cast<int>(rate * 0.25);
        const std::vector<float> y = RunBlocks(eq, Sine(f, rate, frames));
        const double measured = FitAmplitude(y, frames - 8192, f, rate);
        // The Q is read back from the band, so the test checks the filter's shape at whatever Q
        // the band has by default and not the default itself.
        const double expected =
            AnalyticMagnitude(param.type, gain, band, rate, eq.GetBand(2).GetRealQ(), f);
        // Near a zero of the response, such as the notch at its own centre, the decibel value runs
        // towards minus infinity and a tiny error would look huge. Below 0.01, which is -40 dB,
        // the linear amplitudes are compared instead.
        if (expected > 0.01) {
            EXPECT_NEAR(20 * std::log10(measured), 20 * std::log10(expected), 0.01)
                << "type " << param.type << " at " << f << " Hz, rate " << rate;
        } else {
            EXPECT_NEAR(measured, expected, 1e-4) << "type " << param.type << " at " << f << " Hz";
        }
    }
}

std::vector<ResponseCase> AllTypesAtThreeRates() {
    std::vector<ResponseCase> cases;
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        // Looping up to BandTypeCount brings a new type into the suite by itself, so
        // AnalyticMagnitude must know it as well.
        for (int type = 0; type < BandTypeCount; ++type) {
            cases.push_back({type, rate});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, TwEqualizerResponseTest,
                         ::testing::ValuesIn(AllTypesAtThreeRates()),
                         [](const ::testing::TestParamInfo<ResponseCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique within the suite. The cast to int keeps a decimal point
                             // out of the name, giving Type0At44100.
                             return "Type" + std::to_string(info.param.type) + "At" +
                                    std::to_string(static_cast<int>(info.param.rate));
                         });

TEST(TwEqualizerProcessingTest, DefaultStatePassesAudioUnchanged) {
    TwEqualizerProcessorPlugin eq;
    // Prepare is not used here because it would switch off the very band that this test expects to
    // find on.
    eq.SetChannels(2, 48000);
    eq.SetProcessingParameters(48000, 1.0);
    // Only band 4 (index 3, Peak at 0 dB) is on: one section that is the identity.
    ASSERT_EQ(eq.GetActiveSectionCount(), 1);
    EXPECT_TRUE(eq.GetBand(3).enabled);
    const std::vector<float> x = Sine(997.0, 48000, 4096, 0.8);
    const std::vector<float> y = RunBlocks(eq, x, 256);
    for (std::size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(y[i], x[i], 1e-6) << i;
    }
}

TEST(TwEqualizerProcessingTest, DryWetZeroRemovesEverySection) {
    TwEqualizerProcessorPlugin eq;
    Prepare(eq, 48000);
    // A low-pass has no gain for the scale to reduce to nothing, so this band shows that zero
    // removes sections outright. Left running at 200 Hz, it would clearly dampen the 5 kHz sine.
    UseBand(eq, 0, 3, 200.0, 0.0);
    UseBand(eq, 1, 0, 1000.0, 12.0);
    eq.SetProcessingParameters(48000, 0.0);
    EXPECT_EQ(eq.GetActiveSectionCount(), 0);
    const std::vector<float> x = Sine(5000.0, 48000, 1024);
    // The comparison is exact and without a tolerance: with no section active the samples must
    // come through bit for bit.
    EXPECT_EQ(RunBlocks(eq, x), x);

    // The scale multiplies every band gain.
    eq.SetProcessingParameters(48000, 0.5);
    ASSERT_EQ(eq.GetActiveSectionCount(), 2);
    // Sections follow the order of the bands, so index 1 is the peak and its 12 dB becomes 12 *
    // 0.5 = 6.
    EXPECT_DOUBLE_EQ(eq.GetSections()[1].gain, 6.0);
}

// Frequencies and gains of the active sections.
std::vector<std::pair<double, double>> Sections(const TwEqualizerProcessorPlugin& eq) {
    // The values are copied out, so a result stays comparable after a later Update has rebuilt the
    // sections.
    std::vector<std::pair<double, double>> result;
    for (int i = 0; i < eq.GetActiveSectionCount(); ++i) {
        result.emplace_back(eq.GetSections()[i].frequency, eq.GetSections()[i].gain);
    }
    return result;
}

TEST(TwEqualizerProcessingTest, HarmonicsAddSectionsAtTheirGains) {
    TwEqualizerProcessorPlugin eq;
    Prepare(eq, 48000);
    BandPoint& band = UseBand(eq, 1, 0, 1000.0, 12.0);
    // Each harmonic has the depth times the gain of the one before it: 12, 6, 3 and 1.5 dB. The
    // maximum of 3 counts the harmonics without the band itself, hence four sections.
    band.harmonicsDepth = 0.5;
    band.harmonicsMaxCount = 3;
    eq.Update();
    using Pairs = std::vector<std::pair<double, double>>;
    const Pairs all = Sections(eq);
    ASSERT_EQ(all.size(), 4u);
    const Pairs expected = {{1000, 12}, {2000, 6}, {4000, 3}, {8000, 1.5}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_NEAR(all[i].first, expected[i].first, 1e-9);
        EXPECT_NEAR(all[i].second, expected[i].second, 1e-12);
    }

    // A disabled harmonic is left out but the next keeps its place and gain.
    band.harmonics[1] = false;
    eq.Update();
    const Pairs gated = Sections(eq);
    ASSERT_EQ(gated.size(), 3u);
    EXPECT_NEAR(gated[2].first, 8000, 1e-9);
    EXPECT_NEAR(gated[2].second, 1.5, 1e-12);

    // Other intervals: 7 semitones apart.
    band.harmonics[1] = true;
    band.harmonicsSemitones = 7;
    eq.Update();
    ASSERT_EQ(eq.GetActiveSectionCount(), 4);
    // The third harmonic lies 3 * 7 = 21 semitones above the band, at about 3364 Hz.
    EXPECT_NEAR(eq.GetSections()[3].frequency, 1000 * std::pow(2.0, 21.0 / 12), 1e-6);

    // Depth 0: only the band itself.
    band.harmonicsDepth = 0;
    eq.Update();
    EXPECT_EQ(eq.GetActiveSectionCount(), 1);
}

TEST(TwEqualizerProcessingTest, HarmonicSeriesEndsAtNyquistAndAtTinyGains) {
    TwEqualizerProcessorPlugin eq;
    Prepare(eq, 44100);
    BandPoint& band = UseBand(eq, 1, 2, 8000.0, 12.0);
    // At depth 1 the gain does not fall from one harmonic to the next, so only the frequency limit
    // can end the series here.
    band.harmonicsDepth = 1.0;
    eq.Update();
    // 8 and 16 kHz; 32 kHz lies above 22.05 kHz.
    EXPECT_EQ(eq.GetActiveSectionCount(), 2);

    // From 50 Hz the first harmonics, 100, 200 and 400 Hz, are far below Nyquist, which leaves the
    // gain as the limit under test.
    band.x = std::log10(50.0);
    band.harmonicsDepth = 0.01; // 12, 0.12, 0.0012, then 1.2e-5 < 0.001 ends it
    eq.Update();
    EXPECT_EQ(eq.GetActiveSectionCount(), 3);
}

TEST(TwEqualizerProcessingTest, PassBandOrderCascadesIdenticalSections) {
    TwEqualizerProcessorPlugin eq;
    Prepare(eq, 48000);
    BandPoint& band = UseBand(eq, 0, 3, 500.0, 0.0);
    // The order counts the added copies, so order 2 gives three sections including the band's own.
    band.order = 2;
    eq.Update();
    ASSERT_EQ(eq.GetActiveSectionCount(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(eq.GetSections()[i].b0, eq.GetSections()[0].b0);
        EXPECT_EQ(eq.GetSections()[i].minusA1, eq.GetSections()[0].minusA1);
    }
    // For pass types the harmonic switches act on the copies of the cascade: turning one off drops
    // one of the two added sections.
    band.harmonics[0] = false;
    eq.Update();
    EXPECT_EQ(eq.GetActiveSectionCount(), 2);

    // An order beyond the band model never adds more than ten pass sections.
    band.harmonics[0] = true;
    band.order = 500;
    eq.Update();
    EXPECT_EQ(eq.GetActiveSectionCount(), 10);

    // Three cascaded low-passes: 3 x the single response in dB.
    band.order = 2;
    eq.Update();
    const std::vector<float> y = RunBlocks(eq, Sine(2000.0, 48000, 24000));
    const double single = AnalyticMagnitude(3, 0, 500, 48000, band.GetRealQ(), 2000);
    // Decibels add along a cascade, so three equal sections give 3 * 20 = 60 times the logarithm
    // of one. The fit starts at sample 16000 to let all three settle.
    EXPECT_NEAR(20 * std::log10(FitAmplitude(y, 16000, 2000, 48000)), 60 * std::log10(single),
                0.01);
}

TEST(TwEqualizerProcessingTest, AutoListenPlaysWhatTheBandAdds) {
    TwEqualizerProcessorPlugin eq;
    Prepare(eq, 48000);
    UseBand(eq, 0, 0, 200.0, 6.0);
    UseBand(eq, 2, 0, 1000.0, 6.0);
    eq.SetAutoListenEnabled(true);
    eq.SetListenBand(2);
    eq.Update();
    // The band at 200 Hz is enabled too but must not run while band 2 is being listened to.
    ASSERT_EQ(eq.GetActiveSectionCount(), 1);
    // The section is raised so that the band's own gain is left after one dry copy is taken away:
    // 6 dB is 1.995 linear, the section plays 2.995 or 9.53 dB, and 2.995 - 1 is 1.995 again.
    EXPECT_NEAR(eq.GetSections()[0].gain, 20 * std::log10(std::pow(10.0, 0.3) + 1), 1e-9);
    EXPECT_NEAR(eq.GetSections()[0].gain, 9.53, 0.01);
    // At the centre the difference from unity is the band's own linear gain, 10^(6/20); far away
    // it vanishes.
    const std::vector<float> centre = RunBlocks(eq, Sine(1000.0, 48000, 12000));
    EXPECT_NEAR(FitAmplitude(centre, 4000, 1000, 48000), std::pow(10.0, 0.3), 1e-3);
    // A separate equalizer keeps the 1 kHz ringing out of the weak signal measured at 20 Hz. There
    // the peak's gain is close to one, so almost nothing is left after the subtraction.
    TwEqualizerProcessorPlugin far;
    Prepare(far, 48000);
    UseBand(far, 2, 0, 1000.0, 6.0);
    far.SetAutoListenEnabled(true);
    far.SetListenBand(2);
    far.Update();
    const std::vector<float> low = RunBlocks(far, Sine(20.0, 48000, 48000));
    EXPECT_LT(FitAmplitude(low, 24000, 20, 48000), 0.05);

    // A disabled listened band: nothing runs; without auto-listen the drag counts for nothing.
    eq.GetBand(2).enabled = false;
    eq.Update();
    EXPECT_EQ(eq.GetActiveSectionCount(), 0);
    eq.GetBand(2).enabled = true;
    // The listened band stays set to 2. Switching auto-listen off is enough to bring both enabled
    // bands back.
    eq.SetAutoListenEnabled(false);
    eq.Update();
    EXPECT_EQ(eq.GetActiveSectionCount(), 2);

    // Pass types play their sections at |gain|.
    eq.GetBand(2).type = 4;
    // Order 1 adds one copy, which explains the two sections expected below. The gain of -5 turns
    // into 5 in each section checked.
    eq.GetBand(2).order = 1;
    eq.GetBand(2).y = -5;
    eq.SetAutoListenEnabled(true);
    eq.Update();
    ASSERT_EQ(eq.GetActiveSectionCount(), 2);
    EXPECT_EQ(eq.GetSections()[1].gain, 5.0);
}

TEST(TwEqualizerProcessingTest, ListenAtFrequencyIsOneBandPass) {
    TwEqualizerProcessorPlugin eq;
    eq.SetChannels(1, 48000);
    // Set before SetProcessingParameters, which builds the sections. The band that is on by
    // default is not switched off, so the count of one also shows that listening replaces the
    // bands.
    eq.SetListenAtFrequency(true, 3000.0, 0.25);
    eq.SetProcessingParameters(48000, 1.0);
    ASSERT_EQ(eq.GetActiveSectionCount(), 1);
    EXPECT_EQ(eq.GetSections()[0].type, 7);
    EXPECT_DOUBLE_EQ(eq.GetSections()[0].frequency, 3000.0);
    // The width 0.25 gives 0.25^0.25 = 0.7071 and so a Q of about 5.89. By this formula a width of
    // 0 gives Q 20 and a width of 1 gives 0.05.
    EXPECT_NEAR(eq.GetSections()[0].q, 20 - 19.95 * std::pow(0.25, 0.25), 1e-12);
}

TEST(TwEqualizerProcessingTest, BandsAtAndAboveNyquistStayStable) {
    for (const double rate : {22050.0, 11025.0}) {
        for (int type = 0; type < BandTypeCount; ++type) {
            TwEqualizerProcessorPlugin eq;
            Prepare(eq, rate);
            // 20 kHz lies above Nyquist at both rates; Q 20 makes any pole error ring loudest.
            UseBand(eq, 0, type, 20000.0, 24.0).q = 0.0;
            // The second band sits just under Nyquist, at about 11014 Hz for the 22050 Hz rate,
            // with a deep cut. Order 3 makes pass types stack four sections at this extreme
            // position.
            BandPoint& near = UseBand(eq, 1, type, rate / 2 * 0.999, -24.0);
            near.harmonicsDepth = 1.0;
            near.order = 3;
            eq.Update();
            // Every pole inside the unit circle: |a2| < 1 and |a1| < 1 + a2.
            for (int i = 0; i < eq.GetActiveSectionCount(); ++i) {
                const auto& s = eq.GetSections()[i];
                // The sections store the feedback coefficients negated, so a2 is -minusA2.
                EXPECT_LT(std::fabs(s.minusA2), 1.0);
                // The bound 1 + a2 reads 1 - minusA2 in terms of the stored value, and the sign of
                // a1 does not matter under the absolute value.
                EXPECT_LT(std::fabs(s.minusA1), 1.0 - s.minusA2);
            }
            // Noise, then silence: bounded while driven, decaying afterwards.
            std::vector<float> signal(static_cast<std::size_t>(rate * 4));
            unsigned seed = 12345;
            for (std::size_t i = 0; i < signal.size() / 4; ++i) {
                // A fixed seed and wrapping unsigned arithmetic give the same noise on every run,
                // so a failure can be repeated.
                seed = seed * 1664525u + 1013904223u;
                // The shift leaves 23 bits, 0 to 8388607. Taking away 2^22 and dividing by 2^22
                // maps them to -1 up to just below 1.
                signal[i] = static_cast<float>(static_cast<int>(seed >> 9) - (1 << 22)) / (1 << 22);
            }
            const std::vector<float> y = RunBlocks(eq, signal);
            float peak = 0;
            for (const float v : y) {
                // This must come before the peak is updated: std::max(peak, NaN) returns peak, so
                // a NaN would otherwise pass unnoticed.
                ASSERT_TRUE(std::isfinite(v)) << "type " << type << " rate " << rate;
                peak = std::max(peak, std::fabs(v));
            }
            EXPECT_LT(peak, 1e4f) << "type " << type << " rate " << rate;
            // The ring-out shrinks (Q 20 near Nyquist rings for seconds).
            const auto half = static_cast<std::ptrdiff_t>(rate / 2);
            const auto windowPeak = [&](std::ptrdiff_t from) {
                float m = 0;
                for (auto it = y.begin() + from; it != y.begin() + from + half; ++it) {
                    m = std::max(m, std::fabs(*it));
                }
                return m;
            };
            // Compares the loudest sample in 3.5 to 4 s with that in 2.5 to 3 s, both in the
            // silent part. The small added term lets a type that has already decayed to zero pass
            // the strict comparison.
            EXPECT_LT(windowPeak(7 * half), windowPeak(5 * half) + 1e-9f)
                << "type " << type << " rate " << rate;
        }
    }
}

TEST(TwEqualizerProcessingTest, NonFiniteInputRecoversWithoutNonFiniteOutput) {
    TwEqualizerProcessorPlugin eq;
    Prepare(eq, 48000);
    UseBand(eq, 1, 0, 1000.0, 12.0);
    eq.Update();
    const std::vector<float> clean = Sine(440.0, 48000, 512);
    // Fills the delay lines first, so the bad sample meets a filter that is already running.
    RunBlocks(eq, clean);
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        std::vector<float> poisoned = clean;
        // The signal is 512 samples long and thus a single block, with good samples both before
        // and after the bad one.
        poisoned[100] = bad;
        for (const float v : RunBlocks(eq, poisoned)) {
            ASSERT_TRUE(std::isfinite(v));
        }
        // The next block runs as from a fresh equalizer.
        TwEqualizerProcessorPlugin fresh;
        Prepare(fresh, 48000);
        UseBand(fresh, 1, 0, 1000.0, 12.0);
        fresh.Update();
        // Exact equality shows that the bad block left the delay lines at zero: any leftover state
        // would change the first samples.
        EXPECT_EQ(RunBlocks(eq, clean), RunBlocks(fresh, clean));
    }
    // With no section at all (Dry/wet 0) a NaN does not pass either.
    eq.SetProcessingParameters(48000, 0.0);
    std::vector<float> poisoned = clean;
    poisoned[3] = std::numeric_limits<float>::quiet_NaN();
    // The clean sine is about 0.17 at this index, so the zero is a replacement for the NaN and not
    // the value the signal would have had.
    EXPECT_EQ(RunBlocks(eq, poisoned)[3], 0.0f);
}

TEST(TwEqualizerProcessingTest, TwelveChannelsEachMatchTheSingleChannelResult) {
    constexpr int channels = 12;
    TwEqualizerProcessorPlugin eq;
    Prepare(eq, 48000, channels);
    ASSERT_GE(eq.GetChannelStateCount(), channels);
    UseBand(eq, 1, 0, 1000.0, 9.0);
    UseBand(eq, 4, 4, 80.0, 0.0);
    eq.Update();
    std::vector<std::vector<float>> in, out(channels, std::vector<float>(2048));
    for (int c = 0; c < channels; ++c) {
        // Each channel has its own frequency, from 100 Hz to 3400 Hz, so mixed-up channels or
        // shared filter state would show in the comparison.
        in.push_back(Sine(100.0 + 300.0 * c, 48000, 2048));
    }
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    for (int c = 0; c < channels; ++c) {
        inputs.push_back(in[static_cast<std::size_t>(c)].data());
        outputs.push_back(out[static_cast<std::size_t>(c)].data());
    }
    eq.ProcessBlock(TwAudioBlock(inputs.data(), outputs.data(), 2048, {1, 1, channels, channels}),
                    channels);
    for (int c = 0; c < channels; ++c) {
        TwEqualizerProcessorPlugin single;
        Prepare(single, 48000);
        UseBand(single, 1, 0, 1000.0, 9.0);
        UseBand(single, 4, 4, 80.0, 0.0);
        single.Update();
        // The single run uses the same block length of 2048 and must match bit for bit, so a
        // channel's result may not depend on how many others are processed beside it.
        EXPECT_EQ(out[static_cast<std::size_t>(c)],
                  RunBlocks(single, in[static_cast<std::size_t>(c)], 2048))
            << "channel " << c;
    }
}

TEST(TwEqualizerProcessingTest, ChannelResetRestartsFromZeroState) {
    TwEqualizerProcessorPlugin eq;
    Prepare(eq, 48000);
    UseBand(eq, 1, 3, 300.0, 0.0);
    eq.Update();
    const std::vector<float> x = Sine(200.0, 48000, 1000);
    const std::vector<float> first = RunBlocks(eq, x);
    EXPECT_NE(RunBlocks(eq, x), first); // the delay line carries over
    // Repeating the same count and rate still clears the delay lines. The sections survive, since
    // the next run matches the first without another Update.
    eq.SetChannels(1, 48000);
    EXPECT_EQ(RunBlocks(eq, x), first);
}

TEST(TwEqualizerProcessingTest, RebuiltSectionsKeepTheirDelayLines) {
    const std::vector<float> x = Sine(200.0, 48000, 1000);
    TwEqualizerProcessorPlugin steady, rebuilt;
    for (TwEqualizerProcessorPlugin* eq : {&steady, &rebuilt}) {
        Prepare(*eq, 48000);
        UseBand(*eq, 1, 3, 300.0, 0.0);
        UseBand(*eq, 2, 0, 900.0, 6.0);
        // Both equalizers are driven through the same first pass and so hold identical delay lines
        // before one of them is rebuilt.
        eq->Update();
        RunBlocks(*eq, x);
    }
    // New coefficient versions with the same taps: the runners reload and carry on exactly.
    rebuilt.Update();
    EXPECT_EQ(RunBlocks(rebuilt, x), RunBlocks(steady, x));
    // A real move changes the output without restarting it: no jump at the block border.
    rebuilt.GetBand(2).y = 6.5;
    rebuilt.Update();
    const std::vector<float> moved = RunBlocks(rebuilt, x);
    const std::vector<float> reference = RunBlocks(steady, x);
    ASSERT_GT(std::fabs(reference[0]), 0.1); // a restart from zero state would give 0 here
    EXPECT_NEAR(moved[0], reference[0], 0.02);
}

// The effect's three parameters, as the effect describes them.
struct EffectParameters {
    // The positions matter: the tests pass 0, 1 and 2 to SetParameterIndices for dry/wet, gain and
    // saturation in this order.
    TwParameterDescription records[3];
    EffectParameters() {
        records[0].SetFloat("Dry/wet", "depth", "", 0, 1, 1);
        records[1].SetFloat("Gain", "gain", "", -24, 24, 0);
        records[2].SetFloat("Soft saturation", "SoftSaturation", "", 0, 1, 0);
    }
};

TEST(TwEqualizerProcessingTest, GainParameterAndDryWetFromTheEffect) {
    EffectParameters parameters;
    TwEqualizerProcessorPlugin eq;
    // The equalizer reads the records through this pointer later on, as the values changed below
    // take effect without another SetEffect. The records must therefore outlive it, which
    // declaring them first ensures.
    eq.SetEffect(nullptr, parameters.records, 3);
    eq.SetParameterIndices(0, 1, 2);
    eq.SetChannels(1, 48000);
    parameters.records[1].floating.value = 12.0;
    parameters.records[0].floating.value = 0.0;
    eq.UpdateFromParameters();
    EXPECT_EQ(eq.GetActiveSectionCount(), 0);
    EXPECT_EQ(eq.GetSampleRate(), 48000.0);
    const std::vector<float> x = Sine(1000.0, 48000, 4096, 0.1);
    std::vector<float> y = RunBlocks(eq, x, 1024);
    // The first block ramps from 0 dB to the new gain, then it holds.
    EXPECT_NEAR(FitAmplitude(y, 1024, 1000, 48000), 0.1 * std::pow(10.0, 0.6), 1e-5);
    EXPECT_NEAR(y[0], 0.0, 1e-9);
    // Sample 12 is a quarter of the 48-sample period, where the sine is at its peak and the
    // division is well conditioned. A gain applied without a ramp would give a ratio of about 3.98
    // here.
    EXPECT_LT(std::fabs(y[12] / x[12]), 1.1); // still near unity at the block's start

    // Without a gain index the output is untouched.
    eq.SetParameterIndices(0, -1, 2);
    EXPECT_EQ(RunBlocks(eq, x), x);
}

TEST(TwEqualizerProcessingTest, SoftSaturationIsBoundedAndFollowsTheCurve) {
    EffectParameters parameters;
    TwEqualizerProcessorPlugin eq;
    eq.SetEffect(nullptr, parameters.records, 3);
    eq.SetParameterIndices(0, 1, 2);
    eq.SetupSoftSaturation(0, 0.0, 0.8);
    eq.SetChannels(1, 48000);
    // With the default band off as well, the saturation is the only stage that shapes the samples.
    eq.GetBand(3).enabled = false;
    eq.UpdateFromParameters();
    struct Case {
        double amount;
        float x;
        double expected;
    };
    // The curve is f = sin(pi * x / 2) plus 0.8 * (f - x)^2. For x = 0.5, f is 0.7071 and the
    // second term 0.0343, giving 0.7414. For x = -0.5 the square stays positive, giving -0.6728,
    // so the curve is not symmetric.
    const double f05 = std::sin(Pi / 4);
    const Case cases[] = {
        {1.0, 0.5f, f05 + 0.8 * (f05 - 0.5) * (f05 - 0.5)},
        {1.0, -0.5f, -f05 + 0.8 * (f05 - 0.5) * (f05 - 0.5)}, // the even term keeps its sign
        {1.0, 0.0f, 0.0},
        {1.0, 1.0f, 1.0},
        {1.0, 3.0f, 1.0}, // bounded above full scale
        {1.0, -40.0f, -1.0},
        {0.5, 3.0f, 0.5 * 1.0 + 0.5 * 3.0}, // the dry part stays linear
        {0.0, 3.0f, 3.0},
    };
    for (const Case& c : cases) {
        // The new amount is written straight into the record and ProcessBlock picks it up by
        // itself, without UpdateFromParameters.
        parameters.records[2].floating.value = c.amount;
        const std::vector<float> y = RunBlocks(eq, std::vector<float>(8, c.x));
        EXPECT_NEAR(y[7], c.expected, 1e-6) << "amount " << c.amount << " x " << c.x;
    }
}

TEST(TwEqualizerProcessingTest, ProcessBlockDoesNotAllocateAfterSetUp) {
    EffectParameters parameters;
    TwEqualizerProcessorPlugin eq;
    eq.SetEffect(nullptr, parameters.records, 3);
    eq.SetParameterIndices(0, 1, 2);
    eq.SetupSoftSaturation(0, 0.0, 0.8);
    eq.SetChannels(2, 48000);
    for (int i = 0; i < 6; ++i) {
        // Six bands of types 0 to 5, with harmonics requested, give ProcessBlock a varied set of
        // sections to run.
        UseBand(eq, i, i, 100.0 * (i + 1), 3.0).harmonicsDepth = 0.5;
    }
    eq.UpdateFromParameters();
    std::vector<float> left(256, 0.25f), right(256, -0.25f);
    float* in[2] = {left.data(), right.data()};
    // Input and output share the same buffers, so the test also runs the in-place case.
    float* out[2] = {left.data(), right.data()};
    // Changed after the set-up, so the blocks below have to handle a moved gain and a saturation
    // that was not yet on.
    parameters.records[1].floating.value = 3.0;
    parameters.records[2].floating.value = 0.3;
    // Created after the buffers and all set-up calls, so it counts only what the block loop
    // allocates.
    TwHeapAllocationCounter counter;
    for (int block = 0; block < 8; ++block) {
        eq.ProcessBlock(TwAudioBlock(in, out, 256, {1, 1, 2, 2}), 2);
    }
    EXPECT_EQ(counter.Allocations(), 0);
}

// Records the host messages an effect sends.
struct HostLog {
    std::vector<std::pair<int, std::intptr_t>> messages;
    // A static function can serve as the host callback, with the log itself passed as the host
    // pointer. A message without a body is recorded with the value 0.
    static std::intptr_t Receive(void* host, int code, TwHostMessage* message) {
        static_cast<HostLog*>(host)->messages.emplace_back(
            code, message != nullptr ? message->GetValue(0) : 0);
        return 0;
    }
};

TEST(TwEqualizerProcessingTest, UpdatesAndWindowSystemAreAnnouncedThroughTheEffect) {
    // The effect keeps a pointer to the log, so the log is declared first and destroyed last.
    HostLog log;
    TwAudioEffectPlugin effect;
    effect.ConnectHost(&log, &HostLog::Receive);
    TwEqualizerProcessorPlugin eq;
    eq.SetEffect(&effect, nullptr, 0);
    // The addresses are compared because the equalizer must share the effect's own lock; a lock of
    // its own would not exclude the effect's other users.
    EXPECT_EQ(eq.GetUpdateLock(), &effect.GetLock());
    eq.SetChannels(1, 48000);
    eq.UpdateFromParameters();
    // Exactly one message: connecting, SetEffect and SetChannels have announced nothing, and the
    // update has done so once.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].first, 1);
    EXPECT_EQ(eq.GetActiveSectionCount(), 1); // no Dry/wet index: the bands at full scale
    // Only the address of this variable counts. It must arrive unchanged as the first value of the
    // message.
    int windowSystem = 0;
    eq.OnWindowSystem(&windowSystem);
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[1].first, 3);
    EXPECT_EQ(log.messages[1].second, reinterpret_cast<std::intptr_t>(&windowSystem));
}

TEST(TwEqualizerProcessingTest, TailFollowsTheSectionCount) {
    TwEqualizerProcessorPlugin eq;
    eq.SetChannels(2, 48000);
    eq.SetProcessingParameters(48000, 1.0);
    // The default bands give one active section, and this is the tail that goes with it.
    EXPECT_EQ(eq.GetTailSize(), 2048);
}

TEST(TwEqualizerProcessingTest, ChannelsMatchTheScalarSectionRunAsBandsLeaveZeroDecibels) {
    // Three channels: a pair through the vector lanes and one alone. Band 4 starts at 0 dB (its
    // section is the identity and skipped) and then moves to +8 dB.
    constexpr int channels = 3;
    constexpr int frames = 1024;
    TwEqualizerProcessorPlugin eq;
    Prepare(eq, 48000, channels);
    UseBand(eq, 0, TwAudioFilters::LowShelf, 60.0, -6.0);
    UseBand(eq, 3, TwAudioFilters::Peak, 1000.0, 0.0);
    UseBand(eq, 5, TwAudioFilters::LowPass, 9000.0, 0.0);
    eq.Update();
    std::vector<std::vector<float>> in, out(channels, std::vector<float>(2 * frames));
    std::vector<std::vector<TwBiquadState>> bindings(channels);
    for (int c = 0; c < channels; ++c) {
        in.push_back(Sine(150.0 + 700.0 * c, 48000, 2 * frames));
        // One state for each possible runner, kept across both blocks, so the reference filters
        // carry their memory over the block border as the equalizer does.
        bindings[static_cast<std::size_t>(c)].resize(TwEqualizerChannelState::RunnerCount);
    }
    // Copied for its shape only: zeroed buffers of the same size as the outputs.
    std::vector<std::vector<float>> expected = out;
    for (int block = 0; block < 2; ++block) {
        std::vector<float*> inputs;
        std::vector<float*> outputs;
        for (int c = 0; c < channels; ++c) {
            const std::size_t channel = static_cast<std::size_t>(c);
            inputs.push_back(in[channel].data() + block * frames);
            outputs.push_back(out[channel].data() + block * frames);
            // The reference uses the equalizer's current sections and runs before the band is
            // moved, so both sides filter a given block with the same coefficients.
            TwRunFilterSections(eq.GetSections(), eq.GetActiveSectionCount(),
                                bindings[channel].data(), inputs.back(),
                                expected[channel].data() + block * frames, frames);
        }
        eq.ProcessBlock(
            TwAudioBlock(inputs.data(), outputs.data(), frames, {1, 1, channels, channels}),
            channels);
        // The move falls between the two blocks: the first runs with the band at 0 dB, the second
        // at +8 dB. Update is needed for the sections to follow, and repeating both after the
        // second block no longer affects the output.
        eq.GetBand(3).y = 8.0;
        eq.Update();
    }
    for (int c = 0; c < channels; ++c) {
        const std::size_t channel = static_cast<std::size_t>(c);
        for (std::size_t i = 0; i < out[channel].size(); ++i) {
            // A small tolerance in place of equality leaves room for rounding differences between
            // the vector and scalar arithmetic.
            ASSERT_NEAR(out[channel][i], expected[channel][i], 1e-6)
                << "channel " << c << " at " << i;
        }
    }
}

} // namespace
