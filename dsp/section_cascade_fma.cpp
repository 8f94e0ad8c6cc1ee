// The AVX2/FMA two-lane section kernel: each multiply fused with its add. This file is compiled
// for AVX2 and FMA and is only called where the processor reports both.
#include "dsp/detail/section_cascade_lanes.h"

#include "dsp/detail/section_cascade_kernel.h"

#include <immintrin.h>

namespace TwSectionCascadeDetail {
namespace {

struct FMAArithmetic {
    static __m128d MulAdd(__m128d a, __m128d b, __m128d c) noexcept {
        return _mm_fmadd_pd(a, b, c);
    }
    static __m128d MulSub(__m128d a, __m128d b, __m128d c) noexcept {
        return _mm_fnmadd_pd(a, b, c);
    }
};

} // namespace

void RunLanePairsFMA(LanePairSection* sections, int count, double* frames, int n,
                     double offset) noexcept {
    RunLanePairs<FMAArithmetic>(sections, count, frames, n, offset);
}

} // namespace TwSectionCascadeDetail
