// The two-lane form of a cascade of biquad sections that the vector kernels run: lane 0 one
// channel, lane 1 another (or a copy of the first), in double precision.
#pragma once

namespace TwSectionCascadeDetail {

// One section on the two lanes: the taps as TwBiquad keeps them (b0, b1, b2 and the denominator
// taps a1, a2, divided by a0) and the direct-form-I delay line x1, x2, y1, y2, each as a
// (lane 0, lane 1) pair.
struct alignas(16) LanePairSection {
    double b0[2], b1[2], b2[2], a1[2], a2[2];
    double x1[2], x2[2], y1[2], y2[2];
};

// Runs `count` sections one after the other over n interleaved frames (lane 0, lane 1) in place,
// 16-byte aligned: per section and sample y = b0 x + b1 x1 + b2 x2 - a2 y2 - a1 y1, and y + offset
// goes on to the next section (see the kernel body for the order of the operations). The delay
// lines are read at the start and written back at the end; inside a run of sections the x delay
// values may leave out the offset (the difference is that offset, absorbed in the sums).
// Nothing is checked for finiteness here. count or n <= 0 does nothing. No allocation.
//
// The SSE2 kernel rounds each product and sum on its own; the FMA kernel fuses each multiply with
// its add and may only run where the processor has AVX2 and FMA.
void RunLanePairsSSE2(LanePairSection* sections, int count, double* frames, int n,
                      double offset) noexcept;
void RunLanePairsFMA(LanePairSection* sections, int count, double* frames, int n,
                     double offset) noexcept;

} // namespace TwSectionCascadeDetail
