// The plain segment shapes of the envelope computer and the segment base's numeric slopes.
#include "envelopes/segment_shape.h"

#include "envelopes/envelope.h"

#include <algorithm>
#include <cmath>

namespace {

// Offset of the numeric slopes, and its inverse.
constexpr double SlopeOffset = 1e-10;
// Must stay the reciprocal of SlopeOffset. The numeric slopes multiply by it instead of dividing,
// so changing one constant alone rescales those slopes.
constexpr double InverseSlopeOffset = 1e10;
// Magnitudes below this count as zero.
constexpr double ZeroTolerance = 1e-50;
// Pulses start high when the curvature is above this.
constexpr double PositiveCurvature = 1e-20;
// Below this |gx| the Bezier's x is linear in its parameter.
constexpr double LinearBezierLimit = 1e-10;

template <typename Sample>
void Fill(Sample* output, double value, int count) noexcept {
    // The value is narrowed once, before the loop, so a whole run holds one identical sample. A
    // count of 0 writes nothing.
    std::fill(output, output + count, static_cast<Sample>(value));
}

// Samples of a run from x up to (and including) the boundary: (int)((boundary - x) / step) + 1,
// clipped to 1 .. remaining (also for a step of 0 or below, which never reaches the boundary).
int RunLength(double boundary, double x, double step, int remaining) noexcept {
    // Written as a negation so that a NaN step also takes this exit.
    if (!(step > 0.0)) {
        return remaining;
    }
    // For boundary 1.0, x 0.0 and step 0.25 this is floor(4) + 1 = 5: the samples at 0, 0.25, 0.5,
    // 0.75 and 1.0.
    const double samples = std::floor((boundary - x) / step) + 1.0;
    // Covers an x already past the boundary, and NaN. Returning at least 1 is what lets the loop
    // in FillSteps make progress.
    if (!(samples >= 1.0)) {
        return 1;
    }
    // The comparison is made in double before the cast, because converting a double beyond the int
    // range is undefined. A tiny step can easily give such a count.
    return samples >= remaining ? remaining : static_cast<int>(samples);
}

// floor((x - origin) / width), kept inside the int range.
double StepIndex(double x, double origin, double width) noexcept {
    const double index = std::floor((x - origin) / width);
    // Up to 1e15 a double holds integers exactly, so the index + 1.0 in FillSteps and the parity
    // test in IsOdd stay exact. The limit also turns the infinite quotient of a zero width into a
    // finite index.
    return std::clamp(index, -1e15, 1e15);
}

// A block of a step function whose edges lie at origin + k width: runs of the level of step k
// (levelOf(k)) up to each edge.
template <typename Sample, typename Level>
void FillSteps(Sample* output, double start, double step, int count, double origin, double width,
               Level levelOf) noexcept {
    double x = start;
    int done = 0;
    // RunLength returns between 1 and count - done here, so each pass advances and the writes stay
    // within count samples.
    while (done < count) {
        const double index = StepIndex(x, origin, width);
        // With origin 0, width 1, x 0.5 and step 0.25 the index is 0, the edge is 1.0 and the run
        // is 3 samples: 0.5, 0.75 and 1.0. The sample on the edge still takes the level of step 0,
        // and the next run starts at 1.25 with index 1.
        const int run = RunLength(origin + (index + 1.0) * width, x, step, count - done);
        Fill(output + done, levelOf(index), run);
        // x moves by repeated addition rather than by run * step, so the sample positions round
        // exactly as in the other block loops.
        for (int sample = 0; sample < run; ++sample) {
            x += step;
        }
        done += run;
    }
}

} // namespace

template <int Degree>
bool TwSegmentPolynomial<Degree>::IsZero() const noexcept {
    // The test looks at coefficients, not at values, so the result holds for the polynomial at its
    // full range and not just at some sampled points. A NaN coefficient fails the comparison and
    // counts as not zero.
    return std::all_of(std::begin(coefficients), std::end(coefficients),
                       [](double c) { return std::fabs(c) < ZeroTolerance; });
}

template <int Degree, typename Sample>
void TwEvaluatePolynomialBlock(const TwSegmentPolynomial<Degree>& polynomial, Sample* output,
                               double start, double step, int count) noexcept {
    double x = start;
    int index = 0;
    // Four positions are formed by the same chain of additions as in the single-sample loop below,
    // so the grouping does not change the results. A count of 10 gives two groups here and leaves
    // two samples for that loop.
    for (; index + 4 <= count; index += 4) {
        const double x1 = x + step;
        const double x2 = x1 + step;
        const double x3 = x2 + step;
        output[index] = static_cast<Sample>(polynomial.Evaluate(x));
        output[index + 1] = static_cast<Sample>(polynomial.Evaluate(x1));
        output[index + 2] = static_cast<Sample>(polynomial.Evaluate(x2));
        output[index + 3] = static_cast<Sample>(polynomial.Evaluate(x3));
        x = x3 + step;
    }
    for (; index < count; ++index) {
        output[index] = static_cast<Sample>(polynomial.Evaluate(x));
        x += step;
    }
}

// The header only declares IsZero and the block function, so their bodies are generated here.
// Degree 2 serves the quadratic, 3 the cubic, and 4 the fourth-order and double shapes; another
// degree needs its own lines here or it fails to link.
template struct TwSegmentPolynomial<2>;
template struct TwSegmentPolynomial<3>;
template struct TwSegmentPolynomial<4>;
template void TwEvaluatePolynomialBlock<2, float>(const TwSegmentPolynomial<2>&, float*, double,
                                                  double, int) noexcept;
template void TwEvaluatePolynomialBlock<2, double>(const TwSegmentPolynomial<2>&, double*, double,
                                                   double, int) noexcept;
template void TwEvaluatePolynomialBlock<3, float>(const TwSegmentPolynomial<3>&, float*, double,
                                                  double, int) noexcept;
template void TwEvaluatePolynomialBlock<3, double>(const TwSegmentPolynomial<3>&, double*, double,
                                                   double, int) noexcept;
template void TwEvaluatePolynomialBlock<4, float>(const TwSegmentPolynomial<4>&, float*, double,
                                                  double, int) noexcept;
template void TwEvaluatePolynomialBlock<4, double>(const TwSegmentPolynomial<4>&, double*, double,
                                                   double, int) noexcept;

// ---- Item ----

double TwEnvelopeComputer::Item::GetSlopeLeft(double x) const noexcept {
    // Backward difference, used by the shapes that don't override it. At a segment's start it
    // evaluates GetValue slightly before x0, so those shapes must give a finite value there.
    // Rounding of about 1e-16 in values near 1 grows to about 1e-6 in the slope.
    return (GetValue(x) - GetValue(x - SlopeOffset)) * InverseSlopeOffset;
}

// Forward difference; at a segment's end it reads GetValue slightly past the end.
double TwEnvelopeComputer::Item::GetSlopeRight(double x) const noexcept {
    return (GetValue(x + SlopeOffset) - GetValue(x)) * InverseSlopeOffset;
}

// ---- ItemConstant ----

template <typename Sample>
void TwEnvelopeComputer::ItemConstant::ComputeBlock(Sample* output, double, double,
                                                    int count) const noexcept {
    Fill(output, value, count);
}

// Generates Clone and the float and double block forms, which call ComputeBlock. The extern
// template in the header keeps other sources from generating them, so removing this line leaves
// them undefined.
template class TwSegmentItem<TwEnvelopeComputer::ItemConstant>;

double TwEnvelopeComputer::ItemConstant::GetValue(double) const noexcept {
    return value;
}
double TwEnvelopeComputer::ItemConstant::GetSlopeLeft(double) const noexcept {
    return 0.0;
}
double TwEnvelopeComputer::ItemConstant::GetSlopeRight(double) const noexcept {
    return 0.0;
}

bool TwEnvelopeComputer::ItemConstant::IsZero() const noexcept {
    return std::fabs(value) < ZeroTolerance;
}

// ---- ItemLinear ----

TwEnvelopeComputer::ItemLinear::ItemLinear(double x0, double y0, double x1, double y1) noexcept
    : TwSegmentItem(x1), slope((y1 - y0) / (x1 - x0)), intercept(y0 - slope * x0) {}

template <typename Sample>
void TwEnvelopeComputer::ItemLinear::ComputeBlock(Sample* output, double start, double step,
                                                  int count) const noexcept {
    // The line is evaluated once and then only added to: slope 2, intercept 1, start 0.5 and step
    // 0.25 give 2.0, 2.5, 3.0. Rounding accumulates along the block, so late samples can differ
    // from GetValue in their last digits.
    double value = slope * start + intercept;
    const double increment = slope * step;
    for (int index = 0; index < count; ++index) {
        output[index] = static_cast<Sample>(value);
        value += increment;
    }
}

template class TwSegmentItem<TwEnvelopeComputer::ItemLinear>;

double TwEnvelopeComputer::ItemLinear::GetValue(double x) const noexcept {
    return slope * x + intercept;
}
double TwEnvelopeComputer::ItemLinear::GetSlopeLeft(double) const noexcept {
    return slope;
}
double TwEnvelopeComputer::ItemLinear::GetSlopeRight(double) const noexcept {
    return slope;
}

// The intercept is the height at x = 0, not at the segment's start, so both numbers have to
// vanish.
bool TwEnvelopeComputer::ItemLinear::IsZero() const noexcept {
    return std::fabs(slope) < ZeroTolerance && std::fabs(intercept) < ZeroTolerance;
}

// ---- ItemQuadratic ----

TwEnvelopeComputer::ItemQuadratic::ItemQuadratic(double x0, double y0, double x1, double y1,
                                                 double curvature) noexcept
    : TwPolynomialSegment(x1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double startSlope = (1.0 - curvature) * dy / dx;
    // The polynomial is a member of the base class, so it is filled in the body and not in the
    // initializer list.
    polynomial.origin = x0;
    polynomial.coefficients[0] = y0;
    polynomial.coefficients[1] = startSlope;
    // Chosen so that the curve ends on y1. From (0, 0) to (2, 4) with curvature 0.5 the start
    // slope is 1 and this is (4 - 2) / 4 = 0.5, so u = 2 gives 2 + 2 = 4. Curvature 0 makes it 0,
    // a straight line.
    polynomial.coefficients[2] = (dy - startSlope * dx) / (dx * dx);
}

template class TwSegmentItem<TwEnvelopeComputer::ItemQuadratic>;

// ---- ItemFourthOrder ----

TwSegmentPolynomial<4>
TwEnvelopeComputer::ItemFourthOrder::MakePolynomial(double x0, double y0, double x1, double y1,
                                                    double curvature) noexcept {
    // p(t) = p1 t + p2 t^2 + p3 t^3 + p4 t^4; the u coefficients are dy p_k / dx^k.
    double p[5] = {0.0, 0.0, 0.0, 0.0, curvature};
    // In both branches the p values sum to 1, so p(1) = 1 and the curve ends on y1; for curvature
    // -0.5 they are 2.5 - 3 + 2 - 0.5. The branches are point mirrors of each other: p for -c at t
    // equals 1 minus p for c at 1 - t. ItemDouble relies on this for a smooth middle, so change
    // them together.
    if (curvature > 0.0) {
        p[1] = 1.0 - curvature;
    } else {
        p[1] = 1.0 - 3.0 * curvature;
        p[2] = 6.0 * curvature;
        p[3] = -4.0 * curvature;
    }
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    TwSegmentPolynomial<4> polynomial;
    polynomial.origin = x0;
    polynomial.coefficients[0] = y0;
    double scale = dy;
    for (int power = 1; power <= 4; ++power) {
        // Divided before use, so power k sees dy / dx^k.
        scale /= dx;
        polynomial.coefficients[power] = p[power] * scale;
    }
    return polynomial;
}

TwEnvelopeComputer::ItemFourthOrder::ItemFourthOrder(double x0, double y0, double x1, double y1,
                                                     double curvature) noexcept
    : TwPolynomialSegment(x1) {
    polynomial = MakePolynomial(x0, y0, x1, y1, curvature);
}

template class TwSegmentItem<TwEnvelopeComputer::ItemFourthOrder>;

// ---- ItemExponencial ----

TwEnvelopeComputer::ItemExponencial::ItemExponencial(double x0, double y0, double x1, double y1,
                                                     double curvature) noexcept
    : TwSegmentItem(x1), x0(x0), y0(y0), inverseDx(1.0 / (x1 - x0)), dy(y1 - y0),
      power(std::exp(3.0 * curvature)), inversePower(1.0 / power) {}

double TwEnvelopeComputer::ItemExponencial::GetValue(double x) const noexcept {
    // A negative base with a fractional exponent would make pow return NaN, and the left slope at
    // the start does ask for an x just below x0.
    const double t = std::max(0.0, (x - x0) * inverseDx);
    // Past the end t exceeds 1 and this becomes 0, which holds the value at y0 + dy.
    const double inner = std::max(0.0, 1.0 - std::pow(t, power));
    // With power 2 and t = 0.6, inner is 0.64, its root 0.8, and the result y0 + 0.2 dy. Curvature
    // 0 gives power 1 and a straight line.
    return y0 + dy * (1.0 - std::pow(inner, inversePower));
}

namespace {

// One virtual GetValue call per sample, for shapes without a cheaper block form; their block
// samples therefore equal GetValue at the same x.
template <typename Sample>
void ValueBlock(const TwEnvelopeComputer::Item& item, Sample* output, double start, double step,
                int count) noexcept {
    double x = start;
    for (int index = 0; index < count; ++index) {
        output[index] = static_cast<Sample>(item.GetValue(x));
        x += step;
    }
}

} // namespace

template <typename Sample>
void TwEnvelopeComputer::ItemExponencial::ComputeBlock(Sample* output, double start, double step,
                                                       int count) const noexcept {
    ValueBlock(*this, output, start, step, count);
}

template class TwSegmentItem<TwEnvelopeComputer::ItemExponencial>;

// The shape only scales dy, so these two being zero flattens the curve whatever its power.
bool TwEnvelopeComputer::ItemExponencial::IsZero() const noexcept {
    return std::fabs(y0) < ZeroTolerance && std::fabs(dy) < ZeroTolerance;
}

// ---- ItemBezier ----

std::unique_ptr<TwEnvelopeComputer::ItemBezier>
TwEnvelopeComputer::ItemBezier::FromCurvature(bool sse2, double x0, double y0, double x1, double y1,
                                              double curvatureX, double curvature) {
    // Maps curvatureX -1 .. 1 onto x0 .. x1, with 0 at the midpoint: x0 = 2, x1 = 6 and 0.5 give
    // 5. A value outside that range would break the constructor's condition on the control x.
    const double controlX = x0 + (x1 - x0) * (curvatureX + 1.0) * 0.5;
    const double controlY = y0 + (y1 - y0) * (curvature + 1.0) * 0.5;
    if (sse2) {
        return std::make_unique<ItemBezierSSE>(x0, y0, controlX, controlY, x1, y1);
    }
    return std::make_unique<ItemBezier>(x0, y0, controlX, controlY, x1, y1);
}

// Members are initialized in the order the header declares them. controlOffsetSquared reads
// controlOffset and linearParameter reads gx, so those declarations must keep their order.
TwEnvelopeComputer::ItemBezier::ItemBezier(double x0, double y0, double controlX, double controlY,
                                           double x1, double y1) noexcept
    : TwSegmentItem(x1), x0(x0), y0(y0), controlOffset(controlX - x0),
      controlOffsetSquared(controlOffset * controlOffset), gx(x0 - 2.0 * controlX + x1),
      linearParameter(std::fabs(gx) < LinearBezierLimit), inverseDx(1.0 / (x1 - x0)),
      a(y0 - 2.0 * controlY + y1), b(2.0 * (controlY - y0)) {}

double TwEnvelopeComputer::ItemBezier::GetValue(double x) const noexcept {
    const double offset = x - x0;
    double u = 0.0;
    // With gx near 0 the control lies at the middle in x, and u is simply the fraction of the
    // width covered.
    if (linearParameter) {
        u = offset * inverseDx;
    } else {
        // The max keeps rounding, or an x just outside the segment, from putting a negative number
        // under the root.
        const double root = std::sqrt(std::max(0.0, controlOffsetSquared + gx * offset));
        // At the segment's end the root equals x1 minus the control x, so the denominator is the
        // full width and u is 1. With x0 = 0, control x 0, x1 = 1 and offset 0.25, the root is 0.5
        // and u = 0.5.
        const double denominator = root + controlOffset;
        // 0 / 0 only at the start of a curve whose control lies on the start x.
        u = denominator > 0.0 ? offset / denominator : 0.0;
    }
    return (a * u + b) * u + y0;
}

template <typename Sample>
void TwEnvelopeComputer::ItemBezier::ComputeBlock(Sample* output, double start, double step,
                                                  int count) const noexcept {
    ValueBlock(*this, output, start, step, count);
}

template class TwSegmentItem<TwEnvelopeComputer::ItemBezier>;

bool TwEnvelopeComputer::ItemBezier::IsZero() const noexcept {
    return std::fabs(y0) < ZeroTolerance && std::fabs(a) < ZeroTolerance &&
           std::fabs(b) < ZeroTolerance;
}

// ---- ItemDouble ----

TwEnvelopeComputer::ItemDouble::ItemDouble(bool sse2, double x0, double y0, double x1, double y1,
                                           double curvature) noexcept
    : TwSegmentItem(x1), sse2(sse2), middleX((x0 + x1) * 0.5),
      first(ItemFourthOrder::MakePolynomial(x0, y0, middleX, (y0 + y1) * 0.5, curvature)),
      second(ItemFourthOrder::MakePolynomial(middleX, (y0 + y1) * 0.5, x1, y1, -curvature)) {}

double TwEnvelopeComputer::ItemDouble::GetValue(double x) const noexcept {
    // The halves share the mean of y0 and y1 at middleX. Their opposite curvatures also give them
    // equal slopes there: with 0.5, the first ends and the second starts at 2.5 dy / dx.
    return x < middleX ? first.Evaluate(x) : second.Evaluate(x);
}

template <typename Sample>
void TwEnvelopeComputer::ItemDouble::ComputeBlock(Sample* output, double start, double step,
                                                  int count) const noexcept {
    double x = start;
    int done = 0;
    // A block may start in either half; one starting at or past middleX goes straight to the
    // second.
    if (x < middleX) {
        // (int)((Mx - x) / step) + 1 samples from the first half, at most the count.
        const int firstCount = RunLength(middleX, x, step, count);
        if (sse2) {
            TwEvaluatePolynomialBlockSSE2(first, output, x, step, firstCount);
        } else {
            TwEvaluatePolynomialBlock(first, output, x, step, firstCount);
        }
        // Repeats the evaluator's additions, since it doesn't return its last x, so the second
        // half continues on the same sample grid.
        for (int index = 0; index < firstCount; ++index) {
            x += step;
        }
        done = firstCount;
    }
    // Skipped when the first half filled the block. With middleX 1, start 0.5, step 0.25 and count
    // 8, three samples come from the first half, including the one on middleX, and five from here.
    if (done < count) {
        if (sse2) {
            TwEvaluatePolynomialBlockSSE2(second, output + done, x, step, count - done);
        } else {
            TwEvaluatePolynomialBlock(second, output + done, x, step, count - done);
        }
    }
}

template class TwSegmentItem<TwEnvelopeComputer::ItemDouble>;

bool TwEnvelopeComputer::ItemDouble::IsZero() const noexcept {
    return first.IsZero() && second.IsZero();
}

// ---- ItemCubic ----

TwEnvelopeComputer::ItemCubic::ItemCubic(double x0, double y0, double slope0, double x1, double y1,
                                         double slope1) noexcept
    : TwPolynomialSegment(x1) {
    const double width = x1 - x0;
    polynomial.origin = x0;
    polynomial.coefficients[0] = y0;
    // Leaves the higher coefficients at their zero defaults, so value and slopes are those of a
    // flat line; a NaN width ends here too.
    if (!(width > 0.0)) {
        return;
    }
    // Hermite: c2 = (3m - 2 s0 - s1) / h, c3 = (s0 + s1 - 2m) / h^2 with m = dy / h.
    const double meanSlope = (y1 - y0) / width;
    polynomial.coefficients[1] = slope0;
    // For (0, 0) to (2, 2) with both slopes 0, the mean slope is 1, this is 1.5 and the next is
    // -0.5. At u = 2 the value is 6 - 4 = 2 and the slope 6 - 6 = 0.
    polynomial.coefficients[2] = (3.0 * meanSlope - 2.0 * slope0 - slope1) / width;
    polynomial.coefficients[3] = (slope0 + slope1 - 2.0 * meanSlope) / (width * width);
}

template class TwSegmentItem<TwEnvelopeComputer::ItemCubic>;

// ---- ItemStairs ----

TwEnvelopeComputer::ItemStairs::ItemStairs(double x0, double y0, double x1, double y1,
                                           int steps) noexcept
    : TwSegmentItem(x1), x0(x0), y0(y0), width((x1 - x0) / std::max(steps, 1)),
      height((y1 - y0) / std::max(steps, 1)) {}

double TwEnvelopeComputer::ItemStairs::GetValue(double x) const noexcept {
    // The index isn't limited to the step count, so an x before x0 gives a level one or more
    // heights off y0. Over x 0 .. 4 and y 0 .. 1 with 4 steps, x = 2.5 has index 2 and value 0.5.
    return y0 + StepIndex(x, x0, width) * height;
}

template <typename Sample>
void TwEnvelopeComputer::ItemStairs::ComputeBlock(Sample* output, double start, double step,
                                                  int count) const noexcept {
    FillSteps(output, start, step, count, x0, width,
              [this](double index) { return y0 + index * height; });
}

template class TwSegmentItem<TwEnvelopeComputer::ItemStairs>;

// Overrides the numeric slope, which would turn a jump of 0.25 across an edge into 2.5e9.
double TwEnvelopeComputer::ItemStairs::GetSlopeLeft(double) const noexcept {
    return 0.0;
}
double TwEnvelopeComputer::ItemStairs::GetSlopeRight(double) const noexcept {
    return 0.0;
}

bool TwEnvelopeComputer::ItemStairs::IsZero() const noexcept {
    return std::fabs(y0) < ZeroTolerance && std::fabs(height) < ZeroTolerance;
}

// ---- ItemPulses ----

TwEnvelopeComputer::ItemPulses::ItemPulses(double x0, double y0, double x1, double y1,
                                           double curvature) noexcept
    : TwSegmentItem(x1), x0(x0),
      halfPeriod((x1 - x0) / (2.0 * TwEnvelopePoint::GetStepCount(curvature))),
      firstLevel(curvature > PositiveCurvature ? y1 : y0),
      secondLevel(curvature > PositiveCurvature ? y0 : y1) {}

namespace {

// Works on doubles because StepIndex can return values far beyond int. Flooring keeps negative
// indices right: -1 gives -1 + 2 = 1, odd.
bool IsOdd(double index) noexcept {
    return index - 2.0 * std::floor(index * 0.5) != 0.0;
}

} // namespace

double TwEnvelopeComputer::ItemPulses::GetValue(double x) const noexcept {
    // With halfPeriod 1 and x0 = 0, x = 2.5 has index 2 and takes firstLevel, while 3.5 has index
    // 3 and takes secondLevel.
    return IsOdd(StepIndex(x, x0, halfPeriod)) ? secondLevel : firstLevel;
}

template <typename Sample>
void TwEnvelopeComputer::ItemPulses::ComputeBlock(Sample* output, double start, double step,
                                                  int count) const noexcept {
    FillSteps(output, start, step, count, x0, halfPeriod,
              [this](double index) { return IsOdd(index) ? secondLevel : firstLevel; });
}

template class TwSegmentItem<TwEnvelopeComputer::ItemPulses>;

// Flat as for the stairs: a difference taken across a level change would be the jump times 1e10.
double TwEnvelopeComputer::ItemPulses::GetSlopeLeft(double) const noexcept {
    return 0.0;
}
double TwEnvelopeComputer::ItemPulses::GetSlopeRight(double) const noexcept {
    return 0.0;
}

bool TwEnvelopeComputer::ItemPulses::IsZero() const noexcept {
    return std::fabs(firstLevel) < ZeroTolerance && std::fabs(secondLevel) < ZeroTolerance;
}
