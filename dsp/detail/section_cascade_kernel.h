// The body of the two-lane section kernels, included by each kernel's own source file with the
// arithmetic of its instruction set. Internal linkage: every file compiles its own copy with its
// own target flags, so no copy built for one instruction set can stand in for another.
#pragma once

#include "dsp/detail/section_cascade_lanes.h"

#include <emmintrin.h>

namespace TwSectionCascadeDetail {
namespace {

// Sections run together in one pass over the frames: their recursions are independent within a
// sample, so the processor overlaps them. Two measured best: longer passes chain more latency
// into one sample than the processor keeps in flight.
constexpr int SectionsPerPass = 2;

// One pass of `Count` sections over the frames; the section loops unroll so that the taps and
// delay lines stay in registers. Arithmetic supplies MulAdd(a, b, c) = c + a b and
// MulSub(a, b, c) = c - a b.
//
// Per section: y = (c + b1 x1 + b2 x2 - a2 y2 + b0 x) - a1 y1. The sum up to a2 y2 is ready
// before the sample arrives and a1 y1 comes last, so the recursion through y1 is one
// multiply-add and the sections of a pass overlap. Inside a pass a section's input is the
// previous section's y without the offset: its delay line keeps those values and
// c = offset (b0 + b1 + b2) adds the offset's share, which equals feeding y + offset. The first
// section's c is 0 and the pass stores y + offset.
template <typename Arithmetic, int Count>
inline void RunPass(LanePairSection* sections, double* frames, int n, __m128d offset) noexcept {
    __m128d b0[Count], b1[Count], b2[Count], a1[Count], a2[Count], c[Count];
    __m128d x1[Count], x2[Count], y1[Count], y2[Count];
#pragma GCC unroll 4
    for (int k = 0; k < Count; ++k) {
        const LanePairSection& section = sections[k];
        b0[k] = _mm_load_pd(section.b0);
        b1[k] = _mm_load_pd(section.b1);
        b2[k] = _mm_load_pd(section.b2);
        a1[k] = _mm_load_pd(section.a1);
        a2[k] = _mm_load_pd(section.a2);
        c[k] = k == 0 ? _mm_setzero_pd()
                      : _mm_mul_pd(offset, _mm_add_pd(_mm_add_pd(b0[k], b1[k]), b2[k]));
        x1[k] = _mm_load_pd(section.x1);
        x2[k] = _mm_load_pd(section.x2);
        y1[k] = _mm_load_pd(section.y1);
        y2[k] = _mm_load_pd(section.y2);
    }
    // Two frames a round let the delay values trade registers instead of moving.
#pragma GCC unroll 2
    for (int i = 0; i < n; ++i) {
        __m128d x = _mm_load_pd(frames + 2 * i);
#pragma GCC unroll 4
        for (int k = 0; k < Count; ++k) {
            __m128d past = Arithmetic::MulAdd(b1[k], x1[k], c[k]);
            past = Arithmetic::MulAdd(b2[k], x2[k], past);
            past = Arithmetic::MulSub(a2[k], y2[k], past);
            const __m128d y = Arithmetic::MulSub(a1[k], y1[k], Arithmetic::MulAdd(b0[k], x, past));
            x2[k] = x1[k];
            x1[k] = x;
            y2[k] = y1[k];
            y1[k] = y;
            x = y;
        }
        _mm_store_pd(frames + 2 * i, _mm_add_pd(x, offset));
    }
#pragma GCC unroll 4
    for (int k = 0; k < Count; ++k) {
        LanePairSection& section = sections[k];
        _mm_store_pd(section.x1, x1[k]);
        _mm_store_pd(section.x2, x2[k]);
        _mm_store_pd(section.y1, y1[k]);
        _mm_store_pd(section.y2, y2[k]);
    }
}

template <typename Arithmetic>
inline void RunLanePairs(LanePairSection* sections, int count, double* frames, int n,
                         double offset) noexcept {
    if (n <= 0) {
        return;
    }
    const __m128d lanesOffset = _mm_set1_pd(offset);
    int k = 0;
    for (; k + SectionsPerPass <= count; k += SectionsPerPass) {
        RunPass<Arithmetic, SectionsPerPass>(sections + k, frames, n, lanesOffset);
    }
    static_assert(SectionsPerPass == 2, "one section at most is left over");
    if (k < count) {
        RunPass<Arithmetic, 1>(sections + k, frames, n, lanesOffset);
    }
}

} // namespace
} // namespace TwSectionCascadeDetail
