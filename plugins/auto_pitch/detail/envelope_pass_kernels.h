// The kernels behind TwRunEnvelopePass and the coefficients they share.
#pragma once

namespace TwEnvelopePassDetail {

// The pass's coefficients, computed once in scalar double so that every kernel multiplies by
// the same values.
struct Coefficients {
    double weight;
    double guard;
    double a1;
    double a2;
    double a4;
    double a8;
};

// The first n / 8 groups of eight values of the pass, in pass order; answers y of the last value
// written (0 when none), the start of the plain recursion over the rest.
double RunGroupsSSE2(float* values, int n, bool backward, const Coefficients& c) noexcept;
// The same with four double lanes; compiled for AVX and called only where the processor has it.
double RunGroupsAVX(float* values, int n, bool backward, const Coefficients& c) noexcept;

} // namespace TwEnvelopePassDetail
