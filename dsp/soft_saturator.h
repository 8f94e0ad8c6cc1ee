// TwSoftSaturator: a soft-saturation curve with a dry/saturated mix and an even (second-order)
// term, as the flanger and the phaser apply it to their wet paths.
#pragma once

#include "dsp/saturation.h"

// e = (1 - m) z + m (S + q (S - z)^2), S the curve at z (odd: the sign of z carried through).
// m is the mix (0: the input unchanged), q the weight of the even term. The even term takes z
// held within -1 .. 1: beyond full scale the curve is flat at 1 and (S - z)^2 would grow with
// the square of the input, which inside a feedback loop runs away to infinity. Set-up and mix
// changes belong to the owner's processing; Apply is audio-thread safe (no allocation, no
// exception).
class TwSoftSaturator {
public:
    // The curve of the modulation effects: the tanh approximation with a knee at 0.
    static constexpr int CurveType = TwSoftSaturationCurve::TanhApproximation;
    static constexpr double Hardness = 0.0;
    // Mixes below this count as off: the caller may skip the stage.
    static constexpr double MixEpsilon = 1e-50;

    TwSoftSaturator() noexcept { Setup(); }

    // The curve set up again (type 5, hardness 0).
    void Setup() noexcept { curve.SetupSoftSaturationCurve(CurveType, Hardness); }
    void SetMix(double newMix) noexcept {
        mix = newMix;
        dryMix = 1.0 - newMix;
    }
    void SetEvenWeight(double weight) noexcept { evenWeight = weight; }
    double GetMix() const noexcept { return mix; }
    double GetEvenWeight() const noexcept { return evenWeight; }
    bool IsActive() const noexcept { return mix >= MixEpsilon; }

    // The curve alone at z (sign restored).
    double Saturate(double z) const noexcept { return curve.Evaluate(z); }
    double Apply(double z) const noexcept {
        const double s = curve.Evaluate(z);
        const double held = z < -1.0 ? -1.0 : (z > 1.0 ? 1.0 : z);
        const double even = s - held;
        return dryMix * z + mix * (s + evenWeight * even * even);
    }

private:
    TwSoftSaturationCurve curve;
    double mix = 1.0;
    double dryMix = 0.0;
    double evenWeight = 0.0;
};
