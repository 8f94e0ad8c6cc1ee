// The constants and kernels behind TwSinesAndCosines: the SSE2 kernel and the AVX one give the
// same bits (the same operations in the same order, no fused multiply-add).
#pragma once

namespace TwSineCosineDetail {

// pi / 2 in three parts: the first two carry 33 bits each, so k times them is exact for the
// quarter-turn counts k below 2^20, and the reduction x - k pi / 2 loses nothing.
inline constexpr double HalfPiHigh = 1.5707963267341256;
inline constexpr double HalfPiMiddle = 6.077100506303966e-11;
inline constexpr double HalfPiLow = 2.0222662487959506e-21;
inline constexpr double TwoOverPi = 0.6366197723675814;
// Adding and taking away 1.5 * 2^52 rounds to the nearest integer (ties to even).
inline constexpr double RoundingShifter = 6755399441055744.0;

// Taylor coefficients of sin r = r + r^3 (S0 + r^2 (S1 + ...)) and cos r = 1 - r^2 / 2 + r^4 (C0
// + r^2 (C1 + ...)); the first term left out stays below 1e-19 for |r| <= pi / 4.
inline constexpr int TermCount = 7;
inline constexpr double SineCoefficients[TermCount] = {
    -1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,          1.0 / 362880.0,
    -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0,
};
inline constexpr double CosineCoefficients[TermCount] = {
    1.0 / 24.0,        -1.0 / 720.0,         1.0 / 40320.0,          -1.0 / 3628800.0,
    1.0 / 479001600.0, -1.0 / 87178291200.0, 1.0 / 20922789888000.0,
};

// The first n / 4 * 4 values, four a register; compiled for AVX and called only where the
// processor has it.
void RunAVX(const double* phases, double* sines, double* cosines, int n) noexcept;

} // namespace TwSineCosineDetail
