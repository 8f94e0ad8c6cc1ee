// Tests of the soft saturation curves against a direct evaluation of their formulas.
#include "dsp/saturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// f(u) for threshold x written straight from the curve table, k and m included.
double DirectCurve(int type, double x, double u) {
    // At x = 1 the span is zero and the division would give infinity. The curve is then evaluated
    // only at u = 0, where each type yields 0, so any finite factor serves.
    const double inverseSpan = x == 1.0 ? 1.0 : 1.0 / (1.0 - x);
    switch (type) {
    case 0:
        return (1 - x) * 2 / Pi * std::sin(Pi / 2 * inverseSpan * u);
    case 1: {
        // The long factor here and the one on the next line multiply to 1, which gives the curve
        // slope 1 at u = 0, in line with the linear part below the threshold.
        const double a = 1.1941918983186133 * inverseSpan * u;
        return (1 - x) * 0.837386354243376 * (a - 0.15 * a * a - 0.15 * a * a * a);
    }
    case 2: {
        const double a = inverseSpan * u;
        return (1 - x) / 2 * (1 - (a - 1) * (a - 1));
    }
    case 3: {
        const double a = inverseSpan * u;
        return u / (a * a + 1);
    }
    case 4:
        return (1 - x) / Pi * std::tanh(Pi * inverseSpan * u);
    case 5: {
        // At full scale u = 1 - x, so a = 3 and the fraction is 3 * 36 / 108 = 1: the curve ends
        // at (1 - x) / 3.
        const double a = 3 * inverseSpan * u;
        return (1 - x) / 3 * a * (a * a + 27) / (9 * a * a + 27);
    }
    case 6:
        return (1 - x) / (2 * Pi) * std::atan(2 * Pi * inverseSpan * u);
    default:
        // Types 7 and 8 of the sweep end up here and are expected to be linear.
        return u;
    }
}

// Builds the whole transfer from the curve: linear below x, curved above it, then scaled so that
// full scale maps to 1. For type 2 with x = 0.5 the curve ends at 0.25, so the norm is 1 / 0.75;
// an input of 0.75 gives (0.1875 + 0.5) / 0.75, about 0.917.
double DirectTransfer(int type, double x, double e) {
    const double norm = 1 / (DirectCurve(type, x, 1 - x) + x);
    const double a = std::fabs(e);
    // Full scale is tested first, so with x = 1 no input reaches the curve: below 1 it is linear,
    // and from 1 on it is held.
    double y = a >= 1 ? 1 : (a < x ? a * norm : (DirectCurve(type, x, a - x) + x) * norm);
    return e < 0 ? -y : y;
}

struct CurveCase {
    int type;
    double threshold;
};

class TwSoftSaturationCurveTest : public testing::TestWithParam<CurveCase> {};

TEST_P(TwSoftSaturationCurveTest, MatchesDirectEvaluationAndStaysOddAndBounded) {
    const auto [type, x] = GetParam();
    TwSoftSaturationCurve curve;
    curve.SetupSoftSaturationCurve(type, x);
    // No output may lie below -1, so the first step passes the monotonic check whatever it
    // returns.
    double previous = -1.0;
    for (int i = 0; i <= 2000; ++i) {
        const double e = i / 2000.0;
        const double y = curve.Evaluate(e);
        ASSERT_NEAR(y, DirectTransfer(type, x, e), 1e-12) << "e = " << e;
        // The comparison is exact: a negative input must go through the same arithmetic as the
        // positive one, with only the sign changed.
        ASSERT_EQ(curve.Evaluate(-e), -y) << "odd symmetry at e = " << e;
        ASSERT_LE(std::fabs(y), 1.0) << "e = " << e;
        ASSERT_GE(y, previous) << "monotonic at e = " << e;
        previous = y;
    }
    // Inputs above full scale are held at +-1.
    for (double e : {1.0, 1.0000001, 1.5, 10.0, 1e300, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(curve.Evaluate(e), 1.0) << e;
        EXPECT_EQ(curve.Evaluate(-e), -1.0) << e;
    }
}

TEST_P(TwSoftSaturationCurveTest, ContinuousWithUnitSlopeAtThresholdAndFullScale) {
    const auto [type, x] = GetParam();
    TwSoftSaturationCurve curve;
    curve.SetupSoftSaturationCurve(type, x);
    const double norm = curve.GetNormalisation();
    constexpr double delta = 1e-7;
    // With a threshold of 0 there is no linear part, and x - delta would be a negative input on
    // the mirrored side.
    if (x > 0) {
        // With slope `norm` the step over delta is delta * norm. Twice that leaves room for
        // rounding but would expose a jump.
        EXPECT_NEAR(curve.Evaluate(x - delta), curve.Evaluate(x), 2 * delta * norm);
    }
    // At x = 1 there is no curved part, and x + delta would already be held at 1.
    if (x < 1) {
        // Slope 1 (times the normalisation) on both sides of the threshold.
        EXPECT_NEAR((curve.Evaluate(x + delta) - curve.Evaluate(x)) / delta, norm, 1e-4 * norm);
        EXPECT_NEAR(curve.Evaluate(1 - 1e-12), 1.0, 1e-6);
    }
    EXPECT_NEAR(norm, 1 / (DirectCurve(type, x, 1 - x) + x), 1e-12);
}

TEST_P(TwSoftSaturationCurveTest, ProcessAddsNoOffsetToASine) {
    const auto [type, x] = GetParam();
    TwSoftSaturationCurve curve;
    curve.SetupSoftSaturationCurve(type, x);
    // A full cycle driven 6 dB over full scale.
    constexpr int n = 480;
    std::vector<float> block(n);
    for (int i = 0; i < n; ++i) {
        // The half-sample offset avoids the zero crossings and pairs each sample i with its
        // negative at i + 240, so an odd curve must bring the sum to zero.
        block[i] = static_cast<float>(2.0 * std::sin(2 * Pi * (i + 0.5) / n));
    }
    // Process works in place, so the input is kept here to be evaluated sample by sample
    // afterwards.
    std::vector<float> expected(block);
    curve.Process(block.data(), n);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(block[i], static_cast<float>(curve.Evaluate(expected[i])));
        ASSERT_LE(std::fabs(block[i]), 1.0f);
        sum += block[i];
    }
    EXPECT_NEAR(sum / n, 0.0, 1e-7);
}

std::vector<CurveCase> AllCurves() {
    std::vector<CurveCase> cases;
    // Nine types by six thresholds make 54 cases, including both ends of the threshold range, 0
    // and 1.
    for (int type = 0; type <= 8; ++type) {
        for (double x : {0.0, 0.3, 0.5, 0.9, 0.999, 1.0}) {
            cases.push_back({type, x});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllTypesAndThresholds, TwSoftSaturationCurveTest,
                         testing::ValuesIn(AllCurves()));

TEST(TwSoftSaturationCurveValuesTest, KnownPoints) {
    TwSoftSaturationCurve curve;
    curve.SetupSoftSaturationCurve(TwSoftSaturationCurve::Sine, 0.0);
    // At threshold 0 the sine curve ends at 2 / pi, so scaling full scale to 1 takes pi / 2.
    EXPECT_NEAR(curve.GetNormalisation(), Pi / 2, 1e-15);
    for (double e : {0.1, 0.5, 0.9, -0.7}) {
        EXPECT_NEAR(curve.Evaluate(e), std::sin(Pi / 2 * e), 1e-15);
    }

    for (double x : {0.0, 0.25, 0.8}) {
        curve.SetupSoftSaturationCurve(TwSoftSaturationCurve::Linear, x);
        // The linear curve gives (1 - x) + x = 1 at full scale for any threshold, so there is
        // nothing to normalise.
        EXPECT_EQ(curve.GetNormalisation(), 1.0);
        for (double e : {0.1, 0.5, 0.95, -0.3}) {
            EXPECT_NEAR(curve.Evaluate(e), e, 1e-15);
        }
        EXPECT_EQ(curve.Evaluate(3.0), 1.0);
    }

    curve.SetupSoftSaturationCurve(TwSoftSaturationCurve::HyperbolicTangent, 0.5);
    // The input equals the threshold, so the curve adds nothing and the result is 0.5 times the
    // norm. The curve ends at tanh(pi) / (2 pi), about 0.1586, which gives 0.5 / 0.6586 = 0.7592.
    EXPECT_NEAR(curve.Evaluate(0.5), 0.5 / (0.5 + std::tanh(Pi) / (2 * Pi)), 1e-15);
    EXPECT_NEAR(curve.Evaluate(0.5), 0.7592, 1e-4);
}

TEST(TwSoftSaturationCurveValuesTest, ThresholdOutsideUnitRangeIsHeld) {
    // Above 1 the linear part would pass 1.5 through as 1.5; below 0 the curve would jump at 0.
    TwSoftSaturationCurve curve;
    curve.SetupSoftSaturationCurve(TwSoftSaturationCurve::Sine, 2.0);
    EXPECT_EQ(curve.GetThreshold(), 1.0);
    EXPECT_EQ(curve.Evaluate(1.5), 1.0);
    curve.SetupSoftSaturationCurve(TwSoftSaturationCurve::Sine, -0.5);
    EXPECT_EQ(curve.GetThreshold(), 0.0);
    EXPECT_NEAR(curve.Evaluate(1e-9), Pi / 2 * 1e-9, 1e-20);
    curve.SetupSoftSaturationCurve(TwSoftSaturationCurve::Sine,
                                   std::numeric_limits<double>::quiet_NaN());
    // NaN ends at the lower limit like a negative threshold, so the normalisation is again pi / 2
    // and no NaN spreads into the output.
    EXPECT_EQ(curve.GetThreshold(), 0.0);
    EXPECT_NEAR(curve.GetNormalisation(), Pi / 2, 1e-15);
}

} // namespace
