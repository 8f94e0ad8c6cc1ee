// The AVX envelope pass kernel: the SSE2 kernel's arithmetic, four lanes a register. This file
// is compiled for AVX and is only called where the processor reports it.
#include "plugins/auto_pitch/detail/envelope_pass_kernels.h"

#include <immintrin.h>

namespace {
__m128 Reversed(__m128 x) noexcept {
    return _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 1, 2, 3));
}

// [previous 3, current 0, current 1, current 2]: the values one step back.
__m256d OneBack(__m256d previous, __m256d current) noexcept {
    return _mm256_shuffle_pd(_mm256_permute2f128_pd(previous, current, 0x21), current, 0b0101);
}

// [previous 2, previous 3, current 0, current 1]: the values two steps back.
__m256d TwoBack(__m256d previous, __m256d current) noexcept {
    return _mm256_permute2f128_pd(previous, current, 0x21);
}
} // namespace

namespace {
using TwEnvelopePassDetail::Coefficients;

// Eight values a group in two registers, low and high in pass order; the previous group's high
// registers hold what the next group reads (c, t and s of the four values before it).
template <bool Backward>
double RunGroups(float* values, int n, const Coefficients& k) noexcept {
    const __m256d weight = _mm256_set1_pd(k.weight);
    const __m256d guard = _mm256_set1_pd(k.guard);
    const __m256d a1 = _mm256_set1_pd(k.a1);
    const __m256d a2 = _mm256_set1_pd(k.a2);
    const __m256d a4 = _mm256_set1_pd(k.a4);
    const __m256d a8 = _mm256_set1_pd(k.a8);
    __m256d cBefore = _mm256_setzero_pd();
    __m256d tBefore = _mm256_setzero_pd();
    __m256d sBefore = _mm256_setzero_pd();
    __m256d yLow = _mm256_setzero_pd();
    __m256d yHigh = _mm256_setzero_pd();
    const int groups = n / 8;
    for (int g = 0; g < groups; ++g) {
        float* at = Backward ? values + n - 8 - 8 * g : values + 8 * g;
        const __m128 first = Backward ? Reversed(_mm_loadu_ps(at + 4)) : _mm_loadu_ps(at);
        const __m128 second = Backward ? Reversed(_mm_loadu_ps(at)) : _mm_loadu_ps(at + 4);
        const __m256d cLow = _mm256_add_pd(_mm256_mul_pd(weight, _mm256_cvtps_pd(first)), guard);
        const __m256d cHigh = _mm256_add_pd(_mm256_mul_pd(weight, _mm256_cvtps_pd(second)), guard);
        const __m256d tLow = _mm256_add_pd(cLow, _mm256_mul_pd(a1, OneBack(cBefore, cLow)));
        const __m256d tHigh = _mm256_add_pd(cHigh, _mm256_mul_pd(a1, OneBack(cLow, cHigh)));
        const __m256d sLow = _mm256_add_pd(tLow, _mm256_mul_pd(a2, TwoBack(tBefore, tLow)));
        const __m256d sHigh = _mm256_add_pd(tHigh, _mm256_mul_pd(a2, TwoBack(tLow, tHigh)));
        yLow =
            _mm256_add_pd(_mm256_mul_pd(a8, yLow), _mm256_add_pd(sLow, _mm256_mul_pd(a4, sBefore)));
        yHigh =
            _mm256_add_pd(_mm256_mul_pd(a8, yHigh), _mm256_add_pd(sHigh, _mm256_mul_pd(a4, sLow)));
        cBefore = cHigh;
        tBefore = tHigh;
        sBefore = sHigh;
        const __m128 low = _mm256_cvtpd_ps(yLow);
        const __m128 high = _mm256_cvtpd_ps(yHigh);
        if constexpr (Backward) {
            _mm_storeu_ps(at + 4, Reversed(low));
            _mm_storeu_ps(at, Reversed(high));
        } else {
            _mm_storeu_ps(at, low);
            _mm_storeu_ps(at + 4, high);
        }
    }
    const __m128d top = _mm256_extractf128_pd(yHigh, 1);
    return _mm_cvtsd_f64(_mm_unpackhi_pd(top, top));
}

} // namespace

namespace TwEnvelopePassDetail {

double RunGroupsAVX(float* values, int n, bool backward, const Coefficients& k) noexcept {
    return backward ? RunGroups<true>(values, n, k) : RunGroups<false>(values, n, k);
}

} // namespace TwEnvelopePassDetail
