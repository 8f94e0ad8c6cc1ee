// Tests of the filter sections and cascades: designs against the formulas, the physics of the
// running filters, the clamp below half the sample rate and the non-finite guard.
#include "dsp/filter_cascade.h"

#include "dsp/tests/allocation_counter.h"
#include "foundation/core/exception.h"
#include "testing/noise.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using namespace TwAudioFilters;

namespace {

constexpr double kPi = std::numbers::pi;

// RMS gain of a sine at `frequency` after the filter has settled (the first half is skipped).
template <typename Sample>
double MeasureSineGain(const TwFilterCascade<Sample>& cascade, double frequency, double rate) {
    // 32768 samples, of which the second half is measured. By then the transient from the empty
    // delay lines has died away for the filters used here.
    const int n = 1 << 15;
    std::vector<float> in(n), out(n);
    for (int i = 0; i < n; ++i) {
        in[i] = static_cast<float>(std::sin(2 * kPi * frequency * i / rate));
    }
    // Fresh states for each measurement, so nothing carries over from an earlier one.
    TwBiquadState bindings[TwFilterCascade<Sample>::MaxSections];
    cascade.Process(bindings, in.data(), out.data(), n);
    double power = 0, reference = 0;
    for (int i = n / 2; i < n; ++i) {
        power += double(out[i]) * out[i];
        reference += double(in[i]) * in[i];
    }
    // Input and output are summed over the same samples, so the sine's own level cancels and the
    // ratio is the gain, apart from a small error when the window does not hold whole periods.
    return std::sqrt(power / reference);
}

// Sets up a cascade by hand with a single section. The count has to be set as well, because
// SetParameters belongs to the section and does not touch the cascade around it.
template <typename Sample>
TwFilterCascade<Sample> OneSection(int type, double gain, double frequency, double rate, double q) {
    TwFilterCascade<Sample> cascade;
    cascade.sections[0].SetParameters(type, Sample(gain), Sample(frequency), Sample(rate),
                                      Sample(q));
    cascade.count = 1;
    return cascade;
}

// Largest pole radius of a section (roots of z^2 - (-a1) z - (-a2)).
template <typename Sample>
double PoleRadius(const Filter<Sample>& section) {
    // Complex because the root's argument is negative for a resonant section. The low-pass at 1
    // kHz and 48 kHz has a pole pair of radius sqrt(0.831006), about 0.912. A radius below 1 means
    // that the response dies away.
    const std::complex<double> p = double(section.minusA1);
    const std::complex<double> root = std::sqrt(p * p + 4.0 * double(section.minusA2));
    return std::max(std::abs((p + root) / 2.0), std::abs((p - root) / 2.0));
}

} // namespace

TEST(TwFilterTest, LowPassCoefficientsFollowTheFormula) {
    Filter<double> section;
    section.SetParameters(LowPass, 0, 1000, 48000, 0.707107);
    const double w0 = 2 * kPi * 1000 / 48000;
    // The bilinear low-pass: c and alpha come from the corner angle and Q, and dividing by a0
    // scales the leading feedback coefficient to 1, so it need not be stored.
    const double c = std::cos(w0), alpha = std::sin(w0) / (2 * 0.707107);
    const double a0 = 1 + alpha;
    // The stored coefficients carry a constant offset of 1e-15, so the expected values have to
    // include it.
    EXPECT_NEAR(section.b0, (1 - c) / 2 / a0 + 1e-15, 1e-15);
    EXPECT_NEAR(section.b1, (1 - c) / a0 + 1e-15, 1e-15);
    EXPECT_NEAR(section.b2, (1 - c) / 2 / a0 + 1e-15, 1e-15);
    // The feedback coefficients are stored with their signs turned, so the filter adds all five
    // products.
    EXPECT_NEAR(section.minusA1, 2 * c / a0 + 1e-15, 1e-15);
    EXPECT_NEAR(section.minusA2, -(1 - alpha) / a0 + 1e-15, 1e-15);
    // The published figures.
    EXPECT_NEAR(section.b0, 0.003916, 5e-7);
    EXPECT_NEAR(section.b1, 0.007832, 5e-7);
    EXPECT_NEAR(section.minusA1, 1.815341, 5e-7);
    EXPECT_NEAR(section.minusA2, -0.831006, 5e-7);
    // The count goes up with each design. Running filters use it to see that their taps are out of
    // date.
    EXPECT_EQ(section.version, 1);

    // Single sections round the double design to float, then add the offset in float.
    Filter<float> single;
    single.SetParameters(LowPass, 0, 1000, 48000, 0.707107f);
    // Takes the offset off to get back to the plain design, rounds that, and adds the offset
    // again. In float 1e-15 vanishes beside a coefficient of this size; it shows only where the
    // coefficient is zero or tiny.
    EXPECT_EQ(single.b0, float(section.b0 - 1e-15) + 1e-15f);
    EXPECT_EQ(single.minusA1, float(section.minusA1 - 1e-15) + 1e-15f);
}

TEST(TwFilterTest, OnePoleAndFirstOrderAllPassDesigns) {
    // The pole of the one-pole filters, about 0.877 for 1 kHz at 48 kHz. The low-pass then has b0
    // of about 0.123, which makes its gain at DC b0 / (1 - v) = 1.
    const double v = std::exp(-2 * kPi * 1000 / 48000);
    Filter<double> section;
    section.SetParameters(OnePoleLowPass, 5, 1000, 48000, 1);
    EXPECT_NEAR(section.b0, 1 - v, 1e-14);
    EXPECT_NEAR(section.minusA1, v, 1e-14);
    // An unused coefficient holds the bare offset rather than zero.
    EXPECT_EQ(section.b1, 1e-15);
    EXPECT_EQ(section.gain, 0.0) << "one-pole designs keep no gain";
    section.SetParameters(OnePoleHighPass, 0, 1000, 48000, 1);
    EXPECT_NEAR(section.b0, (1 + v) / 2, 1e-14);
    // Equal and opposite to b0, so a constant input cancels. At half the rate the two add up to 1
    // + v, which the pole divides back to a gain of 1.
    EXPECT_NEAR(section.b1, -(1 + v) / 2, 1e-14);
    section.SetParameters(FirstOrderAllPass, 0, 1000, 48000, 1);
    EXPECT_EQ(section.b1, -1 + 1e-15);
    // Three designs were made on the same section, and each one counted.
    EXPECT_EQ(section.version, 3);
    for (double f : {100.0, 1000.0, 10000.0}) {
        EXPECT_NEAR(section.GetMagnitude(f), 1.0, 1e-9);
    }
}

// Gains of every biquad type at characteristic frequencies, from the stored coefficients.
struct TypeGainCase {
    int type;
    double gainDb;
    double frequency; // where the gain is read
    double expected;  // linear magnitude
};

class TwFilterTypeGainTest : public testing::TestWithParam<TypeGainCase> {};

TEST_P(TwFilterTypeGainTest, MagnitudeAtCharacteristicFrequency) {
    const TypeGainCase& c = GetParam();
    Filter<double> section;
    // The design frequency is always 1 kHz; the case's own frequency says only where the response
    // is read.
    section.SetParameters(c.type, c.gainDb, 1000, 48000, 0.707107);
    // The tolerance is absolute up to a gain of 1 and relative above it. A purely relative bound
    // would be zero for the notch, whose expected gain is 0.
    EXPECT_NEAR(section.GetMagnitude(c.frequency), c.expected, 1e-3 * std::max(1.0, c.expected));
}

// A shelf or pass band is read far from the corner, at 1 Hz or just under half the rate of 48 kHz,
// where the response has reached its final level. A gain of 6 dB is 10^0.3, about 1.995.
INSTANTIATE_TEST_SUITE_P(
    Types, TwFilterTypeGainTest,
    testing::Values(
        TypeGainCase{Peak, 6, 1000, std::pow(10, 6 / 20.0)},
        TypeGainCase{Peak, -12, 1000, std::pow(10, -12 / 20.0)}, TypeGainCase{Peak, 6, 20, 1},
        TypeGainCase{LowShelf, 6, 1, std::pow(10, 0.3)}, TypeGainCase{LowShelf, 6, 23999, 1},
        TypeGainCase{HighShelf, -6, 23999, std::pow(10, -0.3)}, TypeGainCase{HighShelf, -6, 1, 1},
        TypeGainCase{LowPass, 0, 1, 1}, TypeGainCase{LowPass, 0, 1000, std::sqrt(0.5)},
        TypeGainCase{HighPass, 0, 1000, std::sqrt(0.5)}, TypeGainCase{HighPass, 0, 23999.9, 1},
        TypeGainCase{BandPass, 0, 1000, 1}, TypeGainCase{Notch, 0, 1000, 0},
        TypeGainCase{AllPass, 0, 300, 1}, TypeGainCase{AllPass, 0, 7000, 1}));

TEST(TwFilterTest, RunningFiltersMatchTheirDesign) {
    // -3 dB at the corner of the Butterworth low- and high-pass, DC through the low-pass, in
    // both precisions.
    EXPECT_NEAR(
        MeasureSineGain(OneSection<double>(LowPass, 0, 1000, 48000, M_SQRT1_2), 1000, 48000),
        M_SQRT1_2, 2e-3);
    EXPECT_NEAR(MeasureSineGain(OneSection<float>(LowPass, 0, 1000, 48000, M_SQRT1_2), 1000, 48000),
                M_SQRT1_2, 2e-3);
    EXPECT_NEAR(
        MeasureSineGain(OneSection<double>(HighPass, 0, 5000, 44100, M_SQRT1_2), 5000, 44100),
        M_SQRT1_2, 2e-3);
    // 9 dB at the centre is a factor of about 2.818, so the tolerance is a little wider than for
    // the passes.
    EXPECT_NEAR(MeasureSineGain(OneSection<double>(Peak, 9, 2000, 48000, 2), 2000, 48000),
                std::pow(10, 9 / 20.0), 5e-3);

    auto lowPass = OneSection<double>(LowPass, 0, 1000, 48000, M_SQRT1_2);
    TwBiquadState bindings[10];
    std::vector<float> ones(4800, 1.0f), out(4800);
    lowPass.Process(bindings, ones.data(), out.data(), 4800);
    // 4800 samples are a tenth of a second, long enough for the step to settle at the DC gain of
    // 1.
    EXPECT_NEAR(out.back(), 1.0f, 1e-5);
}

TEST(TwFilterTest, ZeroGainPeakPassesTheSignal) {
    auto peak = OneSection<double>(Peak, 0, 3000, 48000, 1.5);
    const Filter<double>& s = peak.sections[0];
    EXPECT_NEAR(s.b0, 1.0, 1e-14);
    // At 0 dB the numerator equals the denominator, so the poles and zeros cancel. The signs
    // differ only because the feedback coefficients are stored negated.
    EXPECT_NEAR(s.b1, -s.minusA1, 1e-14);
    EXPECT_NEAR(s.b2, -s.minusA2, 1e-14);
    const std::vector<float> in = Noise(1000, 7);
    std::vector<float> out(in.size());
    TwBiquadState bindings[10];
    peak.Process(bindings, in.data(), out.data(), int(in.size()));
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_NEAR(out[i], in[i], 1e-6) << i;
    }
}

TEST(TwFilterTest, UnknownTypeThrowsAndKeepsCoefficients) {
    Filter<double> section;
    section.SetParameters(LowPass, 0, 1000, 48000, 0.7);
    const double b0 = section.b0;
    for (int type : {11, -1, 99}) {
        const int version = section.version;
        EXPECT_THROW(section.SetParameters(type, 0, 1000, 48000, 0.7), TwException);
        // The version moves on even though the design is refused, so it counts attempts, and a new
        // number does not prove new coefficients.
        EXPECT_EQ(section.version, version + 1);
        EXPECT_EQ(section.b0, b0);
    }
    for (int type : {OnePoleLowPass, OnePoleHighPass, FirstOrderAllPass}) {
        // Sets the type directly, past SetParameters. That method accepts these three types, but
        // ComputeFilterCoefficients covers only the second-order designs and refuses them.
        section.type = type;
        try {
            section.ComputeFilterCoefficients(1);
            // Reached only when nothing was thrown. The try block is used in place of EXPECT_THROW
            // because the message is checked too.
            ADD_FAILURE() << "type " << type;
        } catch (const TwException& e) {
            EXPECT_EQ(e.GetMessage(), TwString("Invalid filter type."));
        }
    }
}

TEST(TwFilterTest, VersionWrapsAroundAndStillReloadsTheBinding) {
    // A band redesigned on every sub-block for weeks passes the largest int: the count wraps
    // (no overflow) and a binding loaded from the old version still takes the new taps.
    auto cascade = OneSection<double>(LowPass, 0, 1000, 48000, 0.7);
    TwBiquadState bindings[10];
    // Puts the count one step before the wrap; the first Process then loads the binding with this
    // number.
    cascade.sections[0].version = std::numeric_limits<int>::max();
    std::vector<float> out(64);
    const std::vector<float> in = Noise(64, 9);
    cascade.Process(bindings, in.data(), out.data(), 64);
    cascade.sections[0].SetParameters(HighPass, 0, 1000, 48000, 0.7);
    // The new version is smaller than the one the binding holds, so the binding has to compare for
    // inequality. A test for a greater number would leave it on the old low-pass.
    EXPECT_EQ(cascade.sections[0].version, std::numeric_limits<int>::min());
    cascade.Process(bindings, in.data(), out.data(), 64);
    EXPECT_EQ(bindings[0].doubleTaps.version, std::numeric_limits<int>::min());
    // Reads the taps from the binding itself, where the first one is b0.
    EXPECT_NEAR(bindings[0].doubleTaps.biquad.GetTaps()[0], cascade.sections[0].b0, 1e-12);
    cascade.sections[0].version = std::numeric_limits<int>::max();
    // The wrap must also hold when the coefficients are recomputed without SetParameters.
    cascade.sections[0].ComputeFilterCoefficients(1);
    EXPECT_EQ(cascade.sections[0].version, std::numeric_limits<int>::min());
}

TEST(TwFilterTest, CoefficientChangesReachTheRunningFilterWithoutClearingIt) {
    // Block 1 at 1 kHz, then the frequency moves; the second block continues from the delay
    // line of the first, exactly as one section whose taps are swapped between the blocks.
    const std::vector<float> in = Noise(512, 3);
    auto cascade = OneSection<double>(LowPass, 0, 1000, 48000, 0.7);
    TwBiquadState bindings[10];
    std::vector<float> out(512);
    cascade.Process(bindings, in.data(), out.data(), 256);
    cascade.sections[0].SetParameters(LowPass, 0, 4000, 48000, 0.7);
    cascade.Process(bindings, in.data() + 256, out.data() + 256, 256);

    Filter<double> first, second;
    first.SetParameters(LowPass, 0, 1000, 48000, 0.7);
    second.SetParameters(LowPass, 0, 4000, 48000, 0.7);
    // The reference recursion, written out with its last two inputs and outputs. They are not
    // cleared at the change, so a filter that restarted at sample 256 would drift away from it.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0; i < 512; ++i) {
        // Changes the coefficients at sample 256, exactly where the cascade was redesigned between
        // its two calls.
        const Filter<double>& s = i < 256 ? first : second;
        const double x = in[i];
        const double y = s.b0 * x + s.b1 * x1 + s.b2 * x2 + s.minusA1 * y1 + s.minusA2 * y2;
        // The order matters: the older value is filled from the newer one before that is
        // overwritten.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        ASSERT_NEAR(out[i], float(y) + 1e-15f, 1e-6) << i;
    }
}

TEST(TwFilterTest, OneBlockEqualsSplitBlocksAndReleaseEqualsFresh) {
    TwFilterCascade<double> cascade;
    cascade.SetButterworth(LowPass, 3000, 48000, 4);
    const std::vector<float> in = Noise(3000, 11);
    std::vector<float> whole(in.size()), split(in.size());
    TwBiquadState a[10], b[10];
    cascade.Process(a, in.data(), whole.data(), int(in.size()));
    int at = 0;
    // The lengths add up to 3000. The empty call must leave the delay lines as they are, and the
    // single sample shows that no minimum length is needed.
    for (int length : {1, 0, 31, 256, 700, 2012}) {
        cascade.Process(b, in.data() + at, split.data() + at, length);
        at += length;
    }
    // Equal to the bit, so the way a stream is cut may not change the arithmetic.
    EXPECT_EQ(whole, split);

    // The states still hold the tail of the split run; after the release they must behave as newly
    // made ones, or the first samples of the next run would differ.
    ReleaseBiquadStates(b, 10);
    std::vector<float> again(in.size());
    cascade.Process(b, in.data(), again.data(), int(in.size()));
    EXPECT_EQ(whole, again);

    // In place gives the same as out of place.
    std::vector<float> inPlace = in;
    TwBiquadState c[10];
    // Input and output are the same memory, so each input sample must be read before its place is
    // written.
    cascade.Process(c, inPlace.data(), inPlace.data(), int(in.size()));
    EXPECT_EQ(whole, inPlace);
}

TEST(TwFilterTest, DesignsStayStableAtAndBeyondHalfTheSampleRate) {
    // High bands at low rates: the frequency reaches or passes half the rate.
    for (double rate : {8000.0, 22050.0, 44100.0}) {
        // Half the rate, points beyond it, zero and a negative frequency. 20 kHz lies beyond half
        // the rate at 8000 and 22050 but below it at 44100.
        for (double frequency : {rate / 2, rate * 0.7, 20000.0, rate * 3, 0.0, -50.0}) {
            // Includes Q values of zero and below, which would otherwise divide by zero or turn
            // the damping around.
            for (double q : {0.1, 0.707, 10.0, 0.0, -1.0}) {
                // Relies on the filter types being consecutive numbers from Peak to
                // FirstOrderAllPass.
                for (int type = Peak; type <= FirstOrderAllPass; ++type) {
                    auto cascade = OneSection<double>(type, 12, frequency, rate, q);
                    const Filter<double>& s = cascade.sections[0];
                    ASSERT_LT(PoleRadius(s), 1.0)
                        << "type " << type << " f " << frequency << " fs " << rate << " q " << q;
                    // The limit applies to the design alone. The field keeps what was asked for,
                    // even when that is negative or above half the rate.
                    EXPECT_EQ(s.frequency, frequency) << "the asked frequency is kept";
                    auto single = OneSection<float>(type, 12, frequency, rate, q);
                    // Checked again in float, because rounding the coefficients can push a pole
                    // that lies close to the unit circle onto or past it.
                    ASSERT_LT(PoleRadius(single.sections[0]), 1.0)
                        << "type " << type << " f " << frequency << " fs " << rate << " q " << q;
                }
            }
        }
    }
    // Bounded output on noise at the clamp.
    auto cascade = OneSection<float>(Peak, 12, 30000, 44100, 10);
    // One second of noise for a band asked for at 30 kHz, above the 22050 Hz that the rate allows.
    const std::vector<float> in = Noise(44100, 5);
    std::vector<float> out(in.size());
    TwBiquadState bindings[3];
    cascade.Process(bindings, in.data(), out.data(), int(in.size()));
    for (float value : out) {
        // The bound is there to catch a filter that runs away, not to measure gain: 12 dB is only
        // a factor of about 4. A NaN fails the comparison as well.
        ASSERT_LT(std::abs(value), 100.0f);
    }
}

TEST(TwFilterTest, UnusableParametersGivePassThrough) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The rows are in the order frequency, rate, Q, gain, whereas SetParameters takes the gain
    // first. Each row has one unusable value.
    for (auto [frequency, rate, q, gain] :
         {std::array{nan, 48000.0, 1.0, 0.0}, std::array{1000.0, 0.0, 1.0, 0.0},
          std::array{1000.0, -48000.0, 1.0, 0.0}, std::array{1000.0, inf, 1.0, 0.0},
          std::array{1000.0, 48000.0, nan, 0.0}, std::array{1000.0, 48000.0, 1.0, inf}}) {
        Filter<double> section;
        section.SetParameters(Peak, gain, frequency, rate, q);
        // Pass-through is b0 = 1 with the rest zero, each carrying the offset. In double 1 + 1e-15
        // is distinct from 1, so exact equality tests the offset too.
        EXPECT_EQ(section.b0, 1 + 1e-15);
        EXPECT_EQ(section.minusA1, 1e-15);
        // Falling back counts as a design, so a running filter picks up the pass-through.
        EXPECT_EQ(section.version, 1);
    }
}

// Bad input of every kind, in both precisions: nothing non-finite leaves the filter, and once
// the input is finite again the filter runs on as a fresh one fed from that point.
template <typename Sample>
void CheckNonFiniteInput(float bad) {
    TwFilterCascade<Sample> cascade;
    // Uses as many sections as the precision allows, so a bad value has the longest chain to
    // spread through.
    cascade.SetButterworth(LowPass, 2000, 48000, TwFilterCascade<Sample>::MaxSections);
    TwBiquadState bindings[10], fresh[10];
    std::vector<float> block = Noise(256, 1), out(256);
    // In the middle of the block, so good samples come before and after it.
    block[100] = bad;
    cascade.Process(bindings, block.data(), out.data(), 256);
    for (float value : out) {
        ASSERT_TRUE(std::isfinite(value)) << bad;
    }
    const std::vector<float> next = Noise(256, 2);
    std::vector<float> expected(256);
    cascade.Process(bindings, next.data(), out.data(), 256);
    cascade.Process(fresh, next.data(), expected.data(), 256);
    // Bit equality with the fresh states means that nothing of the bad block is left in any
    // section's delay line when the next block begins.
    EXPECT_EQ(out, expected) << bad;
}

TEST(TwFilterTest, NonFiniteInputNeverLeavesTheFilter) {
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        CheckNonFiniteInput<double>(bad);
        CheckNonFiniteInput<float>(bad);
    }
    // Huge input overflows the float output without spoiling the double delay line.
    auto peak = OneSection<double>(Peak, 24, 1000, 48000, 1);
    std::vector<float> huge(512);
    for (int i = 0; i < 512; ++i) {
        // The peaks come close to 3e38, near the float limit of about 3.4e38, so little gain is
        // needed to leave the range. The sign changes at every sample, on top of the slow sine.
        huge[i] = (i % 2 ? 1 : -1) * 3e38f * float(std::sin(i * 0.13));
    }
    TwBiquadState bindings[10];
    // Runs in place, so the loop below reads the filtered values.
    peak.Process(bindings, huge.data(), huge.data(), 512);
    for (float value : huge) {
        ASSERT_TRUE(std::isfinite(value));
    }
    // Denormal input stays finite and decays to the guard level.
    std::vector<float> tiny(4096, std::numeric_limits<float>::denorm_min());
    TwFilterCascade<float> single;
    single.SetButterworth(LowPass, 100, 48000, 3);
    TwBiquadState singleBindings[3];
    single.Process(singleBindings, tiny.data(), tiny.data(), 4096);
    for (float value : tiny) {
        ASSERT_TRUE(std::isfinite(value));
        // Denormals by themselves would be far smaller. The bound is a hundred times the offset of
        // 1e-15, which leaves room for what the offset adds up to in the sections.
        ASSERT_LT(std::abs(value), 1e-13f);
    }
}

TEST(TwFilterTest, ProcessingAllocatesNothing) {
    TwFilterCascade<double> cascade;
    cascade.SetButterworth(HighPass, 200, 48000, 10);
    TwBiquadState bindings[10];
    std::vector<float> block = Noise(4096, 9);
    // Opened once the block and the states exist, so only the filter's own work is counted.
    TwAllocationScope scope;
    cascade.Process(bindings, block.data(), block.data(), 4096);
    // Redesigning one section between two blocks takes the path that reloads taps, which must not
    // allocate either.
    cascade.sections[3].SetParameters(Peak, 3, 900, 48000, 2);
    cascade.Process(bindings, block.data(), block.data(), 4096);
    ReleaseBiquadStates(bindings, 10);
    // A short run after the release shows that starting again from cleared states needs no memory.
    cascade.Process(bindings, block.data(), block.data(), 17);
    EXPECT_EQ(scope.Allocations(), 0);
}
