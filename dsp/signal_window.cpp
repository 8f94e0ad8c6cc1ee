// Analysis-window tables of nine shapes, with their sums for amplitude and power normalisation.
#include "dsp/signal_window.h"

#include "dsp/bessel.h"
#include "dsp/vector.h"
#include "foundation/core/exception.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr const char* WindowNames[TwSignalWindowTypeCount] = {"Rectangular", "Hamming", "Hann",
                                                              "Blackman",    "Cosine",  "Lanczos",
                                                              "Bartlett",    "Gauss",   "Kaiser"};

constexpr double Pi = std::numbers::pi;

// Hamming: a0 - a1 cos(2 pi i / M).
constexpr double HammingA0 = 0.53836;
constexpr double HammingA1 = 0.46164;
// Blackman with alpha = 0.16: (1 - alpha) / 2, 1 / 2, alpha / 2.
constexpr double BlackmanA0 = 0.42;
constexpr double BlackmanA1 = 0.5;
constexpr double BlackmanA2 = 0.08;
// Lanczos: below this |x| the weight is the limit 1.
constexpr double LanczosCentre = 1e-50;
// Gauss: the standard deviation is 0.4 of the half width.
constexpr double GaussWidth = 0.4;
// Kaiser: beta = 0.1102 (attenuation - 8.7) from 20 dB on, else 0.
constexpr double KaiserShapeThreshold = 20.0;
constexpr double KaiserShapeSlope = 0.1102;
constexpr double KaiserShapeOffset = 8.7;

// The weight at i of an N-point window of a known type (M = N - 1 > 0), computed in double.
double Weight(int type, int i, int n, double beta, double i0Beta) {
    const double m = static_cast<double>(n - 1);
    const double x = static_cast<double>(i);
    switch (type) {
    case TwSignalWindowRectangular:
        return 1.0;
    case TwSignalWindowHamming:
        return HammingA0 - HammingA1 * std::cos(2.0 * Pi * x / m);
    case TwSignalWindowHann:
        return 0.5 - 0.5 * std::cos(2.0 * Pi * x / m);
    case TwSignalWindowBlackman:
        return BlackmanA0 - BlackmanA1 * std::cos(2.0 * Pi * x / m) +
               BlackmanA2 * std::cos(4.0 * Pi * x / m);
    case TwSignalWindowCosine:
        return std::sin(Pi * x / m);
    case TwSignalWindowLanczos: {
        const double t = 2.0 * x / m - 1.0;
        return std::fabs(t) < LanczosCentre ? 1.0 : std::sin(t) / t;
    }
    case TwSignalWindowBartlett:
        return x <= m / 2.0 ? 2.0 * x / m : 2.0 - 2.0 * x / m;
    case TwSignalWindowGauss: {
        const double c = m / 2.0;
        const double t = (x - c) / (GaussWidth * c);
        return std::exp(-0.5 * t * t);
    }
    case TwSignalWindowKaiser: {
        const double h = static_cast<double>(n / 2);
        const double nn = static_cast<double>(n);
        const double r = std::max(0.0, 1.0 - 4.0 * (x - h) * (x - h) / (nn * nn));
        return BesselI0(beta * std::sqrt(r)) / i0Beta;
    }
    default:
        return 1.0;
    }
}

} // namespace

const char* TwSignalWindowTypeName(int type) noexcept {
    if (type < 0 || type >= TwSignalWindowTypeCount) {
        return "";
    }
    return WindowNames[type];
}

void TwSignalWindow::Build(int newSize, int newType, bool complement) {
    const int n = std::max(newSize, 0);
    values.assign(static_cast<std::size_t>(n), 1.0f);
    size = n;
    if (newType < 0 || newType >= TwSignalWindowTypeCount) {
        TwThrow("Unknown signal window type.");
    }
    type = newType;

    const double beta = attenuation < KaiserShapeThreshold
                            ? 0.0
                            : KaiserShapeSlope * (attenuation - KaiserShapeOffset);
    const double i0Beta = BesselI0(beta);
    // One point has no width (M = 0): its weight stays 1 for every shape.
    if (n > 1) {
        for (int i = 0; i < n; ++i) {
            values[static_cast<std::size_t>(i)] =
                static_cast<float>(Weight(type, i, n, beta, i0Beta));
        }
    }
    if (complement) {
        const int half = n / 2;
        for (int i = 0; i < half; ++i) {
            values[static_cast<std::size_t>(i)] = 1.0f - values[static_cast<std::size_t>(half + i)];
        }
    }
    sum = VectorSum(values.data(), n);
    sumOfSquares = VectorDot(values.data(), values.data(), n);
}

void TwSignalWindow::Apply(float* data, int n) const noexcept {
    VectorMultiply(data, data, values.data(), std::min(n, size));
}
