// The SSE2 two-lane section kernel: separate multiplies and adds.
#include "dsp/detail/section_cascade_lanes.h"

#include "dsp/detail/section_cascade_kernel.h"

namespace TwSectionCascadeDetail {
namespace {

// MulAdd gives c + a * b and MulSub gives c - a * b. The product is rounded before the sum, so
// each result carries two roundings; a fused form rounds once and would change the low bits.
struct SSE2Arithmetic {
    static __m128d MulAdd(__m128d a, __m128d b, __m128d c) noexcept {
        return _mm_add_pd(c, _mm_mul_pd(a, b));
    }
    static __m128d MulSub(__m128d a, __m128d b, __m128d c) noexcept {
        return _mm_sub_pd(c, _mm_mul_pd(a, b));
    }
};

} // namespace

void RunLanePairsSSE2(LanePairSection* sections, int count, double* frames, int n,
                      double offset) noexcept {
    RunLanePairs<SSE2Arithmetic>(sections, count, frames, n, offset);
}

} // namespace TwSectionCascadeDetail
