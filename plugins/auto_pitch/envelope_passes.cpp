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

// [previous 3, current 0, current 1, current 2]: the values one step back.
__m128 OneBack(__m128 previous, __m128 current) noexcept {
    const __m128 joined = _mm_shuffle_ps(previous, current, _MM_SHUFFLE(0, 0, 3, 3));
    return _mm_shuffle_ps(joined, current, _MM_SHUFFLE(2, 1, 2, 0));
}

// [previous 2, previous 3, current 0, current 1]: the values two steps back.
__m128 TwoBack(__m128 previous, __m128 current) noexcept {
    return _mm_shuffle_ps(previous, current, _MM_SHUFFLE(1, 0, 3, 2));
}

// Eight values a group in two registers, low and high in pass order; the previous group's high
// registers hold what the next group reads (c, t and s of the four values before it).
template <bool Backward>
float RunGroups(float* values, int n, const Coefficients& k) noexcept {
    const __m128 weight = _mm_set1_ps(k.weight);
    const __m128 guard = _mm_set1_ps(k.guard);
    const __m128 a1 = _mm_set1_ps(k.a1);
    const __m128 a2 = _mm_set1_ps(k.a2);
    const __m128 a4 = _mm_set1_ps(k.a4);
    const __m128 a8 = _mm_set1_ps(k.a8);
    __m128 cBefore = _mm_setzero_ps();
    __m128 tBefore = _mm_setzero_ps();
    __m128 sBefore = _mm_setzero_ps();
    __m128 yLow = _mm_setzero_ps();
    __m128 yHigh = _mm_setzero_ps();
    const int groups = n / 8;
    for (int g = 0; g < groups; ++g) {
        float* at = Backward ? values + n - 8 - 8 * g : values + 8 * g;
        const __m128 first = Backward ? Reversed(_mm_loadu_ps(at + 4)) : _mm_loadu_ps(at);
        const __m128 second = Backward ? Reversed(_mm_loadu_ps(at)) : _mm_loadu_ps(at + 4);
        const __m128 cLow = _mm_add_ps(_mm_mul_ps(weight, first), guard);
        const __m128 cHigh = _mm_add_ps(_mm_mul_ps(weight, second), guard);
        const __m128 tLow = _mm_add_ps(cLow, _mm_mul_ps(a1, OneBack(cBefore, cLow)));
        const __m128 tHigh = _mm_add_ps(cHigh, _mm_mul_ps(a1, OneBack(cLow, cHigh)));
        const __m128 sLow = _mm_add_ps(tLow, _mm_mul_ps(a2, TwoBack(tBefore, tLow)));
        const __m128 sHigh = _mm_add_ps(tHigh, _mm_mul_ps(a2, TwoBack(tLow, tHigh)));
        yLow = _mm_add_ps(_mm_mul_ps(a8, yLow), _mm_add_ps(sLow, _mm_mul_ps(a4, sBefore)));
        yHigh = _mm_add_ps(_mm_mul_ps(a8, yHigh), _mm_add_ps(sHigh, _mm_mul_ps(a4, sLow)));
        cBefore = cHigh;
        tBefore = tHigh;
        sBefore = sHigh;
        if constexpr (Backward) {
            _mm_storeu_ps(at + 4, Reversed(yLow));
            _mm_storeu_ps(at, Reversed(yHigh));
        } else {
            _mm_storeu_ps(at, yLow);
            _mm_storeu_ps(at + 4, yHigh);
        }
    }
    return _mm_cvtss_f32(_mm_shuffle_ps(yHigh, yHigh, _MM_SHUFFLE(3, 3, 3, 3)));
}

} // namespace

namespace TwEnvelopePassDetail {

float RunGroupsSSE2(float* values, int n, bool backward, const Coefficients& k) noexcept {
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
    const TwEnvelopePassDetail::Coefficients coefficients{
        static_cast<float>(weight), static_cast<float>(Guard), static_cast<float>(a),
        static_cast<float>(a2),     static_cast<float>(a4),    static_cast<float>(a4 * a4)};
    float y = kernel == TwEnvelopePassKernel::AVX && HasAVX()
                  ? TwEnvelopePassDetail::RunGroupsAVX(values, n, backward, coefficients)
                  : TwEnvelopePassDetail::RunGroupsSSE2(values, n, backward, coefficients);
    for (int i = n / 8 * 8; i < n; ++i) {
        float& value = backward ? values[n - 1 - i] : values[i];
        y = coefficients.a1 * y + (coefficients.weight * value + coefficients.guard);
        value = y;
    }
}
