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

// Flat pieces, the ends and the jumps: v everywhere, slopes 0.
class TwEnvelopeComputer::ItemConstant : public TwEnvelopeComputer::Item {
public:
    ItemConstant(double endX, double value) noexcept : Item(endX), value(value) {}
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    double value;
};

// Straight segments: slope * x + intercept, slope = dy / dx, intercept = y0 - slope * x0. The
// block form starts at slope * start + intercept and adds slope * step per sample.
class TwEnvelopeComputer::ItemLinear : public TwEnvelopeComputer::Item {
public:
    // dx must not be 0 (Build makes a constant for points closer than 1e-8).
    ItemLinear(double x0, double y0, double x1, double y1) noexcept;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    double slope;
    double intercept;
};

// "Mode 1": y0 + a u + k u^2, a = (1 - c) dy / dx, k = (dy - a dx) / dx^2, so the end slope is
// (1 + c) dy / dx. Analytic slopes.
class TwEnvelopeComputer::ItemQuadratic : public TwEnvelopeComputer::Item {
public:
    ItemQuadratic(double x0, double y0, double x1, double y1, double curvature) noexcept;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

protected:
    TwSegmentPolynomial<2> polynomial;
};

class TwEnvelopeComputer::ItemQuadraticSSE : public TwEnvelopeComputer::ItemQuadratic {
public:
    using ItemQuadratic::ItemQuadratic;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
};

// "Mode 2": y0 + dy p(t); c > 0: p = c t^4 + (1 - c) t; c <= 0: p = c t^4 - 4c t^3 + 6c t^2 +
// (1 - 3c) t. Analytic slopes.
class TwEnvelopeComputer::ItemFourthOrder : public TwEnvelopeComputer::Item {
public:
    ItemFourthOrder(double x0, double y0, double x1, double y1, double curvature) noexcept;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

    // The polynomial of that shape (also the two halves of ItemDouble).
    static TwSegmentPolynomial<4> MakePolynomial(double x0, double y0, double x1, double y1,
                                                 double curvature) noexcept;

protected:
    TwSegmentPolynomial<4> polynomial;
};

class TwEnvelopeComputer::ItemFourthOrderSSE : public TwEnvelopeComputer::ItemFourthOrder {
public:
    using ItemFourthOrder::ItemFourthOrder;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
};

// "Mode 3": y0 + dy (1 - (max(0, 1 - t^p))^(1/p)), p = e^(3c); t below 0 counts as 0. Numeric
// slopes.
class TwEnvelopeComputer::ItemExponencial : public TwEnvelopeComputer::Item {
public:
    ItemExponencial(double x0, double y0, double x1, double y1, double curvature) noexcept;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
    double GetValue(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    double x0;
    double y0;
    double inverseDx;
    double dy;
    double power;
    double inversePower;
};

// "Free 1" and the smoothing joints: the quadratic Bezier from (x0, y0) through the control
// (xc, yc) to (x1, y1), as a function of x. The curve parameter u solves x(u) = x without
// iteration: u = (x - x0) / (sqrt(max(0, (xc - x0)^2 + gx (x - x0))) + (xc - x0)) with
// gx = x0 - 2 xc + x1 (the root of gx u^2 + 2 (xc - x0) u = x - x0 in its cancellation-free
// form); when |gx| < 1e-10, x is linear in u and u = (x - x0) / dx. Then f = a u^2 + b u + y0,
// a = y0 - 2 yc + y1, b = 2 (yc - y0). Numeric slopes.
class TwEnvelopeComputer::ItemBezier : public TwEnvelopeComputer::Item {
public:
    // The shape of a "Free 1" point: control (x0 + dx (cx + 1) / 2, y0 + dy (c + 1) / 2).
    static std::unique_ptr<ItemBezier> FromCurvature(bool sse2, double x0, double y0, double x1,
                                                     double y1, double curvatureX,
                                                     double curvature);
    // The curve with an explicit control point; the control x lies in [x0, x1].
    ItemBezier(double x0, double y0, double controlX, double controlY, double x1,
               double y1) noexcept;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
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
};

class TwEnvelopeComputer::ItemBezierSSE : public TwEnvelopeComputer::ItemBezier {
public:
    using ItemBezier::ItemBezier;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
};

// "Double 1": two fourth-order halves meeting at the midpoint M: (x0, y0) to M with curvature c,
// M to (x1, y1) with -c; x below M's x uses the first half. Numeric slopes; the block forms use
// the SSE2 evaluation when built with sse2.
class TwEnvelopeComputer::ItemDouble : public TwEnvelopeComputer::Item {
public:
    ItemDouble(bool sse2, double x0, double y0, double x1, double y1, double curvature) noexcept;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
    double GetValue(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;

    bool sse2;
    double middleX;
    TwSegmentPolynomial<4> first;
    TwSegmentPolynomial<4> second;
};

// Smooth types and smoothing joints: the cubic Hermite from (x0, y0) with slope s0 to (x1, y1)
// with slope s1. Analytic slopes (also in the SSE2 variant, so both build the same joints). A
// width of 0 or below gives the constant y0.
class TwEnvelopeComputer::ItemCubic : public TwEnvelopeComputer::Item {
public:
    ItemCubic(double x0, double y0, double slope0, double x1, double y1, double slope1) noexcept;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

protected:
    TwSegmentPolynomial<3> polynomial;
};

class TwEnvelopeComputer::ItemCubicSSE : public TwEnvelopeComputer::ItemCubic {
public:
    using ItemCubic::ItemCubic;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
};

// "Stairs": y0 + floor((x - x0) / w) h with n steps, w = dx / n, h = dy / n (the value never
// reaches y1 inside the segment). Slopes 0.
class TwEnvelopeComputer::ItemStairs : public TwEnvelopeComputer::Item {
public:
    ItemStairs(double x0, double y0, double x1, double y1, int steps) noexcept;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;

    double x0;
    double y0;
    double width;
    double height;
};

// "Pulses": two levels alternating every half period w = dx / (2n); level index
// floor((x - x0) / w) mod 2; levels (y1, y0) when the curvature is above 1e-20, else (y0, y1).
// Slopes 0.
class TwEnvelopeComputer::ItemPulses : public TwEnvelopeComputer::Item {
public:
    ItemPulses(double x0, double y0, double x1, double y1, double curvature) noexcept;
    std::unique_ptr<Item> Clone() const override;
    void ComputeBlockFloat(float* output, double start, double step,
                           int count) const noexcept override;
    void ComputeBlockDouble(double* output, double start, double step,
                            int count) const noexcept override;
    double GetValue(double x) const noexcept override;
    double GetSlopeLeft(double x) const noexcept override;
    double GetSlopeRight(double x) const noexcept override;
    bool IsZero() const noexcept override;

private:
    template <typename Sample>
    void ComputeBlock(Sample* output, double start, double step, int count) const noexcept;

    double x0;
    double halfPeriod;
    double firstLevel;
    double secondLevel;
};
