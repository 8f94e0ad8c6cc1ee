// Tests of the segment shapes against direct evaluations of their formulas, of their block forms
// (plain and SSE2) against point evaluation, and of their slopes.
#include "envelopes/segment_shape.h"

#include "envelopes/envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Item = TwEnvelopeComputer::Item;
using Reference = std::function<double(double)>;

// Segment from (X0, Y0) to (X1, Y1), away from 0 so that the local coordinates matter.
constexpr double X0 = 3.25;
constexpr double Y0 = 0.2;
constexpr double X1 = 4.5;
constexpr double Y1 = 0.9;
// Dx is 1.25 and Dy is 0.7, so the straight line between the ends has a slope of 0.56.
constexpr double Dx = X1 - X0;
constexpr double Dy = Y1 - Y0;

// Maps x to the position within the segment, 0 at X0 and 1 at X1, the coordinate in which most
// reference formulas are written.
double T(double x) {
    return (x - X0) / Dx;
}

// Runs from 0 at t = 0 to 1 at t = 1 for any c. The form for negative c is the positive one turned
// about the middle: FourthOrder(t, c) equals 1 - FourthOrder(1 - t, -c). With c = 0 the second
// form reduces to t, a straight line.
double FourthOrder(double t, double c) {
    if (c > 0.0) {
        return c * std::pow(t, 4) + (1.0 - c) * t;
    }
    return c * std::pow(t, 4) - 4.0 * c * std::pow(t, 3) + 6.0 * c * t * t + (1.0 - 3.0 * c) * t;
}

// The quadratic Bezier's y at the x given, found by bisection on the curve parameter.
double BezierByBisection(double x0, double y0, double xc, double yc, double x1, double y1,
                         double x) {
    // The bisection needs this to rise with u, which holds while xc lies between x0 and x1; the
    // cases below keep cx within -1 to 1 for that.
    auto curveX = [&](double u) {
        return (1 - u) * (1 - u) * x0 + 2 * u * (1 - u) * xc + u * u * x1;
    };
    double low = 0.0;
    double high = 1.0;
    // Far more halvings than the precision of a double needs; once low and high are neighbours,
    // further rounds change nothing that matters. No division by a coefficient takes place, so the
    // method also works where the curve's x is linear in u.
    for (int i = 0; i < 200; ++i) {
        const double middle = 0.5 * (low + high);
        (curveX(middle) < x ? low : high) = middle;
    }
    const double u = 0.5 * (low + high);
    return (1 - u) * (1 - u) * y0 + 2 * u * (1 - u) * yc + u * u * y1;
}

// Cubic through both ends with the slopes s0 and s1. The slopes are dy / dx, but t runs from 0 to
// 1, so they are multiplied by the width h.
double Hermite(double x0, double y0, double s0, double x1, double y1, double s1, double x) {
    const double h = x1 - x0;
    const double t = (x - x0) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * s0 + (-2 * t3 + 3 * t2) * y1 +
           (t3 - t2) * h * s1;
}

// Pairs a way to build a shape with an independent formula for it. Shapes that have no SSE2 form
// ignore the argument of make and return the same type for both values.
struct ShapeCase {
    std::string name;
    std::function<std::unique_ptr<Item>(bool sse2)> make;
    Reference reference;
    // Largest difference allowed from the reference; 0.0 demands the exact value, which suits
    // shapes that return a given level without calculating.
    double tolerance;
};

// The shapes all end at X1, and the tests share this list, so a shape added here is covered by the
// value, block, SSE2 and clone tests at once. The lambdas capture the curvature by value because
// they are called after the loops have ended.
std::vector<ShapeCase> ShapeCases() {
    std::vector<ShapeCase> cases;
    using C = TwEnvelopeComputer;
    cases.push_back({"Constant", [](bool) { return std::make_unique<C::ItemConstant>(X1, 0.7); },
                     [](double) { return 0.7; }, 0.0});
    cases.push_back({"Linear", [](bool) { return std::make_unique<C::ItemLinear>(X0, Y0, X1, Y1); },
                     [](double x) { return Y0 + Dy * T(x); }, 1e-13});
    // One negative value, one positive and the upper limit of 1, so that both branches of
    // FourthOrder are used.
    for (double c : {-0.8, 0.35, 1.0}) {
        const std::string suffix = " c=" + std::to_string(c);
        cases.push_back({"Quadratic" + suffix,
                         [c](bool sse2) -> std::unique_ptr<Item> {
                             if (sse2) {
                                 return std::make_unique<C::ItemQuadraticSSE>(X0, Y0, X1, Y1, c);
                             }
                             return std::make_unique<C::ItemQuadratic>(X0, Y0, X1, Y1, c);
                         },
                         [c](double x) {
                             // The starting slope is (1 - c) times the straight one, and k is then
                             // chosen so that the curve reaches Y1 at X1; it works out as c * Dy /
                             // (Dx * Dx).
                             const double a = (1 - c) * Dy / Dx;
                             const double k = (Dy - a * Dx) / (Dx * Dx);
                             return Y0 + a * (x - X0) + k * (x - X0) * (x - X0);
                         },
                         1e-13});
        cases.push_back({"FourthOrder" + suffix,
                         [c](bool sse2) -> std::unique_ptr<Item> {
                             if (sse2) {
                                 return std::make_unique<C::ItemFourthOrderSSE>(X0, Y0, X1, Y1, c);
                             }
                             return std::make_unique<C::ItemFourthOrder>(X0, Y0, X1, Y1, c);
                         },
                         [c](double x) { return Y0 + Dy * FourthOrder(T(x), c); }, 1e-13});
        cases.push_back(
            {"Exponencial" + suffix,
             [c](bool) { return std::make_unique<C::ItemExponencial>(X0, Y0, X1, Y1, c); },
             [c](double x) {
                 // The exponent is 1 for c = 0, which would give a straight line, and about 20 for
                 // c = 1. The max below keeps the base from going negative through rounding, where
                 // pow with a fractional exponent returns NaN.
                 const double p = std::exp(3 * c);
                 return Y0 + Dy * (1 - std::pow(std::max(0.0, 1 - std::pow(T(x), p)), 1 / p));
             },
             1e-12});
        cases.push_back(
            {"Double" + suffix,
             [c](bool sse2) { return std::make_unique<C::ItemDouble>(sse2, X0, Y0, X1, Y1, c); },
             [c](double x) {
                 // t runs from 0 to 2, one unit for each half. The second half uses -c, so the
                 // halves bend opposite ways and meet in the middle at Y0 + Dy / 2 = 0.55.
                 const double t = 2 * T(x);
                 if (t < 1) {
                     return Y0 + Dy / 2 * FourthOrder(t, c);
                 }
                 return Y0 + Dy / 2 + Dy / 2 * FourthOrder(t - 1, -c);
             },
             1e-13});
    }
    // The extremes put the control point directly above or below an end. At 0 it lies midway, x is
    // linear in the curve parameter and the quadratic coefficient x0 - 2 xc + x1 vanishes; at
    // 1e-12 that coefficient is about -1.25e-12, so a solution that divides by it loses its
    // precision.
    for (double cx : {-1.0, -0.6, 0.0, 1e-12, 0.7, 1.0}) {
        const double c = -0.4;
        cases.push_back({"Bezier cx=" + std::to_string(cx),
                         [cx, c](bool sse2) -> std::unique_ptr<Item> {
                             return C::ItemBezier::FromCurvature(sse2, X0, Y0, X1, Y1, cx, c);
                         },
                         [cx, c](double x) {
                             // Curvatures from -1 to 1 are mapped to the box between the two ends:
                             // a c of -0.4 gives 0.3 of the height, a control y of 0.2 + 0.7 * 0.3
                             // = 0.41.
                             return BezierByBisection(X0, Y0, X0 + Dx * (cx + 1) / 2,
                                                      Y0 + Dy * (c + 1) / 2, X1, Y1, x);
                         },
                         1e-9});
    }
    cases.push_back({"Cubic",
                     [](bool sse2) -> std::unique_ptr<Item> {
                         if (sse2) {
                             return std::make_unique<C::ItemCubicSSE>(X0, Y0, 2.0, X1, Y1, -1.5);
                         }
                         return std::make_unique<C::ItemCubic>(X0, Y0, 2.0, X1, Y1, -1.5);
                     },
                     [](double x) { return Hermite(X0, Y0, 2.0, X1, Y1, -1.5, x); }, 1e-13});
    // The first of the 16 steps lies at Y0 and the last at Y0 + 15 / 16 of Dy, so Y1 itself is not
    // reached.
    cases.push_back({"Stairs",
                     [](bool) { return std::make_unique<C::ItemStairs>(X0, Y0, X1, Y1, 16); },
                     [](double x) { return Y0 + std::floor(T(x) * 16) * Dy / 16; }, 1e-13});
    for (double c : {0.5, 0.0, -0.5}) {
        cases.push_back({"Pulses c=" + std::to_string(c),
                         [c](bool) { return std::make_unique<C::ItemPulses>(X0, Y0, X1, Y1, c); },
                         [c](double x) {
                             // The counts agree with GetStepCount: 64 * 0.5 * 0.5 = 16, and at
                             // least 1 for a curvature of 0.
                             const int n = c == 0.0 ? 1 : 16;
                             // A pulse has two halves, so the segment is cut into 2 n slots. Even
                             // slots take the first level and odd ones the second. A positive
                             // curvature starts at Y1; zero or a negative one starts at Y0.
                             const bool odd = static_cast<int>(std::floor(T(x) * 2 * n)) % 2 != 0;
                             const double first = c > 0 ? Y1 : Y0;
                             const double second = c > 0 ? Y0 : Y1;
                             return odd ? second : first;
                         },
                         0.0});
    }
    return cases;
}

// Points inside the segment that lie clear of the stairs' and pulses' edges.
std::vector<double> SamplePoints() {
    std::vector<double> xs;
    for (int i = 0; i < 97; ++i) {
        // The finest edges lie at multiples of 1 / 32 of the width. To hit one, 32 i + 11.84 would
        // have to be a multiple of 97, which is impossible as it is not a whole number.
        xs.push_back(X0 + Dx * (i + 0.37) / 97.0);
    }
    // The start is added as an exact edge: a shape must already give its first value there.
    xs.push_back(X0);
    return xs;
}

} // namespace

TEST(TwSegmentShapeTest, ValuesMatchDirectEvaluation) {
    for (const ShapeCase& shape : ShapeCases()) {
        SCOPED_TRACE(shape.name);
        // Both forms are held to the same reference, so an error common to the two would still
        // show.
        for (bool sse2 : {false, true}) {
            const std::unique_ptr<Item> item = shape.make(sse2);
            for (double x : SamplePoints()) {
                EXPECT_NEAR(item->GetValue(x), shape.reference(x), shape.tolerance) << x;
            }
        }
    }
}

TEST(TwSegmentShapeTest, BlockFormsMatchPointEvaluation) {
    // Odd step so that no sample lands on a stair edge; counts that exercise every tail length.
    const double step = Dx / 91.37;
    for (const ShapeCase& shape : ShapeCases()) {
        SCOPED_TRACE(shape.name);
        for (bool sse2 : {false, true}) {
            const std::unique_ptr<Item> item = shape.make(sse2);
            for (int count : {1, 2, 3, 4, 5, 7, 13, 91}) {
                // One element more than the block needs, filled with a marker that shows whether a
                // block form that works in pairs or fours writes beyond an odd count.
                std::vector<float> floats(count + 1, -99.0f);
                std::vector<double> doubles(count + 1, -99.0);
                // Starting a quarter step in, even the longest block of 91 ends at 90.25 steps,
                // before the segment's end at 91.37.
                item->ComputeBlockFloat(floats.data(), X0 + step * 0.25, step, count);
                item->ComputeBlockDouble(doubles.data(), X0 + step * 0.25, step, count);
                double x = X0 + step * 0.25;
                for (int i = 0; i < count; ++i) {
                    const double expected = item->GetValue(x);
                    EXPECT_NEAR(doubles[i], expected, 1e-12) << sse2 << " " << count << " " << i;
                    // The float form must be the double result rounded once at the end.
                    // Calculating in float would round at several steps and fail this exact
                    // comparison.
                    EXPECT_EQ(floats[i], static_cast<float>(doubles[i])) << count << " " << i;
                    x += step;
                }
                EXPECT_EQ(floats[count], -99.0f) << "wrote past the block";
                EXPECT_EQ(doubles[count], -99.0) << "wrote past the block";
            }
        }
    }
}

TEST(TwSegmentShapeTest, PlainAndSSE2FormsGiveTheSameValues) {
    // The last of the 1000 samples lies at 999 steps, just inside the segment's end at 1000.3.
    const double step = Dx / 1000.3;
    for (const ShapeCase& shape : ShapeCases()) {
        SCOPED_TRACE(shape.name);
        const std::unique_ptr<Item> plain = shape.make(false);
        const std::unique_ptr<Item> sse2 = shape.make(true);
        std::vector<double> a(1000);
        std::vector<double> b(1000);
        plain->ComputeBlockDouble(a.data(), X0, step, 1000);
        sse2->ComputeBlockDouble(b.data(), X0, step, 1000);
        for (int i = 0; i < 1000; ++i) {
            // 1e-15 is about nine times the spacing of doubles between 0.5 and 1. The two forms
            // thus have to calculate in nearly the same way; rearranging the terms in one of them
            // can be enough to fail.
            EXPECT_NEAR(a[i], b[i], 1e-15) << i;
        }
    }
}

TEST(TwSegmentShapeTest, AnalyticSlopes) {
    using C = TwEnvelopeComputer;
    const double c = 0.3;
    // "Mode 1" starts with slope (1 - c) dy / dx and ends with (1 + c) dy / dx.
    const C::ItemQuadratic quadratic(X0, Y0, X1, Y1, c);
    // At the start the slope is taken to the right, into the segment, and at the end to the left.
    // With c = 0.3 the values are 0.7 * 0.56 = 0.392 and 1.3 * 0.56 = 0.728.
    EXPECT_NEAR(quadratic.GetSlopeRight(X0), (1 - c) * Dy / Dx, 1e-12);
    EXPECT_NEAR(quadratic.GetSlopeLeft(X1), (1 + c) * Dy / Dx, 1e-12);
    // The cubic takes the slopes it was given.
    const C::ItemCubic cubic(X0, Y0, 2.0, X1, Y1, -1.5);
    EXPECT_NEAR(cubic.GetSlopeRight(X0), 2.0, 1e-12);
    EXPECT_NEAR(cubic.GetSlopeLeft(X1), -1.5, 1e-12);
    EXPECT_NEAR(cubic.GetValue(X1), Y1, 1e-12);
    // Analytic and numeric derivatives agree inside the fourth-order shapes.
    for (double curvature : {-0.7, 0.6}) {
        const C::ItemFourthOrder fourth(X0, Y0, X1, Y1, curvature);
        for (double t : {0.1, 0.5, 0.9}) {
            const double x = X0 + t * Dx;
            // Central difference. The step of 1e-6 keeps the rounding error near 1e-10 and the
            // error of the method smaller still, both well below the tolerance.
            const double numeric = (fourth.GetValue(x + 1e-6) - fourth.GetValue(x - 1e-6)) / 2e-6;
            EXPECT_NEAR(fourth.GetSlopeLeft(x), numeric, 1e-6);
        }
    }
    // Flat shapes have no slope.
    EXPECT_EQ(C::ItemStairs(X0, Y0, X1, Y1, 8).GetSlopeRight(X0), 0.0);
    // The jumps between levels do not count as slope; what is returned is the slope of the level
    // itself.
    EXPECT_EQ(C::ItemPulses(X0, Y0, X1, Y1, 1.0).GetSlopeLeft(X1), 0.0);
    EXPECT_EQ(C::ItemConstant(X1, 3.0).GetSlopeLeft(X0), 0.0);
}

TEST(TwSegmentShapeTest, StairsNeverReachTheEndAndPulsesAlternate) {
    using C = TwEnvelopeComputer;
    const C::ItemStairs stairs(0.0, 0.0, 1.0, 1.0, 64);
    // Just before the end, 64 * x is still below 64, so the floor gives step 63 and the value is
    // 0.984375, not 1.
    EXPECT_DOUBLE_EQ(stairs.GetValue(1.0 - 1e-9), 63.0 / 64.0);
    EXPECT_EQ(stairs.GetValue(0.0), 0.0);

    const C::ItemPulses pulses(0.0, 0.25, 1.0, 0.75, 0.5); // 16 pulses, starting high
    std::vector<float> block(64);
    // 16 pulses make 32 halves, so 64 samples put two into each half: samples 0 and 1 are high, 2
    // and 3 low, and so on. Start and step are powers of two, which keeps the positions exact and
    // a quarter of a half-pulse or more away from the edges.
    pulses.ComputeBlockFloat(block.data(), 1.0 / 128, 1.0 / 64, 64);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(block[i], (i / 2) % 2 == 0 ? 0.75f : 0.25f) << i;
    }
}

TEST(TwSegmentShapeTest, ZeroSegmentsAndClones) {
    using C = TwEnvelopeComputer;
    EXPECT_TRUE(C::ItemConstant(1.0, 0.0).IsZero());
    // The test for zero is exact and made in double: 1e-40 is tiny, below the smallest normal
    // float, but the segment still does not count as zero.
    EXPECT_FALSE(C::ItemConstant(1.0, 1e-40).IsZero());
    EXPECT_TRUE(C::ItemLinear(0.0, 0.0, 1.0, 0.0).IsZero());
    EXPECT_TRUE(C::ItemStairs(0.0, 0.0, 1.0, 0.0, 4).IsZero());
    EXPECT_TRUE(C::ItemCubic(0.0, 0.0, 0.0, 1.0, 0.0, 0.0).IsZero());
    // Both ends are 0, but the slope of -2 carries the curve away from 0 in between, so the slopes
    // have to be examined as well.
    EXPECT_FALSE(C::ItemCubic(0.0, 0.0, -2.0, 1.0, 0.0, 0.0).IsZero());

    for (const ShapeCase& shape : ShapeCases()) {
        const std::unique_ptr<Item> item = shape.make(true);
        const std::unique_ptr<Item> clone = item->Clone();
        // typeid of the dereferenced pointers gives the real types, so an SSE2 shape that
        // inherited Clone from its plain form and returned that form would be noticed.
        EXPECT_EQ(typeid(*clone), typeid(*item)) << shape.name;
        EXPECT_EQ(clone->GetEndX(), item->GetEndX());
        EXPECT_EQ(clone->GetValue(X0 + 0.3), item->GetValue(X0 + 0.3)) << shape.name;
    }
}

TEST(TwSegmentShapeTest, DegenerateCubicIsConstant) {
    // Start and end share the x of 0.5, so the width is 0 and the usual coefficients would divide
    // by it. The shape has to fall back to its starting value 0.3, not the end value 0.9.
    const TwEnvelopeComputer::ItemCubic cubic(0.5, 0.3, 1.0, 0.5, 0.9, 1.0);
    EXPECT_EQ(cubic.GetValue(0.5), 0.3);
    // A position away from the start would expose an infinite or NaN coefficient that the value at
    // 0.5 might hide.
    EXPECT_TRUE(std::isfinite(cubic.GetValue(0.7)));
}
