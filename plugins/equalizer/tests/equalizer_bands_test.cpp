// Tests of the band model: the type tables, band ranges and the Q mapping, the default bands,
// randomisation and the complex division of the response display.
#include "plugins/equalizer/equalizer_base.h"

#include "foundation/core/exception.h"
#include "plugin/plugin.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Band types are plain ints from 0 to 8, so a row's position in the table below is the type number
// under test. Reordering rows breaks the match with the numbers other tests use, such as 3 for the
// 12 dB low-pass.
TEST(TwEqualizerBandsTest, TypeTables) {
    // Types 3 and 5 share their display and image names, as do 4 and 6. Only the key tells them
    // apart, which is why the reverse lookup goes by key.
    struct Row {
        const char* key;
        const char* display;
        const char* image;
        int slope;
        bool gain, pass, q, row;
    };
    const Row rows[BandTypeCount] = {
        {"Peak", "Peak", "peak", 0, true, false, true, true},
        {"LowShelf", "Low-shelf", "lowshelf", 0, true, false, true, true},
        {"HighShelf", "High-shelf", "highshelf", 0, true, false, true, false},
        {"LowPass", "Low-pass", "lowpass", 12, false, true, true, true},
        {"HighPass", "High-pass", "highpass", 12, false, true, true, false},
        {"LowPass6", "Low-pass", "lowpass", 6, false, true, false, true},
        {"HighPass6", "High-pass", "highpass", 6, false, true, false, false},
        {"BandPass", "Band-pass", "bandpass", 0, false, false, true, true},
        {"Notch", "Notch", "notch", 0, false, false, true, false},
    };
    for (int type = 0; type < BandTypeCount; ++type) {
        const Row& r = rows[type];
        EXPECT_STREQ(GetBandTypeKeyName(type), r.key);
        EXPECT_STREQ(GetBandTypeDisplayName(type), r.display);
        EXPECT_STREQ(GetBandTypeImageName(type), r.image);
        EXPECT_EQ(GetBandTypeSlope(type), r.slope) << type;
        EXPECT_EQ(BandTypeHasGain(type), r.gain) << type;
        EXPECT_EQ(BandTypeIsPass(type), r.pass) << type;
        EXPECT_EQ(BandTypeHasQ(type), r.q) << type;
        EXPECT_EQ(BandTypeOpensRow(type), r.row) << type;
        EXPECT_FALSE(BandTypeQAsPercent(type));
        EXPECT_EQ(FindBandTypeByKeyName(TwString(r.key)), type);
    }
    // The queries do not clamp first: type 0 has a gain, yet -1 answers false. ClampBandType goes
    // to the nearer end instead.
    for (const int outside : {-1, 9, 1000}) {
        EXPECT_EQ(GetBandTypeKeyName(outside), nullptr);
        EXPECT_FALSE(BandTypeHasGain(outside));
        EXPECT_EQ(ClampBandType(outside), outside < 0 ? 0 : 8);
    }
    // An unknown name gives 0, which is also Peak, so a caller cannot tell a failed lookup from a
    // real Peak. "lowpass" is an image name, not a key.
    EXPECT_EQ(FindBandTypeByKeyName(TwString("lowpass")), 0); // exact names only
    EXPECT_EQ(FindBandTypeByKeyName(TwString("Bell")), 0);
}

TEST(TwEqualizerBandsTest, QMappingKeepsItsRangeAndSign) {
    EXPECT_DOUBLE_EQ(BandPoint::QFromNormalized(0.0), 20.0);
    EXPECT_NEAR(BandPoint::QFromNormalized(1.0), 0.05, 1e-12);
    const BandPoint band;
    EXPECT_NEAR(band.GetRealQ(), 1 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(band.q, 0.8746, 1e-4);
    // The stored width is ((Q - 20) / 19.95)^4. Q 1 gives (-19 / 19.95)^4, about 0.823, and the
    // way back takes the fourth root.
    for (const double q : {0.05, 0.3, 0.7071, 1.0, 5.0, 19.9}) {
        EXPECT_NEAR(BandPoint::QFromNormalized(BandPoint::NormalizedFromQ(q)), q, 1e-12);
    }
    // The bare fourth power would mirror a Q above 20 into a wide band; it is held at Q 20.
    EXPECT_EQ(BandPoint::NormalizedFromQ(40.0), 0.0);
    // The bare formula would give about 1.01 for Q 0 and 1.77 for Q -3, so both are held at 1.
    EXPECT_EQ(BandPoint::NormalizedFromQ(0.0), 1.0); // a missing Q: the widest band
    EXPECT_EQ(BandPoint::NormalizedFromQ(-3.0), 1.0);
    // NaN has no nearer end and takes the default width.
    EXPECT_NEAR(BandPoint::NormalizedFromQ(std::nan("")), band.q, 1e-15);
}

TEST(TwEqualizerBandsTest, ClampHoldsEveryFieldInItsRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    BandPoint band;
    // x is log10 of the frequency, so 5.0 means 100 kHz and is held at 20 kHz.
    band.x = 5.0;
    band.y = -inf;
    band.q = nan;
    band.type = 12;
    band.order = 40;
    band.harmonicsDepth = 3;
    band.harmonicsMaxCount = -2;
    band.harmonicsSemitones = nan;
    band.Clamp();
    EXPECT_EQ(band.x, BandPoint::MaximumX);
    EXPECT_EQ(band.y, -24.0);
    EXPECT_NEAR(band.q, BandPoint().q, 1e-15);
    EXPECT_EQ(band.type, 8);
    EXPECT_EQ(band.order, 9);
    EXPECT_EQ(band.harmonicsDepth, 1.0);
    EXPECT_EQ(band.harmonicsMaxCount, 0);
    EXPECT_EQ(band.harmonicsSemitones, 12.0);

    // NaN in x falls to the lower end, while NaN in q or the semitones above restores the default.
    band.x = nan;
    band.y = 30;
    // q holds the normalised width, not the real Q, so the lower end 0 is Q 20, the narrowest
    // band.
    band.q = -1;
    band.harmonicsSemitones = 0;
    band.Clamp();
    EXPECT_EQ(band.x, BandPoint::MinimumX);
    EXPECT_EQ(band.y, 24.0);
    EXPECT_EQ(band.q, 0.0);
    EXPECT_EQ(band.harmonicsSemitones, 1.0);
}

TEST(TwEqualizerBandsTest, InitialBands) {
    TwEqualizerBase eq;
    ASSERT_EQ(eq.GetBandCount(), 6);
    // The outermost bands are a low shelf (1) and a high shelf (2), with peaks (0) between them.
    const int types[6] = {1, 0, 0, 0, 0, 2};
    for (int i = 0; i < 6; ++i) {
        const BandPoint& band = eq.GetBand(i);
        // Seven equal steps in log frequency: about 53.7, 143.9, 386.1, 1035.9, 2779 and 7455 Hz.
        EXPECT_NEAR(band.GetFrequency(), 20 * std::pow(1000.0, (i + 1) / 7.0), 1e-9) << i;
        EXPECT_EQ(band.type, types[i]);
        EXPECT_EQ(band.enabled, i == 3);
        EXPECT_EQ(band.y, 0.0);
        EXPECT_NEAR(band.GetRealQ(), 1 / std::sqrt(2.0), 1e-12);
        EXPECT_EQ(band.harmonicsMaxCount, 10);
        EXPECT_EQ(band.harmonicsSemitones, 12.0);
        EXPECT_TRUE(band.left && band.right && band.harmonics[0] && band.harmonics[9]);
    }
    // A bad index throws at both ends; it is not clamped to a neighbouring band.
    EXPECT_THROW(eq.GetBand(6), TwException);
    EXPECT_THROW(eq.GetBand(-1), TwException);

    // Without force six bands stay as they are; with force they return to the defaults.
    eq.GetBand(2).y = 7;
    eq.InitBands(false);
    EXPECT_EQ(eq.GetBand(2).y, 7.0);
    eq.InitBands(true);
    EXPECT_EQ(eq.GetBand(2).y, 0.0);
    EXPECT_FALSE(eq.IsAutoListenEnabled());
    EXPECT_EQ(eq.GetListenBand(), -1);
}

TEST(TwEqualizerBandsTest, RandomizeChangesTypesOnlyFromHalfAmount) {
    // The fixed seed makes the draws repeat from run to run.
    TwSeedRandom(1234);
    TwEqualizerBase small;
    // Rounds build on each other, so the bands drift and the range checks matter. Band 0 starts
    // only 3/7, about 0.43, above the lowest x, while one draw at amount 0.3 can move it by 0.9.
    for (int round = 0; round < 20; ++round) {
        small.RandomizeBands(0.3);
        for (int i = 0; i < 6; ++i) {
            const BandPoint& band = small.GetBand(i);
            ASSERT_EQ(band.type, i == 0 ? 1 : (i == 5 ? 2 : 0));
            ASSERT_EQ(band.enabled, i == 3);
            ASSERT_GE(band.x, BandPoint::MinimumX);
            ASSERT_LE(band.x, BandPoint::MaximumX);
            ASSERT_LE(std::fabs(band.y), 24.0);
            ASSERT_GE(band.q, 0.0);
            ASSERT_LE(band.q, 1.0);
        }
    }
    TwEqualizerBase large;
    bool typeChanged = false;
    bool enableChanged = false;
    // A draw may land on the value a band already has, so the flags gather changes over 30 band
    // draws instead of expecting one each time.
    for (int round = 0; round < 5; ++round) {
        large.RandomizeBands(0.5);
        for (int i = 0; i < 6; ++i) {
            typeChanged = typeChanged || large.GetBand(i).type != (i == 0 ? 1 : (i == 5 ? 2 : 0));
            enableChanged = enableChanged || large.GetBand(i).enabled != (i == 3);
            ASSERT_LT(large.GetBand(i).type, BandTypeCount);
        }
    }
    EXPECT_TRUE(typeChanged);
    EXPECT_TRUE(enableChanged);
}

TEST(TwEqualizerBandsTest, RandomizeDrawsInTheSharedGeneratorOrder) {
    // With a known seed the first band's x moves by exactly 3a (2u - 1) of the first draw.
    TwSeedRandom(99);
    // Peeks at the first draw; seeding again replays it for RandomizeBands. Constructing the
    // equalizer in between must not draw, or the prediction is off.
    const int first = TwRandomDraw();
    TwSeedRandom(99);
    TwEqualizerBase eq;
    const double before = eq.GetBand(0).x;
    eq.RandomizeBands(0.1);
    // At amount 0.1 x moves by at most 0.3, less than band 0's distance of 0.43 from the lower
    // limit, so clamping cannot disturb the sum.
    EXPECT_NEAR(eq.GetBand(0).x, before + 0.3 * (2.0 * first / 32767 - 1), 1e-12);
}

TEST(TwEqualizerBandsTest, ComplexDivide) {
    // The numerator is passed by reference and overwritten with the quotient. By hand: (1 + 2i)(3
    // + 4i) / 25 = (-5 + 10i) / 25.
    double re = 1, im = 2; // (1 + 2i) / (3 - 4i) = -0.2 + 0.4i
    ComplexDivide(re, im, 3, -4);
    EXPECT_NEAR(re, -0.2, 1e-15);
    EXPECT_NEAR(im, 0.4, 1e-15);
    re = 5;
    im = 0;
    // 5 / 2i = -2.5i. The real part of the divisor is zero, so scaling by it would divide by zero.
    ComplexDivide(re, im, 0, 2); // pivot on the imaginary part
    EXPECT_NEAR(re, 0, 1e-15);
    EXPECT_NEAR(im, -2.5, 1e-15);
    EXPECT_THROW(ComplexDivide(re, im, 0, 0), TwException);
}

} // namespace
