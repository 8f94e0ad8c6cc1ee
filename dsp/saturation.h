// TwSoftSaturationCurve: eight transfer curves, linear below a threshold and bending smoothly
// into full scale above it.
#pragma once

// The curve maps e in [0, 1) to y = e n below the threshold x and to y = (f(e - x) + x) n above
// it, with n = 1 / (x + f(1 - x)) so that e = 1 gives 1; e >= 1 gives 1, and negative inputs are
// mirrored (y(-e) = -y(e)), so the curve is odd, bounded by +-1 and adds no offset. Each f has
// slope 1 at u = 0 and rises monotonically over [0, 1 - x], which makes the curve continuous at
// the threshold and at full scale:
//   0 sine               k = (pi/2) / (1 - x)          m = (1 - x) 2/pi   f = m sin(k u)
//   1 polynomial         k = 1.1941918983186133/(1-x)  m = (1 - x) 0.837386354243376
//                        f = m (a - 0.15 a^2 - 0.15 a^3), a = k u (f' = 0 at a = 1.19419...)
//   2 parabola           k = 1 / (1 - x)               m = (1 - x) / 2    f = m (1 - (k u - 1)^2)
//   3 rational           k = 1 / (1 - x)                                 f = u / ((k u)^2 + 1)
//   4 hyperbolic tangent k = pi / (1 - x)              m = (1 - x) / pi   f = m tanh(k u)
//   5 tanh approximation k = 3 / (1 - x)               m = (1 - x) / 3
//                        f = m a (a^2 + 27) / (9 a^2 + 27), a = k u
//   6 arc tangent        k = 2 pi / (1 - x)            m = (1 - x)/(2 pi) f = m atan(k u)
//   7 and above: linear  f = u (the curve clips at +-1)
// With x = 1 the factor 1 / (1 - x) is replaced by 1 (and m is 0): the curve is a plain clip.
// Set-up belongs to the effect's initialisation; evaluation is audio-thread safe (no allocation,
// one transcendental function per sample above the threshold only).
class TwSoftSaturationCurve {
public:
    enum CurveType : int {
        Sine = 0,
        Polynomial = 1,
        Parabola = 2,
        Rational = 3,
        HyperbolicTangent = 4,
        TanhApproximation = 5,
        ArcTangent = 6,
        Linear = 7,
    };

    // Constructed as the linear curve with threshold 0 (a clip at +-1).
    TwSoftSaturationCurve() noexcept { SetupSoftSaturationCurve(Linear, 0.0); }

    // Stores the threshold, k and m of the table, selects f and sets the normalisation. Types
    // from 7 up (and negative ones) are linear. The threshold is held in [0, 1] (a value that is
    // not a number counts as 0): beyond 1 the linear part would pass inputs above 1 unbounded,
    // and below 0 the curve would jump at zero.
    void SetupSoftSaturationCurve(int curveType, double threshold) noexcept;

    // The curve at one input; a NaN input gives NaN.
    double Evaluate(double e) const noexcept {
        const double magnitude = e < 0 ? -e : e;
        double y;
        if (magnitude >= 1.0) {
            y = 1.0;
        } else if (magnitude < thresholdX) {
            y = magnitude * normalisation;
        } else {
            y = (EvaluateAbove(magnitude - thresholdX) + thresholdX) * normalisation;
        }
        return e < 0 ? -y : (e > 0 ? y : e);
    }

    // f(u) of the selected curve, u being the part of the input magnitude above the threshold.
    double EvaluateAbove(double u) const noexcept;

    // Applies the curve to n samples in place (n <= 0 does nothing).
    void Process(float* samples, int n) const noexcept;

    int GetType() const noexcept { return type; }
    double GetThreshold() const noexcept { return thresholdX; }
    double GetNormalisation() const noexcept { return normalisation; }
    double GetSlopeFactor() const noexcept { return slopeK; }
    double GetOutputFactor() const noexcept { return outputM; }

private:
    double thresholdX = 0;
    double normalisation = 1;
    int type = Linear;
    double slopeK = 1;
    double outputM = 1;
};
