// The compressor's transfer curve: its set-up from the parameters and the gain and curve pairs.
#include "plugins/compressor/compressor_curve.h"

#include "envelopes/envelope_computer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DecibelsPerDecade = 20.0;
// The knee starts K / 4 of the way, along the 45-degree lower line, before the threshold:
// K 0.25 cos 45deg below it on the x axis.
constexpr double KneeQuarter = 0.25;
constexpr double Cos45 = 0.7071067811865476;
constexpr double Sqrt2 = 1.4142135623730951;
// The knee never starts at or below 0 (the gains divide by the level).
constexpr double KneeFloor = 1e-20;
// What IntersectLines answers for parallel lines.
constexpr double FarAway = 1.7e308;

double DbToGain(double decibels) {
    return std::pow(10.0, decibels / DecibelsPerDecade);
}

} // namespace

void TwCompressorCurve::IntersectLines(double x1, double y1, double dx1, double dy1, double x2,
                                       double y2, double dx2, double dy2, double& x,
                                       double& y) noexcept {
    // p1 + t d1 = p2 + s d2: t = ((p2 - p1) x d2) / (d1 x d2), x the 2-D cross product.
    const double denominator = dx1 * dy2 - dy1 * dx2;
    if (std::fabs(denominator) < Epsilon) {
        x = FarAway;
        y = FarAway;
        return;
    }
    const double t = ((x2 - x1) * dy2 - (y2 - y1) * dx2) / denominator;
    x = x1 + t * dx1;
    y = y1 + t * dy1;
}

void TwCompressorCurve::Setup(const Settings& settings) noexcept {
    inputGain = DbToGain(settings.gainDb);
    outputGain = DbToGain(settings.outputGainDb);
    plainGain = inputGain * outputGain;

    threshold = settings.threshold * settings.threshold;
    const double ratio = settings.ratio;
    const double thresholdDb = DecibelsPerDecade * std::log10(threshold);
    fullScaleOutput = DbToGain(thresholdDb - thresholdDb / ratio);
    slope = std::fabs(threshold - 1.0) < Epsilon
                ? 1.0
                : (fullScaleOutput - threshold) / (1.0 - threshold);
    intercept = threshold - slope * threshold;

    makeUp = settings.maximize ? 1.0 / fullScaleOutput : 1.0;
    if (settings.customShape) {
        makeUp = 1.0;
    }
    totalGain = plainGain * makeUp;
    makeUpSlope = makeUp * slope;
    makeUpIntercept = makeUp * intercept;
    totalGainSlope = totalGain * slope;
    totalGainIntercept = totalGain * intercept;

    if (settings.customShape) {
        gainPair = CustomPair;
        return;
    }
    const double knee = settings.kneeSize;
    if (settings.kneeMode == Hard || std::fabs(slope - 1.0) < Epsilon ||
        std::fabs(knee) < Epsilon) {
        gainPair = curvePair = HardPair;
        return;
    }
    kneeStart = std::max(threshold - knee * KneeQuarter * Cos45, KneeFloor);
    // The knee ends as far from the corner along the upper line as it starts along the lower.
    kneeEnd = threshold + (threshold - kneeStart) * Sqrt2 / std::sqrt(1.0 + slope * slope);
    kneeScale = 1.0 / (kneeEnd - kneeStart);
    kneeStartY = HardCurve(kneeStart);
    kneeEndY = HardCurve(kneeEnd);
    if (settings.kneeMode == Linear) {
        gainPair = curvePair = LinearPair;
        return;
    }
    // The arc's centre lies on both lines' normals at the knee ends, so the arc meets each line
    // tangentially.
    const double startY = kneeStartY / makeUp;
    const double endY = kneeEndY / makeUp;
    IntersectLines(kneeStart, startY, 1.0, -1.0, kneeEnd, endY, slope, -1.0, centreX, centreY);
    radiusSquared =
        (centreX - kneeStart) * (centreX - kneeStart) + (centreY - startY) * (centreY - startY);
    gainPair = curvePair = SoftPair;
}

double TwCompressorCurve::SoftGain(double x) const noexcept {
    if (x >= kneeEnd) {
        return totalGainSlope + totalGainIntercept / x;
    }
    if (x <= kneeStart) {
        return totalGain;
    }
    const double dx = x - centreX;
    // Rounding may leave the radicand a hair below 0 at the knee's ends.
    return (centreY + std::sqrt(std::max(radiusSquared - dx * dx, 0.0))) * totalGain / x;
}

double TwCompressorCurve::StandardGain(double x) const noexcept {
    switch (gainPair == CustomPair ? curvePair : gainPair) {
    case LinearPair:
        return LinearGain(x);
    case SoftPair:
        return SoftGain(x);
    default:
        return HardGain(x);
    }
}

double TwCompressorCurve::Gain(double x, TwEnvelopeComputer* shape) const noexcept {
    if (gainPair != CustomPair) {
        return StandardGain(x);
    }
    if (x <= CustomFloor || shape == nullptr) {
        return totalGain;
    }
    // The shape works on the root-amplitude scale: s(sqrt x)^2 is the output amplitude.
    const double root = std::sqrt(x);
    shape->Rewind(root);
    const double value = shape->Seek(root);
    return value * value * totalGain / x;
}

double TwCompressorCurve::Curve(double x) const noexcept {
    switch (curvePair) {
    case LinearPair:
        if (x >= kneeEnd) {
            return makeUp * (slope * x + intercept);
        }
        if (x <= kneeStart) {
            return makeUp * x;
        }
        {
            const double b = (x - kneeStart) * kneeScale;
            return (1.0 - b) * kneeStartY + b * kneeEndY;
        }
    case SoftPair:
        if (x >= kneeEnd) {
            return makeUp * (slope * x + intercept);
        }
        if (x <= kneeStart) {
            return makeUp * x;
        }
        {
            const double dx = x - centreX;
            return makeUp * (centreY + std::sqrt(std::max(radiusSquared - dx * dx, 0.0)));
        }
    default:
        return HardCurve(x);
    }
}
