// The modified Bessel function of the first kind, order zero, for the Kaiser window and filter
// design.
#pragma once

// I0(x) by its power series: with a = x / 2, t0 = 1, s = 1, then t = t * a / k and s = s + t^2
// for k = 1, 2, ..., stopping after the first term whose square is below 1e-8 * s, and in any case
// after k = 25. Relative accuracy about 1e-8 for |x| up to about 30 (Kaiser shapes up to ~175 dB).
double BesselI0(double x) noexcept;
