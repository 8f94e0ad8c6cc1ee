// Power series of the modified Bessel function I0.
#include "dsp/bessel.h"

double BesselI0(double x) noexcept {
    constexpr double RelativeTolerance = 1e-8;
    constexpr int LastTerm = 25;
    const double half = x / 2.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= LastTerm; ++k) {
        // term holds half^k / k!, so its square is the k-th series term; for x = 2 the running
        // sums are 1, 2, 2.25.
        term = term * half / k;
        const double square = term * term;
        sum += square;
        if (square < RelativeTolerance * sum) {
            break;
        }
    }
    return sum;
}
