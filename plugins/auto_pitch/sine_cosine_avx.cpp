// The AVX sine and cosine kernel: the SSE2 kernel's arithmetic, four lanes a register. This file
// is compiled for AVX and is only called where the processor reports it.
#include "plugins/auto_pitch/detail/sine_cosine_kernels.h"

#include <immintrin.h>

namespace {
using namespace TwSineCosineDetail;

// Computes sines and cosines of four phases at a time without branching per lane. Each phase is
// split into a whole number of quarter turns and a small remainder, both polynomials are evaluated
// on the remainder, and the quadrant then picks which result is the sine and which the cosine,
// with their signs. RunAVX feeds whole groups of four through this and keeps no state between
// them.
__m256d Horner(const double (&coefficients)[TermCount], __m256d x) noexcept {
    __m256d sum = _mm256_set1_pd(coefficients[TermCount - 1]);
    for (int i = TermCount - 2; i >= 0; --i) {
        sum = _mm256_add_pd(_mm256_mul_pd(sum, x), _mm256_set1_pd(coefficients[i]));
    }
    return sum;
}

__m256d Equal(__m256d x, double value) noexcept {
    return _mm256_cmp_pd(x, _mm256_set1_pd(value), _CMP_EQ_OQ);
}

void SineCosine(__m256d x, __m256d& sine, __m256d& cosine) noexcept {
    const __m256d shifter = _mm256_set1_pd(RoundingShifter);
    // Adding and subtracting the shifter rounds to a whole number; simplifying the pair away would
    // leave k unrounded.
    const __m256d k =
        _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(x, _mm256_set1_pd(TwoOverPi)), shifter), shifter);
    const __m256d quarters = _mm256_mul_pd(k, _mm256_set1_pd(0.25));
    // For k = -1 this rounds -0.625 to -1, so the quadrant is -1 + 4 = 3: negative phases also
    // land in 0 .. 3.
    const __m256d whole = _mm256_sub_pd(
        _mm256_add_pd(_mm256_sub_pd(quarters, _mm256_set1_pd(0.375)), shifter), shifter);
    const __m256d quadrant = _mm256_sub_pd(k, _mm256_mul_pd(whole, _mm256_set1_pd(4.0)));

    // Pi / 2 is taken away in three parts, largest first, to keep the digits that one rounded
    // product would lose.
    __m256d r = _mm256_sub_pd(x, _mm256_mul_pd(k, _mm256_set1_pd(HalfPiHigh)));
    r = _mm256_sub_pd(r, _mm256_mul_pd(k, _mm256_set1_pd(HalfPiMiddle)));
    r = _mm256_sub_pd(r, _mm256_mul_pd(k, _mm256_set1_pd(HalfPiLow)));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d s =
        _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, r2), Horner(SineCoefficients, r2)));
    const __m256d c =
        _mm256_add_pd(_mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(_mm256_set1_pd(0.5), r2)),
                      _mm256_mul_pd(_mm256_mul_pd(r2, r2), Horner(CosineCoefficients, r2)));

    const __m256d one = Equal(quadrant, 1.0);
    const __m256d two = Equal(quadrant, 2.0);
    const __m256d three = Equal(quadrant, 3.0);
    const __m256d swap = _mm256_or_pd(one, three);
    const __m256d signBit = _mm256_set1_pd(-0.0);
    // For x = 3, k = 2 and r = 3 - pi: quadrant 2 swaps nothing and flips both signs, giving 0.141
    // and -0.990.
    sine = _mm256_xor_pd(_mm256_blendv_pd(s, c, swap),
                         _mm256_and_pd(_mm256_or_pd(two, three), signBit));
    cosine =
        _mm256_xor_pd(_mm256_blendv_pd(c, s, swap), _mm256_and_pd(_mm256_or_pd(one, two), signBit));
}
} // namespace

namespace TwSineCosineDetail {

// Up to three values past the last whole group are not written; TwSinesAndCosines passes a
// multiple of 4 and finishes the rest itself.
void RunAVX(const double* phases, double* sines, double* cosines, int n) noexcept {
    for (int i = 0; i + 4 <= n; i += 4) {
        __m256d sine;
        __m256d cosine;
        SineCosine(_mm256_loadu_pd(phases + i), sine, cosine);
        _mm256_storeu_pd(sines + i, sine);
        _mm256_storeu_pd(cosines + i, cosine);
    }
}

} // namespace TwSineCosineDetail
