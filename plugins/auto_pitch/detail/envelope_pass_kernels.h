// The kernels behind TwRunEnvelopePass and the coefficients they share.
#pragma once

namespace TwEnvelopePassDetail {

// The pass's coefficients in single precision, rounded once from double so that every kernel
// multiplies by the same values.
struct Coefficients {
    float weight;
    float guard;
    float a1;
    float a2;
    float a4;
    float a8;
};

// The first n / 8 groups of eight values of the pass, in pass order; answers y of the last value
// written (0 when none), the start of the plain recursion over the rest.
float RunGroupsSSE2(float* values, int n, bool backward, const Coefficients& c) noexcept;
// The same with eight lanes a register; compiled for AVX and called only where the processor
// has it.
float RunGroupsAVX(float* values, int n, bool backward, const Coefficients& c) noexcept;

} // namespace TwEnvelopePassDetail
