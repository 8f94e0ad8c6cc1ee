// The two-lane sine and cosine (a reduction by quarter turns and Taylor polynomials on
// -pi / 4 .. pi / 4) and the choice of the four-lane AVX kernel.
#include "plugins/auto_pitch/sine_cosine.h"

#include "plugins/auto_pitch/detail/sine_cosine_kernels.h"

#include <emmintrin.h>

namespace {
using namespace TwSineCosineDetail;

__m128d Horner(const double (&coefficients)[TermCount], __m128d x) noexcept {
    __m128d sum = _mm_set1_pd(coefficients[TermCount - 1]);
    for (int i = TermCount - 2; i >= 0; --i) {
        sum = _mm_add_pd(_mm_mul_pd(sum, x), _mm_set1_pd(coefficients[i]));
    }
    return sum;
}

__m128d Select(__m128d mask, __m128d whenSet, __m128d otherwise) noexcept {
    return _mm_or_pd(_mm_and_pd(mask, whenSet), _mm_andnot_pd(mask, otherwise));
}

__m128d Equal(__m128d x, double value) noexcept {
    return _mm_cmpeq_pd(x, _mm_set1_pd(value));
}

// Both values of two lanes of x.
void SineCosine(__m128d x, __m128d& sine, __m128d& cosine) noexcept {
    const __m128d shifter = _mm_set1_pd(RoundingShifter);
    const __m128d k =
        _mm_sub_pd(_mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(TwoOverPi)), shifter), shifter);
    // k mod 4 (exact: k / 4 and its whole part are representable), the whole part by the same
    // rounding after taking away 3 / 8 (k / 4 lies on a quarter step).
    const __m128d quarters = _mm_mul_pd(k, _mm_set1_pd(0.25));
    const __m128d whole =
        _mm_sub_pd(_mm_add_pd(_mm_sub_pd(quarters, _mm_set1_pd(0.375)), shifter), shifter);
    const __m128d quadrant = _mm_sub_pd(k, _mm_mul_pd(whole, _mm_set1_pd(4.0)));

    __m128d r = _mm_sub_pd(x, _mm_mul_pd(k, _mm_set1_pd(HalfPiHigh)));
    r = _mm_sub_pd(r, _mm_mul_pd(k, _mm_set1_pd(HalfPiMiddle)));
    r = _mm_sub_pd(r, _mm_mul_pd(k, _mm_set1_pd(HalfPiLow)));
    const __m128d r2 = _mm_mul_pd(r, r);
    const __m128d s = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(r, r2), Horner(SineCoefficients, r2)));
    const __m128d c = _mm_add_pd(_mm_sub_pd(_mm_set1_pd(1.0), _mm_mul_pd(_mm_set1_pd(0.5), r2)),
                                 _mm_mul_pd(_mm_mul_pd(r2, r2), Horner(CosineCoefficients, r2)));

    // Quadrants 1 and 3 swap the two; sin changes sign in quadrants 2 and 3, cos in 1 and 2.
    const __m128d one = Equal(quadrant, 1.0);
    const __m128d two = Equal(quadrant, 2.0);
    const __m128d three = Equal(quadrant, 3.0);
    const __m128d swap = _mm_or_pd(one, three);
    const __m128d signBit = _mm_set1_pd(-0.0);
    sine = _mm_xor_pd(Select(swap, c, s), _mm_and_pd(_mm_or_pd(two, three), signBit));
    cosine = _mm_xor_pd(Select(swap, s, c), _mm_and_pd(_mm_or_pd(one, two), signBit));
}

bool HasAVX() noexcept {
    return __builtin_cpu_supports("avx");
}
} // namespace

void TwSinesAndCosines(const double* phases, double* sines, double* cosines, int n) noexcept {
    int i = 0;
    if (n >= 4 && HasAVX()) {
        i = n / 4 * 4;
        RunAVX(phases, sines, cosines, i);
    }
    for (; i + 2 <= n; i += 2) {
        __m128d sine;
        __m128d cosine;
        SineCosine(_mm_loadu_pd(phases + i), sine, cosine);
        _mm_storeu_pd(sines + i, sine);
        _mm_storeu_pd(cosines + i, cosine);
    }
    if (i < n) {
        __m128d sine;
        __m128d cosine;
        SineCosine(_mm_set1_pd(phases[i]), sine, cosine);
        _mm_store_sd(sines + i, sine);
        _mm_store_sd(cosines + i, cosine);
    }
}
