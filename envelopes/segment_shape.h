// The segment shapes of TwEnvelopeComputer: constant, linear, polynomial, exponential, Bezier,
// double-curved, stairs and pulses, with their SSE2 variants.
//
// For a segment from (x0, y0) to (x1, y1): dx = x1 - x0, dy = y1 - y0, t = (x - x0) / dx. The
// polynomial shapes keep their coefficients in powers of u = x - x0, computed once at
// construction, and evaluate them by Horner's rule; that is the same function as the expansion
// in global x without its cancellation far from x = 0. The SSE2 variants evaluate two samples at
// a time with the same operations in the same order, so both give identical values.
#pragma once

#include "envelopes/envelope_computer.h"

#include <memory>

// Coefficients of y = c[0] + c[1] u + ... + c[Degree] u^Degree with u = x - origin.
template <int Degree>
struct TwSegmentPolynomial {
    double origin = 0.0;
    double coefficients[Degree + 1] = {};

    double Evaluate(double x) const noexcept {
        const double u = x - origin;
        double result = coefficients[Degree];
        for (int power = Degree - 1; power >= 0; --power) {
            result = result * u + coefficients[power];
        }
        return result;
    }
    double Derivative(double x) const noexcept {
        const double u = x - origin;
        double result = Degree * coefficients[Degree];
        for (int power = Degree - 1; power >= 1; --power) {
            result = result * u + power * coefficients[power];
        }
        return result;
    }
    bool IsZero() const noexcept;
};

// Block evaluation of a polynomial for x = start, start + step, ... (x by repeated addition):
// the plain form in runs of four samples, the SSE2 form two samples per operation.
template <int Degree, typename Sample>
void TwEvaluatePolynomialBlock(const TwSegmentPolynomial<Degree>& polynomial, Sample* output,
                               double start, double step, int count) noexcept;
template <int Degree, typename Sample>
void TwEvaluatePolynomialBlockSSE2(const TwSegmentPolynomial<Degree>& polynomial, Sample* output,
                                   double start, double step, int count) noexcept;

// The copy and the two block forms of a segment class Derived, from its one templated block
// computation Derived::ComputeBlock<Sample>(output, start, step, count): float and double output
// run the same double-precision code and differ only in the final conversion of each sample.
// Parent is the class Derived refines (Item, or the plain form of an SSE2 variant). Each
// segment's .cpp instantiates it after defining ComputeBlock.
template <typename Derived, typename Parent = TwEnvelopeComputer::Item>
class TwSegmentItem : public Parent {
public:
    using Parent::Parent;

    std::unique_ptr<TwEnvelopeComputer::Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
};

template <typename Derived, typename Parent>
std::unique_ptr<TwEnvelopeComputer::Item> TwSegmentItem<Derived, Parent>::Clone() const {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
}

template <typename Derived, typename Parent>
void TwSegmentItem<Derived, Parent>::ComputeBlockFloat(float* output, double start, double step,
                                                       int count) const noexcept {
    static_cast<const Derived&>(*this).ComputeBlock(output, start, step, count);
}

template <typename Derived, typename Parent>
void TwSegmentItem<Derived, Parent>::ComputeBlockDouble(double* output, double start, double step,
                                                        int count) const noexcept {
    static_cast<const Derived&>(*this).ComputeBlock(output, start, step, count);
}

// The polynomial segments: value, analytic slopes and zero test of one TwSegmentPolynomial, and
// its block by Horner's rule (TwEvaluatePolynomialBlock).
template <typename Derived, int Degree>
class TwPolynomialSegment : public TwSegmentItem<Derived> {
public:
    using TwSegmentItem<Derived>::TwSegmentItem;

    double GetValue(double x) const noexcept override { return polynomial.Evaluate(x); }
    double GetSlopeLeft(double x) const noexcept override { return polynomial.Derivative(x); }
    double GetSlopeRight(double x) const noexcept override { return polynomial.Derivative(x); }
    bool IsZero() const noexcept override { return polynomial.IsZero(); }

    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept {
        TwEvaluatePolynomialBlock(polynomial, output, start, step, count);
    }

protected:
    TwSegmentPolynomial<Degree> polynomial;
};

// The SSE2 variant of a polynomial segment Plain: the same polynomial and slopes, the block two
// samples per operation (TwEvaluatePolynomialBlockSSE2).
template <typename Derived, typename Plain>
class TwPolynomialSegmentSSE : public TwSegmentItem<Derived, Plain> {
public:
    using TwSegmentItem<Derived, Plain>::TwSegmentItem;

    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept {
        TwEvaluatePolynomialBlockSSE2(this->polynomial, output, start, step, count);
    }
};

// Flat pieces, the ends and the jumps: v everywhere, slopes 0.
class TwEnvelopeComputer::ItemConstant : public TwSegmentItem<TwEnvelopeComputer::ItemConstant> {
public:
    ItemConstant(double endX, double value) noexcept : TwSegmentItem(endX), value(value) {}
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    friend class TwSegmentItem<TwEnvelopeComputer::ItemConstant>;
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;

    double value;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemConstant>;

// Straight segments: slope * x + intercept, slope = dy / dx, intercept = y0 - slope * x0. The
// block form starts at slope * start + intercept and adds slope * step per sample.
class TwEnvelopeComputer::ItemLinear : public TwSegmentItem<TwEnvelopeComputer::ItemLinear> {
public:
    // dx must not be 0 (Build makes a constant for points closer than 1e-8).
    ItemLinear(double x0, double y0, double x1, double y1) noexcept;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    friend class TwSegmentItem<TwEnvelopeComputer::ItemLinear>;
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;

    double slope;
    double intercept;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemLinear>;

// "Mode 1": y0 + a u + k u^2, a = (1 - c) dy / dx, k = (dy - a dx) / dx^2, so the end slope is
// (1 + c) dy / dx. Analytic slopes.
class TwEnvelopeComputer::ItemQuadratic
    : public TwPolynomialSegment<TwEnvelopeComputer::ItemQuadratic, 2> {
public:
    ItemQuadratic(double x0, double y0, double x1, double y1, double curvature) noexcept;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemQuadratic>;

class TwEnvelopeComputer::ItemQuadraticSSE
    : public TwPolynomialSegmentSSE<TwEnvelopeComputer::ItemQuadraticSSE,
                                    TwEnvelopeComputer::ItemQuadratic> {
public:
    using TwPolynomialSegmentSSE::TwPolynomialSegmentSSE;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemQuadraticSSE,
                                    TwEnvelopeComputer::ItemQuadratic>;

// "Mode 2": y0 + dy p(t); c > 0: p = c t^4 + (1 - c) t; c <= 0: p = c t^4 - 4c t^3 + 6c t^2 +
// (1 - 3c) t. Analytic slopes.
class TwEnvelopeComputer::ItemFourthOrder
    : public TwPolynomialSegment<TwEnvelopeComputer::ItemFourthOrder, 4> {
public:
    ItemFourthOrder(double x0, double y0, double x1, double y1, double curvature) noexcept;

    // The polynomial of that shape (also the two halves of ItemDouble).
    static TwSegmentPolynomial<4> MakePolynomial(double x0, double y0, double x1, double y1,
                                                 double curvature) noexcept;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemFourthOrder>;

class TwEnvelopeComputer::ItemFourthOrderSSE
    : public TwPolynomialSegmentSSE<TwEnvelopeComputer::ItemFourthOrderSSE,
                                    TwEnvelopeComputer::ItemFourthOrder> {
public:
    using TwPolynomialSegmentSSE::TwPolynomialSegmentSSE;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemFourthOrderSSE,
                                    TwEnvelopeComputer::ItemFourthOrder>;

// "Mode 3": y0 + dy (1 - (max(0, 1 - t^p))^(1/p)), p = e^(3c); t below 0 counts as 0. Numeric
// slopes.
class TwEnvelopeComputer::ItemExponencial
    : public TwSegmentItem<TwEnvelopeComputer::ItemExponencial> {
public:
    ItemExponencial(double x0, double y0, double x1, double y1, double curvature) noexcept;
    double GetValue(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    friend class TwSegmentItem<TwEnvelopeComputer::ItemExponencial>;
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;

    double x0;
    double y0;
    double inverseDx;
    double dy;
    double power;
    double inversePower;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemExponencial>;

// "Free 1" and the smoothing joints: the quadratic Bezier from (x0, y0) through the control
// (xc, yc) to (x1, y1), as a function of x. The curve parameter u solves x(u) = x without
// iteration: u = (x - x0) / (sqrt(max(0, (xc - x0)^2 + gx (x - x0))) + (xc - x0)) with
// gx = x0 - 2 xc + x1 (the root of gx u^2 + 2 (xc - x0) u = x - x0 in its cancellation-free
// form); when |gx| < 1e-10, x is linear in u and u = (x - x0) / dx. Then f = a u^2 + b u + y0,
// a = y0 - 2 yc + y1, b = 2 (yc - y0). Numeric slopes.
class TwEnvelopeComputer::ItemBezier : public TwSegmentItem<TwEnvelopeComputer::ItemBezier> {
public:
    // The shape of a "Free 1" point: control (x0 + dx (cx + 1) / 2, y0 + dy (c + 1) / 2).
    static std::unique_ptr<ItemBezier> FromCurvature(bool sse2, double x0, double y0, double x1,
                                                     double y1, double curvatureX,
                                                     double curvature);
    // The curve with an explicit control point; the control x lies in [x0, x1].
    ItemBezier(double x0, double y0, double controlX, double controlY, double x1,
               double y1) noexcept;
    double GetValue(double x) const noexcept override;
    bool IsZero() const noexcept override;

protected:
    double x0;
    double y0;
    // xc - x0, the squared term under the root, and gx.
    double controlOffset;
    double controlOffsetSquared;
    double gx;
    // x is linear in u (|gx| < 1e-10): u = (x - x0) * inverseDx.
    bool linearParameter;
    double inverseDx;
    double a;
    double b;

private:
    friend class TwSegmentItem<TwEnvelopeComputer::ItemBezier>;
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemBezier>;

class TwEnvelopeComputer::ItemBezierSSE
    : public TwSegmentItem<TwEnvelopeComputer::ItemBezierSSE, TwEnvelopeComputer::ItemBezier> {
public:
    using TwSegmentItem::TwSegmentItem;

private:
    friend class TwSegmentItem<TwEnvelopeComputer::ItemBezierSSE, TwEnvelopeComputer::ItemBezier>;
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemBezierSSE,
                                    TwEnvelopeComputer::ItemBezier>;

// "Double 1": two fourth-order halves meeting at the midpoint M: (x0, y0) to M with curvature c,
// M to (x1, y1) with -c; x below M's x uses the first half. Numeric slopes; the block forms use
// the SSE2 evaluation when built with sse2.
class TwEnvelopeComputer::ItemDouble : public TwSegmentItem<TwEnvelopeComputer::ItemDouble> {
public:
    ItemDouble(bool sse2, double x0, double y0, double x1, double y1, double curvature) noexcept;
    double GetValue(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    friend class TwSegmentItem<TwEnvelopeComputer::ItemDouble>;
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;

    bool sse2;
    double middleX;
    TwSegmentPolynomial<4> first;
    TwSegmentPolynomial<4> second;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemDouble>;

// Smooth types and smoothing joints: the cubic Hermite from (x0, y0) with slope s0 to (x1, y1)
// with slope s1. Analytic slopes (also in the SSE2 variant, so both build the same joints). A
// width of 0 or below gives the constant y0.
class TwEnvelopeComputer::ItemCubic : public TwPolynomialSegment<TwEnvelopeComputer::ItemCubic, 3> {
public:
    ItemCubic(double x0, double y0, double slope0, double x1, double y1, double slope1) noexcept;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemCubic>;

class TwEnvelopeComputer::ItemCubicSSE
    : public TwPolynomialSegmentSSE<TwEnvelopeComputer::ItemCubicSSE,
                                    TwEnvelopeComputer::ItemCubic> {
public:
    using TwPolynomialSegmentSSE::TwPolynomialSegmentSSE;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemCubicSSE,
                                    TwEnvelopeComputer::ItemCubic>;

// "Stairs": y0 + floor((x - x0) / w) h with n steps, w = dx / n, h = dy / n (the value never
// reaches y1 inside the segment). Slopes 0.
class TwEnvelopeComputer::ItemStairs : public TwSegmentItem<TwEnvelopeComputer::ItemStairs> {
public:
    ItemStairs(double x0, double y0, double x1, double y1, int steps) noexcept;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    friend class TwSegmentItem<TwEnvelopeComputer::ItemStairs>;
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;

    double x0;
    double y0;
    double width;
    double height;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemStairs>;

// "Pulses": two levels alternating every half period w = dx / (2n); level index
// floor((x - x0) / w) mod 2; levels (y1, y0) when the curvature is above 1e-20, else (y0, y1).
// Slopes 0.
class TwEnvelopeComputer::ItemPulses : public TwSegmentItem<TwEnvelopeComputer::ItemPulses> {
public:
    ItemPulses(double x0, double y0, double x1, double y1, double curvature) noexcept;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    friend class TwSegmentItem<TwEnvelopeComputer::ItemPulses>;
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;

    double x0;
    double halfPeriod;
    double firstLevel;
    double secondLevel;
};
extern template class TwSegmentItem<TwEnvelopeComputer::ItemPulses>;
