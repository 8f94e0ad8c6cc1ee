/*
 * Keeps band settings within their ranges and converts between the filter's Q and the stored
 * width, a fourth-root curve whose two directions must stay exact inverses.
 */
#include "plugins/equalizer/band_point.h"

#include "plugins/equalizer/band_types.h"

#include <algorithm>
#include <cmath>

double BandPoint::ClampField(double v, double low, double high, double fallback) noexcept {
    // std::clamp would return NaN unchanged, so it is replaced first.
    if (std::isnan(v)) {
        return fallback;
    }
    return std::clamp(v, low, high);
}

double BandPoint::QFromNormalized(double normalized) noexcept {
    const double width = ClampField(normalized, 0.0, 1.0, NormalizedFromQ(DefaultRealQ));
    // The square root taken twice is the fourth root: a width of 0.0625 gives 0.5 and so Q 20 -
    // 19.95 * 0.5 = 10.025.
    return MaximumQ - (MaximumQ - MinimumQ) * std::sqrt(std::sqrt(width));
}

double BandPoint::NormalizedFromQ(double realQ) noexcept {
    const double quality = ClampField(realQ, MinimumQ, MaximumQ, DefaultRealQ);
    // Lies in -1..0, and the even power removes the sign: Q 10.025 gives -0.5 and then 0.0625. The
    // final clamp absorbs rounding just past 1.
    const double root = (quality - MaximumQ) * InverseQSpan;
    return std::clamp(root * root * root * root, 0.0, 1.0);
}

double BandPoint::GetFrequency() const noexcept {
    return std::pow(10.0, x);
}

void BandPoint::SetDefaults() noexcept {
    *this = BandPoint();
}

void BandPoint::Clamp() noexcept {
    const BandPoint defaults;
    x = ClampField(x, MinimumX, MaximumX, defaults.x);
    y = ClampField(y, MinimumGain, MaximumGain, 0.0);
    q = ClampField(q, 0.0, 1.0, defaults.q);
    type = ClampBandType(type);
    order = std::clamp<std::int32_t>(order, 0, MaximumOrder);
    harmonicsDepth = ClampField(harmonicsDepth, MinimumHarmonicsDepth, MaximumHarmonicsDepth, 0.0);
    harmonicsMaxCount = std::clamp<std::int32_t>(harmonicsMaxCount, 0, MaximumHarmonicsCount);
    harmonicsSemitones = ClampField(harmonicsSemitones, MinimumSemitones, MaximumSemitones,
                                    DefaultHarmonicsSemitones);
}
