// TwCompressorCurve: the compressor's static transfer curve (threshold, ratio, knee, make-up and
// the gains around it) and the gain it asks of each detected level.
#pragma once

class TwEnvelopeComputer;

// The curve on linear amplitudes x (the detector envelope). Above the threshold T the output is
// the straight line y = J x + N through (T, T) and (1, F), F = 10^((E - E / R) / 20) with
// E = 20 log10 T: the output level at 0 dBFS input. A linear or soft knee joins the identity
// below ks to that line above ke; a custom shape replaces the whole curve.
//
// Setup runs on whichever thread recomputes (the audio thread before a block included): it
// allocates nothing and throws nothing. Gain and Curve are audio-thread safe.
class TwCompressorCurve {
public:
    enum KneeMode : int { Hard = 0, Linear = 1, Soft = 2 };
    // The gain and curve function pairs.
    enum Pair : int { HardPair = 0, LinearPair = 1, SoftPair = 2, CustomPair = 3 };

    struct Settings {
        double gainDb = 0.0;
        double outputGainDb = 0.0;
        double threshold = 0.5; // root amplitude: the detector threshold is threshold^2
        double ratio = 1.8;
        double kneeSize = 0.25;
        int kneeMode = Hard;
        bool maximize = false;
        bool customShape = false;

        bool operator==(const Settings&) const = default;
    };

    // Differences below this count as none.
    static constexpr double Epsilon = 1e-50;
    // Levels at or below this read the custom shape as silence (gain G0).
    static constexpr double CustomFloor = 1e-20;

    // Derives every constant of the curve. The curve pair is kept while the custom shape is on.
    void Setup(const Settings& settings) noexcept;

    // The gain g(x) for a detected level x with the pair in use; the custom pair evaluates the
    // shape (rewinding it to sqrt(x), then seeking), which must then be given.
    double Gain(double x, TwEnvelopeComputer* shape) const noexcept;
    // The gain of the standard pairs (hard, linear or soft) whatever the custom setting.
    double StandardGain(double x) const noexcept;
    // The output amplitude y(x) of the curve pair, for drawing.
    double Curve(double x) const noexcept;

    // Intersection of the line through (x1, y1) with direction (dx1, dy1) and the line through
    // (x2, y2) with direction (dx2, dy2); parallel lines give (1.7e308, 1.7e308).
    static void IntersectLines(double x1, double y1, double dx1, double dy1, double x2, double y2,
                               double dx2, double dy2, double& x, double& y) noexcept;

    Pair GetGainPair() const noexcept { return gainPair; }
    Pair GetCurvePair() const noexcept { return curvePair; }
    double GetThreshold() const noexcept { return threshold; }             // T, a linear amplitude
    double GetSlope() const noexcept { return slope; }                     // J
    double GetIntercept() const noexcept { return intercept; }             // N
    double GetFullScaleOutput() const noexcept { return fullScaleOutput; } // F
    double GetMakeUp() const noexcept { return makeUp; }                   // M
    double GetInputGain() const noexcept { return inputGain; }             // Gi
    double GetOutputGain() const noexcept { return outputGain; }           // Go
    double GetTotalGain() const noexcept { return totalGain; }             // G0 = Gi Go M
    double GetKneeStart() const noexcept { return kneeStart; }             // ks
    double GetKneeEnd() const noexcept { return kneeEnd; }                 // ke

    // The gain of one pair with these constants; inline so the per-sample loops specialise.
    double HardGain(double x) const noexcept {
        return x > threshold ? totalGainSlope + totalGainIntercept / x : totalGain;
    }
    double LinearGain(double x) const noexcept {
        if (x >= kneeEnd) {
            return totalGainSlope + totalGainIntercept / x;
        }
        if (x <= kneeStart) {
            return totalGain;
        }
        const double b = (x - kneeStart) * kneeScale;
        return ((1.0 - b) * kneeStartY + b * kneeEndY) * plainGain / x;
    }
    double SoftGain(double x) const noexcept;

private:
    friend struct TwCompressorCurveLanes; // the SSE2 detector's gain

    double HardCurve(double x) const noexcept {
        return x > threshold ? makeUpSlope * x + makeUpIntercept : makeUp * x;
    }

    Pair gainPair = HardPair;
    Pair curvePair = HardPair;
    double inputGain = 1.0;
    double outputGain = 1.0;
    double plainGain = 1.0; // Gi Go
    double threshold = 0.25;
    double slope = 1.0;
    double intercept = 0.0;
    double fullScaleOutput = 1.0;
    double makeUp = 1.0;
    double totalGain = 1.0;
    double makeUpSlope = 1.0;     // M J
    double makeUpIntercept = 0.0; // M N
    double totalGainSlope = 1.0;  // G0 J
    double totalGainIntercept = 0.0;
    double kneeStart = 0.25;
    double kneeEnd = 0.25;
    double kneeScale = 0.0; // 1 / (ke - ks)
    double kneeStartY = 0.25;
    double kneeEndY = 0.25;
    double centreX = 0.0;
    double centreY = 0.0;
    double radiusSquared = 0.0;
};
