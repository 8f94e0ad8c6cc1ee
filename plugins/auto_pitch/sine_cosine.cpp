// The two-lane sine and cosine: a reduction by quarter turns and Taylor polynomials on
// -pi / 4 .. pi / 4.
#include "plugins/auto_pitch/sine_cosine.h"

#include <cmath>
#include <emmintrin.h>

namespace {
// pi / 2 in three parts: the first two carry 33 bits each, so k times them is exact for the
// quarter-turn counts k below 2^20, and the reduction x - k pi / 2 loses nothing.
constexpr double HalfPiHigh = 1.5707963267341256;
constexpr double HalfPiMiddle = 6.077100506303966e-11;
constexpr double HalfPiLow = 2.0222662487959506e-21;
constexpr double TwoOverPi = 0.6366197723675814;

// Taylor coefficients of sin r = r + r^3 (S1 + r^2 (S2 + ...)) and cos r = 1 - r^2 / 2 + r^4 (C1
// + r^2 (C2 + ...)); the first term left out stays below 1e-19 for |r| <= pi / 4.
constexpr double SineCoefficients[] = {
    -1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,          1.0 / 362880.0,
    -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0, 1.0 / 355687428096000.0,
};
constexpr double CosineCoefficients[] = {
    1.0 / 24.0,        -1.0 / 720.0,         1.0 / 40320.0,          -1.0 / 3628800.0,
    1.0 / 479001600.0, -1.0 / 87178291200.0, 1.0 / 20922789888000.0, -1.0 / 6402373705728000.0,
};

template <int Count>
__m128d Horner(const double (&coefficients)[Count], __m128d x) noexcept {
    __m128d sum = _mm_set1_pd(coefficients[Count - 1]);
    for (int i = Count - 2; i >= 0; --i) {
        sum = _mm_add_pd(_mm_mul_pd(sum, x), _mm_set1_pd(coefficients[i]));
    }
    return sum;
}

__m128d Select(__m128d mask, __m128d whenSet, __m128d otherwise) noexcept {
    return _mm_or_pd(_mm_and_pd(mask, whenSet), _mm_andnot_pd(mask, otherwise));
}

// Both values of two lanes of x.
void SineCosine(__m128d x, __m128d& sine, __m128d& cosine) noexcept {
    // k = round(x 2 / pi), by adding and taking away 1.5 * 2^52 (round to nearest, even).
    const __m128d shifter = _mm_set1_pd(6755399441055744.0);
    const __m128d shifted = _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(TwoOverPi)), shifter);
    const __m128d k = _mm_sub_pd(shifted, shifter);
    // The low 32 bits of the shifted value are k as an integer: its quadrant is k mod 4.
    const __m128i quadrant = _mm_shuffle_epi32(_mm_castpd_si128(shifted), _MM_SHUFFLE(2, 2, 0, 0));

    __m128d r = _mm_sub_pd(x, _mm_mul_pd(k, _mm_set1_pd(HalfPiHigh)));
    r = _mm_sub_pd(r, _mm_mul_pd(k, _mm_set1_pd(HalfPiMiddle)));
    r = _mm_sub_pd(r, _mm_mul_pd(k, _mm_set1_pd(HalfPiLow)));
    const __m128d r2 = _mm_mul_pd(r, r);
    const __m128d s = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(r, r2), Horner(SineCoefficients, r2)));
    const __m128d c = _mm_add_pd(_mm_sub_pd(_mm_set1_pd(1.0), _mm_mul_pd(_mm_set1_pd(0.5), r2)),
                                 _mm_mul_pd(_mm_mul_pd(r2, r2), Horner(CosineCoefficients, r2)));

    // Quadrant 1 and 3 swap the two; sin changes sign in quadrants 2 and 3, cos in 1 and 2.
    const __m128i one = _mm_set1_epi32(1);
    const __m128i two = _mm_set1_epi32(2);
    const __m128d swap = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(quadrant, one), one));
    const __m128d sineNegative =
        _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(quadrant, two), two));
    const __m128i cosineQuadrant = _mm_add_epi32(quadrant, one);
    const __m128d cosineNegative =
        _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(cosineQuadrant, two), two));
    const __m128d signBit = _mm_set1_pd(-0.0);
    sine = _mm_xor_pd(Select(swap, c, s), _mm_and_pd(sineNegative, signBit));
    cosine = _mm_xor_pd(Select(swap, s, c), _mm_and_pd(cosineNegative, signBit));
}
} // namespace

void TwSinesAndCosines(const double* phases, double* sines, double* cosines, int n) noexcept {
    int i = 0;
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
