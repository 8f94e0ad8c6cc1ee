// Tests of the signal windows and the Bessel I0 series.
#include "dsp/signal_window.h"

#include "dsp/bessel.h"
#include "foundation/core/exception.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The negative argument covers the symmetry of I0, and 0 covers the start of the series, where the
// value is exactly 1.
TEST(TwBesselI0Test, MatchesKnownValues) {
    struct Case {
        double x;
        double i0;
    };
    // Reference values of I0 to 16 digits.
    for (const Case& c : {Case{0.0, 1.0}, Case{1.0, 1.2660658777520082},
                          Case{-2.0, 2.2795853023360673}, Case{5.0, 27.239871823604442},
                          Case{10.0, 2815.716628466254}, Case{18.0, 6218412.420781003}}) {
        // The tolerance is relative, since the values span almost seven decades: at x = 18 it
        // allows about 0.12, at x = 0 only 2e-8.
        EXPECT_NEAR(BesselI0(c.x), c.i0, 2e-8 * c.i0) << c.x;
    }
}

// Known points of each shape, where the weight is fixed by the shape itself.
TEST(TwSignalWindowTest, ShapesAtTheirDefiningPoints) {
    // One expectation: a window of n points of the given type has this weight at this index.
    struct Case {
        int type;
        int n;
        int index;
        double weight;
    };
    // The weights follow from positions measured over N - 1 steps. Hann with N = 9 at index 2 is
    // 0.5 - 0.5 * cos(2 * pi * 2 / 8) = 0.5, and Bartlett there is 2 / 4. The ends of Lanczos are
    // sin(1) / 1, without a factor of pi. Kaiser differs: its peak is at N / 2 = 4, not between 3
    // and 4.
    const Case cases[] = {
        {TwSignalWindowRectangular, 7, 3, 1.0},
        {TwSignalWindowHamming, 9, 0, 0.53836 - 0.46164},
        {TwSignalWindowHamming, 9, 4, 1.0},
        {TwSignalWindowHann, 9, 8, 0.0},
        {TwSignalWindowHann, 9, 2, 0.5},
        {TwSignalWindowBlackman, 9, 0, 0.0},
        {TwSignalWindowBlackman, 9, 4, 1.0},
        {TwSignalWindowCosine, 9, 0, 0.0},
        {TwSignalWindowCosine, 9, 4, 1.0},
        {TwSignalWindowLanczos, 3, 0, std::sin(1.0)},
        {TwSignalWindowLanczos, 3, 1, 1.0},
        {TwSignalWindowLanczos, 3, 2, std::sin(1.0)},
        {TwSignalWindowBartlett, 9, 0, 0.0},
        {TwSignalWindowBartlett, 9, 2, 0.5},
        {TwSignalWindowBartlett, 9, 4, 1.0},
        {TwSignalWindowBartlett, 9, 6, 0.5},
        {TwSignalWindowGauss, 9, 4, 1.0},
        {TwSignalWindowGauss, 9, 0, std::exp(-0.5 / (0.4 * 0.4))},
        {TwSignalWindowKaiser, 8, 4, 1.0}, // i = N / 2: I0(beta) / I0(beta)
    };
    // One object serves all cases, so every Build must fully replace the size, type and weights of
    // the one before.
    TwSignalWindow window;
    window.SetAttenuation(60.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TwSignalWindowTypeName(c.type)) + " N=" + std::to_string(c.n) +
                     " i=" + std::to_string(c.index));
        window.Build(c.n, c.type);
        EXPECT_EQ(window.GetType(), c.type);
        // A wrong size stops the test here, because the index read next is only valid for n
        // points.
        ASSERT_EQ(window.GetSize(), c.n);
        EXPECT_NEAR(window.GetValue(c.index), c.weight, 1e-6);
    }
}

TEST(TwSignalWindowTest, Hann1024HasZeroEndsAndSumOfHalfTheLength) {
    TwSignalWindow window;
    window.Build(1024, TwSignalWindowHann);
    EXPECT_NEAR(window.GetValue(0), 0.0f, 1e-7f);
    EXPECT_NEAR(window.GetValue(1023), 0.0f, 1e-7f);
    // Over 1023 steps the cosine sums to 0, and the repeated end point adds 1, which gives 0.5 *
    // 1024 - 0.5 * 1 = 511.5.
    EXPECT_NEAR(window.GetSum(), 511.5f, 1e-3f);
    // Sum of squares of the Hann window: 3/8 (N - 1) for the periodic part.
    EXPECT_NEAR(window.GetSumOfSquares(), 0.375 * 1023.0, 1e-2);
}

TEST(TwSignalWindowTest, KaiserBelow20DecibelsIsRectangularAndAbovePeaksInTheMiddle) {
    TwSignalWindow window;
    window.SetAttenuation(10.0);
    window.Build(16, TwSignalWindowKaiser);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(window.GetValue(i), 1.0f);
    }
    EXPECT_FLOAT_EQ(window.GetSum(), 16.0f);

    // The new attenuation is followed by another Build, which computes the weights for it.
    window.SetAttenuation(80.0);
    window.Build(16, TwSignalWindowKaiser);
    // This gives beta = 0.1102 * 71.3, about 7.857. At index 0 the argument of the upper I0 is 0,
    // so the weight is 1 / I0(beta).
    const double beta = 0.1102 * (80.0 - 8.7);
    EXPECT_NEAR(window.GetValue(0), 1.0 / BesselI0(beta), 1e-7);
    for (int i = 1; i < 8; ++i) {
        EXPECT_LT(window.GetValue(i - 1), window.GetValue(i)) << i;
    }
}

TEST(TwSignalWindowTest, ComplementReplacesTheFirstHalf) {
    TwSignalWindow hann;
    hann.Build(8, TwSignalWindowHann);
    TwSignalWindow complemented;
    // With N = 8 the first four weights become 1 minus the weights four places further on, while
    // the last four stay. Points i and 4 + i then add up to 1, as an overlap by half a window
    // needs.
    complemented.Build(8, TwSignalWindowHann, true);
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(complemented.GetValue(i), 1.0f - hann.GetValue(4 + i)) << i;
        EXPECT_FLOAT_EQ(complemented.GetValue(4 + i), hann.GetValue(4 + i)) << i;
    }
    for (int i = 0; i < 8; ++i) {
        sum += complemented.GetValue(i);
    }
    // The stored sum has to belong to the changed weights, not to the plain Hann window. Here four
    // pairs of 1 give 4.
    EXPECT_NEAR(complemented.GetSum(), sum, 1e-6);
}

TEST(TwSignalWindowTest, UnknownTypeThrowsAfterResizingAndKeepsTheSums) {
    TwSignalWindow window;
    window.Build(4, TwSignalWindowRectangular);
    EXPECT_FLOAT_EQ(window.GetSum(), 4.0f);
    // The bad values cover a negative type, the first one after the nine valid types, and one far
    // outside.
    for (int bad : {-1, 9, 100}) {
        try {
            window.Build(6, bad);
            ADD_FAILURE() << "no exception for type " << bad;
        } catch (const TwException& exception) {
            EXPECT_EQ(exception.GetMessage(), TwString("Unknown signal window type."));
        }
        // The size is already the new one when the exception leaves Build, while both sums still
        // come from the 4-point rectangular window. The state carries over to the next bad type,
        // so the same values are expected each time.
        EXPECT_EQ(window.GetSize(), 6);
        EXPECT_FLOAT_EQ(window.GetSum(), 4.0f);
        EXPECT_FLOAT_EQ(window.GetSumOfSquares(), 4.0f);
    }
}

// One point has no width: every shape gives 1 instead of dividing by N - 1 = 0.
TEST(TwSignalWindowTest, SinglePointAndEmptyWindowsAreFinite) {
    TwSignalWindow window;
    // An attenuation of 60 keeps Kaiser out of its rectangular case, so its single weight of 1 is
    // a real test of the one-point rule.
    window.SetAttenuation(60.0);
    for (int type = 0; type < TwSignalWindowTypeCount; ++type) {
        window.Build(1, type);
        EXPECT_EQ(window.GetValue(0), 1.0f) << TwSignalWindowTypeName(type);
        // Two points are both ends of the window. Shapes such as Hann are 0 there, so the sum may
        // be 0 and only its finiteness is checked.
        window.Build(2, type);
        EXPECT_TRUE(std::isfinite(window.GetSum())) << TwSignalWindowTypeName(type);
    }
    window.Build(0, TwSignalWindowHann);
    EXPECT_EQ(window.GetSize(), 0);
    EXPECT_EQ(window.GetSum(), 0.0f);
}

TEST(TwSignalWindowTest, TypeNamesAndApply) {
    const char* names[] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                           "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
    for (int type = 0; type < TwSignalWindowTypeCount; ++type) {
        EXPECT_STREQ(TwSignalWindowTypeName(type), names[type]);
    }
    // The first number past the last type gives an empty string and not a null pointer;
    // EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(TwSignalWindowTypeName(9), "");

    TwSignalWindow window;
    window.Build(5, TwSignalWindowBartlett);
    std::vector<float> data(5, 2.0f);
    // The Bartlett weights for five points are 0, 0.5, 1, 0.5, 0. Apply multiplies in place, so
    // the 2 at index 1 becomes 1 and the 2 in the middle stays.
    window.Apply(data.data(), 5);
    EXPECT_FLOAT_EQ(data[1], 1.0f);
    EXPECT_FLOAT_EQ(data[2], 2.0f);
}

} // namespace
