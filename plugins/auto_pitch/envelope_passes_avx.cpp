// The AVX envelope pass kernel: the SSE2 kernel's arithmetic, eight lanes a register. This file
// is compiled for AVX and is only called where the processor reports it.
#include "plugins/auto_pitch/detail/envelope_pass_kernels.h"

#include <immintrin.h>

namespace {
using TwEnvelopePassDetail::Coefficients;

__m256 Reversed(__m256 x) noexcept {
    return _mm256_permute_ps(_mm256_permute2f128_ps(x, x, 1), _MM_SHUFFLE(0, 1, 2, 3));
}

// [previous 4 .. 7, current 0 .. 3]: the values four steps back.
__m256 FourBack(__m256 previous, __m256 current) noexcept {
    return _mm256_permute2f128_ps(previous, current, 0x21);
}

// [previous 7, current 0 .. 6]: the values one step back.
__m256 OneBack(__m256 previous, __m256 current) noexcept {
    const __m256 joined =
        _mm256_shuffle_ps(FourBack(previous, current), current, _MM_SHUFFLE(0, 0, 3, 3));
    return _mm256_shuffle_ps(joined, current, _MM_SHUFFLE(2, 1, 2, 0));
}

// [previous 6, previous 7, current 0 .. 5]: the values two steps back.
__m256 TwoBack(__m256 previous, __m256 current) noexcept {
    return _mm256_shuffle_ps(FourBack(previous, current), current, _MM_SHUFFLE(1, 0, 3, 2));
}

// Eight values a group in one register, in pass order; the previous group's registers hold what
// the next group reads.
template <bool Backward>
float RunGroups(float* values, int n, const Coefficients& k) noexcept {
    const __m256 weight = _mm256_set1_ps(k.weight);
    const __m256 guard = _mm256_set1_ps(k.guard);
    const __m256 a1 = _mm256_set1_ps(k.a1);
    const __m256 a2 = _mm256_set1_ps(k.a2);
    const __m256 a4 = _mm256_set1_ps(k.a4);
    const __m256 a8 = _mm256_set1_ps(k.a8);
    __m256 cBefore = _mm256_setzero_ps();
    __m256 tBefore = _mm256_setzero_ps();
    __m256 sBefore = _mm256_setzero_ps();
    __m256 y = _mm256_setzero_ps();
    const int groups = n / 8;
    for (int g = 0; g < groups; ++g) {
        float* at = Backward ? values + n - 8 - 8 * g : values + 8 * g;
        const __m256 x = Backward ? Reversed(_mm256_loadu_ps(at)) : _mm256_loadu_ps(at);
        const __m256 c = _mm256_add_ps(_mm256_mul_ps(weight, x), guard);
        const __m256 t = _mm256_add_ps(c, _mm256_mul_ps(a1, OneBack(cBefore, c)));
        const __m256 s = _mm256_add_ps(t, _mm256_mul_ps(a2, TwoBack(tBefore, t)));
        y = _mm256_add_ps(_mm256_mul_ps(a8, y),
                          _mm256_add_ps(s, _mm256_mul_ps(a4, FourBack(sBefore, s))));
        cBefore = c;
        tBefore = t;
        sBefore = s;
        _mm256_storeu_ps(at, Backward ? Reversed(y) : y);
    }
    const __m128 top = _mm256_extractf128_ps(y, 1);
    return _mm_cvtss_f32(_mm_shuffle_ps(top, top, _MM_SHUFFLE(3, 3, 3, 3)));
}

} // namespace

namespace TwEnvelopePassDetail {

float RunGroupsAVX(float* values, int n, bool backward, const Coefficients& k) noexcept {
    return backward ? RunGroups<true>(values, n, k) : RunGroups<false>(values, n, k);
}

} // namespace TwEnvelopePassDetail
