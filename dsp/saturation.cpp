// TwSoftSaturationCurve: curve set-up and evaluation.
#include "dsp/saturation.h"

#include <cmath>
#include <numbers>

namespace {

// The polynomial curve a - 0.15 a^2 - 0.15 a^3 has slope 0 at PolynomialSpan; its output factor is
// the reciprocal.
constexpr double PolynomialSpan = 1.1941918983186133;
constexpr double PolynomialOutput = 0.837386354243376;
constexpr double PolynomialSquare = 0.15;
constexpr double PolynomialCube = 0.15;

// The Pade form a (a^2 + 27) / (9 a^2 + 27) of tanh reaches 1 with slope 0 at a = 3.
constexpr double TanhApproximationSpan = 3.0;

} // namespace

// The order matters: type, slopeK and outputM must be in place before the last line, since
// EvaluateAbove reads all three to find the normalisation.
void TwSoftSaturationCurve::SetupSoftSaturationCurve(int curveType, double threshold) noexcept {
    if (!(threshold >= 0.0)) {
        threshold = 0.0; // negative or not a number
    } else if (threshold > 1.0) {
        threshold = 1.0;
    }
    type = curveType >= Sine && curveType < Linear ? curveType : Linear;
    thresholdX = threshold;
    const double span = 1.0 - threshold;
    // At threshold 1 the span is 0, so this avoids a division by zero; Evaluate then never reaches
    // the bend, as each magnitude below 1 is also below the threshold.
    const double inverseSpan = threshold == 1.0 ? 1.0 : 1.0 / span;
    constexpr double pi = std::numbers::pi;
    switch (type) {
    case Sine:
        // slopeK times outputM is 1, so the bend leaves the threshold at the slope of the linear
        // part.
        slopeK = (pi / 2) * inverseSpan;
        outputM = span * 2 / pi;
        break;
    case Polynomial:
        slopeK = PolynomialSpan * inverseSpan;
        outputM = span * PolynomialOutput;
        break;
    case Parabola:
        slopeK = inverseSpan;
        // Half the span, because the parabola's slope at u = 0 is 2 * slopeK * outputM.
        outputM = span / 2;
        break;
    case HyperbolicTangent:
        slopeK = pi * inverseSpan;
        outputM = span / pi;
        break;
    case TanhApproximation:
        slopeK = TanhApproximationSpan * inverseSpan;
        outputM = span / TanhApproximationSpan;
        break;
    case ArcTangent:
        slopeK = 2 * pi * inverseSpan;
        outputM = span / (2 * pi);
        break;
    default: // Rational and Linear: m is not used
        slopeK = inverseSpan;
        outputM = span;
        break;
    }
    // With Sine and threshold 0.5, EvaluateAbove(0.5) is 0.318, so the normalisation is 1 / 0.818,
    // about 1.222.
    normalisation = 1.0 / (EvaluateAbove(span) + threshold);
}

// u must lie in 0 to 1 - threshold: past that the sine and parabola fall again. Evaluate ensures
// it by answering magnitudes from 1 up itself.
double TwSoftSaturationCurve::EvaluateAbove(double u) const noexcept {
    switch (type) {
    case Sine:
        return outputM * std::sin(slopeK * u);
    case Polynomial: {
        const double a = slopeK * u;
        return outputM * (a - PolynomialSquare * a * a - PolynomialCube * a * a * a);
    }
    case Parabola: {
        // Runs from -1 at the threshold to 0 at full scale, where the parabola peaks.
        const double a = slopeK * u - 1.0;
        return outputM * (1.0 - a * a);
    }
    case Rational: {
        const double a = slopeK * u;
        return u / (a * a + 1.0);
    }
    case HyperbolicTangent:
        return outputM * std::tanh(slopeK * u);
    case TanhApproximation: {
        const double a = slopeK * u;
        const double square = a * a;
        return outputM * a * (square + 27.0) / (9.0 * square + 27.0);
    }
    case ArcTangent:
        return outputM * std::atan(slopeK * u);
    default:
        return u;
    }
}

// No state passes between samples, so a block may be split anywhere.
void TwSoftSaturationCurve::Process(float* samples, int n) const noexcept {
    for (int i = 0; i < n; ++i) {
        samples[i] = static_cast<float>(Evaluate(samples[i]));
    }
}
