// Tests of the Butterworth table and cascades and of the filter type names.
#include "dsp/filter_cascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace TwAudioFilters;

TEST(TwFilterDesignTest, ButterworthTableFollowsTheFormula) {
    for (int n = 1; n <= TwButterworthRowCount; ++n) {
        // Row n - 1 belongs to a cascade of n sections, which is a filter of order 2n.
        const TwButterworthRow& row = kButterworthQ[n - 1];
        ASSERT_EQ(row.count, n);
        for (int position = 0; position < n; ++position) {
            // The table runs from the highest Q to the lowest, so k counts down. For n = 3 the
            // angles are 75, 45 and 15 degrees, giving 1.931852, 0.707107 and 0.517638.
            const int k = n - position;
            const double q = 1 / (2 * std::cos((2 * k - 1) * std::numbers::pi / (4 * n)));
            EXPECT_NEAR(row.q[position], q, 1e-14) << n << " " << position;
        }
    }
    EXPECT_NEAR(kButterworthQ[2].q[0], 1.931852, 1e-6);
    EXPECT_NEAR(kButterworthQ[2].q[2], 0.517638, 1e-6);
}

TEST(TwFilterDesignTest, ButterworthCascadesAreMinus3dBAtTheCorner) {
    for (int n = 1; n <= 10; ++n) {
        TwFilterCascade<double> lowPass;
        lowPass.SetButterworth(LowPass, 2000, 48000, n);
        EXPECT_EQ(lowPass.count, n);
        // The single sections are not at -3 dB here; only the product of their gains, which at the
        // corner is the product of their Q values, comes to the square root of one half.
        EXPECT_NEAR(lowPass.GetMagnitude(2000), std::sqrt(0.5), 1e-6) << n;
        EXPECT_NEAR(lowPass.GetMagnitude(1), 1.0, 1e-6) << n;
        // Two octaves up the slope is at least 2n x 6 dB per octave (the bilinear design
        // only steepens it towards half the rate).
        EXPECT_LT(20 * std::log10(lowPass.GetMagnitude(8000)), -2 * n * 12.0 + 0.1) << n;
        TwFilterCascade<double> highPass;
        highPass.SetButterworth(HighPass, 2000, 48000, n);
        EXPECT_NEAR(highPass.GetMagnitude(2000), std::sqrt(0.5), 1e-6) << n;
    }
    TwFilterCascade<float> single;
    // Three sections are the most a float cascade takes, as the request for ten further down
    // shows.
    single.SetButterworth(LowPass, 1000, 48000, 3);
    EXPECT_EQ(single.count, 3);
    EXPECT_FLOAT_EQ(single.sections[0].q, 1.931852f);
    EXPECT_FLOAT_EQ(single.sections[1].q, 0.707107f);
    EXPECT_FLOAT_EQ(single.sections[2].q, 0.517638f);
    EXPECT_EQ(single.sections[1].type, LowPass);
    EXPECT_EQ(single.sections[1].gain, 0.0f);
    // Order indices beyond the cascade are held within it.
    single.SetButterworth(LowPass, 1000, 48000, 10);
    EXPECT_EQ(single.count, 3);
    single.SetButterworth(LowPass, 1000, 48000, 0);
    // Zero is raised to one section, so a cascade designed this way is not left empty.
    EXPECT_EQ(single.count, 1);
}

TEST(TwFilterDesignTest, TypeNamesAndSlopes) {
    EXPECT_STREQ(GetFilterTypeName(Peak), "Peak");
    // The one-pole types share their display names with the second-order ones; the slope tells
    // them apart.
    EXPECT_STREQ(GetFilterTypeName(OnePoleHighPass), "High-pass");
    EXPECT_STREQ(GetFilterTypeName(Notch), "Notch");
    // A type without a display name gives null, so callers have to check before using the text.
    // The formatter below turns this case into an empty string.
    EXPECT_EQ(GetFilterTypeName(AllPass), nullptr);
    EXPECT_EQ(GetFilterTypeName(-1), nullptr);
    EXPECT_STREQ(GetFilterTypeKey(HighShelf), "highshelf");
    EXPECT_STREQ(GetFilterTypeKey(BandPass), "bandpass");

    // A second-order section adds 12 dB per octave, so 3 sections give 36 and 10 give 120; a
    // one-pole filter gives 6. Types without a slope ignore the count, and their separator is
    // dropped too.
    struct Case {
        int type;
        int count;
        const char* separator;
        const char* expected;
    };
    for (const Case& c :
         {Case{LowPass, 3, " ", "Low-pass (36 dB/oct)"},
          Case{OnePoleLowPass, 1, "\n", "Low-pass\n(6 dB/oct)"},
          Case{HighPass, 10, "", "High-pass(120 dB/oct)"}, Case{Peak, 7, " ", "Peak"},
          Case{Notch, 2, " ", "Notch"}, Case{AllPass, 2, " ", ""}}) {
        EXPECT_EQ(FormatFilterTypeWithSlope(c.type, c.count, c.separator), TwString(c.expected))
            << c.expected;
    }
    // The equalizer's form multiplies the slope by its multiplier.
    EXPECT_EQ(FormatFilterTypeWithSlope(HighPass, 4, 2, " "), TwString("High-pass (24 dB/oct)"));
}
