// The SSE2 envelope pass kernel, the kernel choice and the plain recursion after the groups.
#include "plugins/auto_pitch/envelope_passes.h"

#include "plugins/auto_pitch/detail/envelope_pass_kernels.h"

#include <emmintrin.h>

namespace {
// Added by every step (denormal guard; it also keeps the envelope of silence above 0).
constexpr double Guard = 1e-15;

bool HasAVX() noexcept {
    return __builtin_cpu_supports("avx");
}

__m128 Reversed(__m128 x) noexcept {
    return _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 1, 2, 3));
}
} // namespace

namespace {
using TwEnvelopePassDetail::Coefficients;

// Eight values a group in four registers of two lanes, q0 .. q3 in pass order; each carries
// what the next group reads of it (the last c, the last two t, the last four s, its own y).
template <bool Backward>
double RunGroups(float* values, int n, const Coefficients& k) noexcept {
    const __m128d weight = _mm_set1_pd(k.weight);
    const __m128d guard = _mm_set1_pd(k.guard);
    const __m128d a1 = _mm_set1_pd(k.a1);
    const __m128d a2 = _mm_set1_pd(k.a2);
    const __m128d a4 = _mm_set1_pd(k.a4);
    const __m128d a8 = _mm_set1_pd(k.a8);
    __m128d c3 = _mm_setzero_pd();
    __m128d t3 = _mm_setzero_pd();
    __m128d s2 = _mm_setzero_pd();
    __m128d s3 = _mm_setzero_pd();
    __m128d y0 = _mm_setzero_pd();
    __m128d y1 = _mm_setzero_pd();
    __m128d y2 = _mm_setzero_pd();
    __m128d y3 = _mm_setzero_pd();
    const int groups = n / 8;
    for (int g = 0; g < groups; ++g) {
        float* at = Backward ? values + n - 8 - 8 * g : values + 8 * g;
        const __m128 first = Backward ? Reversed(_mm_loadu_ps(at + 4)) : _mm_loadu_ps(at);
        const __m128 second = Backward ? Reversed(_mm_loadu_ps(at)) : _mm_loadu_ps(at + 4);
        const __m128d x[4] = {_mm_cvtps_pd(first), _mm_cvtps_pd(_mm_movehl_ps(first, first)),
                              _mm_cvtps_pd(second), _mm_cvtps_pd(_mm_movehl_ps(second, second))};
        __m128d c[4];
        for (int q = 0; q < 4; ++q) {
            c[q] = _mm_add_pd(_mm_mul_pd(weight, x[q]), guard);
        }
        const __m128d t[4] = {_mm_add_pd(c[0], _mm_mul_pd(a1, _mm_shuffle_pd(c3, c[0], 1))),
                              _mm_add_pd(c[1], _mm_mul_pd(a1, _mm_shuffle_pd(c[0], c[1], 1))),
                              _mm_add_pd(c[2], _mm_mul_pd(a1, _mm_shuffle_pd(c[1], c[2], 1))),
                              _mm_add_pd(c[3], _mm_mul_pd(a1, _mm_shuffle_pd(c[2], c[3], 1)))};
        const __m128d s[4] = {
            _mm_add_pd(t[0], _mm_mul_pd(a2, t3)), _mm_add_pd(t[1], _mm_mul_pd(a2, t[0])),
            _mm_add_pd(t[2], _mm_mul_pd(a2, t[1])), _mm_add_pd(t[3], _mm_mul_pd(a2, t[2]))};
        y0 = _mm_add_pd(_mm_mul_pd(a8, y0), _mm_add_pd(s[0], _mm_mul_pd(a4, s2)));
        y1 = _mm_add_pd(_mm_mul_pd(a8, y1), _mm_add_pd(s[1], _mm_mul_pd(a4, s3)));
        y2 = _mm_add_pd(_mm_mul_pd(a8, y2), _mm_add_pd(s[2], _mm_mul_pd(a4, s[0])));
        y3 = _mm_add_pd(_mm_mul_pd(a8, y3), _mm_add_pd(s[3], _mm_mul_pd(a4, s[1])));
        c3 = c[3];
        t3 = t[3];
        s2 = s[2];
        s3 = s[3];
        const __m128 low = _mm_movelh_ps(_mm_cvtpd_ps(y0), _mm_cvtpd_ps(y1));
        const __m128 high = _mm_movelh_ps(_mm_cvtpd_ps(y2), _mm_cvtpd_ps(y3));
        if constexpr (Backward) {
            _mm_storeu_ps(at + 4, Reversed(low));
            _mm_storeu_ps(at, Reversed(high));
        } else {
            _mm_storeu_ps(at, low);
            _mm_storeu_ps(at + 4, high);
        }
    }
    return _mm_cvtsd_f64(_mm_unpackhi_pd(y3, y3));
}

} // namespace

namespace TwEnvelopePassDetail {

double RunGroupsSSE2(float* values, int n, bool backward, const Coefficients& k) noexcept {
    return backward ? RunGroups<true>(values, n, k) : RunGroups<false>(values, n, k);
}

} // namespace TwEnvelopePassDetail

TwEnvelopePassKernel TwGetEnvelopePassKernel() noexcept {
    return HasAVX() ? TwEnvelopePassKernel::AVX : TwEnvelopePassKernel::SSE2;
}

void TwRunEnvelopePass(float* values, int n, bool backward, double weight, double a,
                       TwEnvelopePassKernel kernel) noexcept {
    if (n <= 0) {
        return;
    }
    const double a2 = a * a;
    const double a4 = a2 * a2;
    const TwEnvelopePassDetail::Coefficients coefficients{weight, Guard, a, a2, a4, a4 * a4};
    double y = kernel == TwEnvelopePassKernel::AVX && HasAVX()
                   ? TwEnvelopePassDetail::RunGroupsAVX(values, n, backward, coefficients)
                   : TwEnvelopePassDetail::RunGroupsSSE2(values, n, backward, coefficients);
    for (int i = n / 8 * 8; i < n; ++i) {
        float& value = backward ? values[n - 1 - i] : values[i];
        y = a * y + (weight * value + Guard);
        value = static_cast<float>(y);
    }
}
