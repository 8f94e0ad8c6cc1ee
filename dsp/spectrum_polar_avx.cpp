// The AVX polar kernels: the octant-reduced arctangent, magnitudes and unit directions of the
// SSE2 kernels, eight lanes a register. This file is compiled for AVX and is only called where
// the processor reports it.
#include "dsp/detail/spectrum_polar_avx.h"

#include <immintrin.h>
#include <limits>
#include <numbers>

namespace {

constexpr float HalfPi = std::numbers::pi_v<float> / 2;
constexpr float QuarterPi = std::numbers::pi_v<float> / 4;
constexpr float Pi = std::numbers::pi_v<float>;
// tan(pi / 8) and the octant polynomial, as in the SSE2 kernel.
constexpr float TanEighthPi = 0.41421356f;
constexpr float AtanC1 = -3.33329491539e-1f;
constexpr float AtanC2 = 1.99777106478e-1f;
constexpr float AtanC3 = -1.38776856032e-1f;
constexpr float AtanC4 = 8.05374449538e-2f;

__m256 Select(__m256 mask, __m256 whenSet, __m256 otherwise) {
    return _mm256_or_ps(_mm256_and_ps(mask, whenSet), _mm256_andnot_ps(mask, otherwise));
}

// The SSE2 comparisons (ordered, signalling): false for NaN.
__m256 Greater(__m256 a, __m256 b) {
    return _mm256_cmp_ps(a, b, _CMP_GT_OS);
}

// atan2(y, x) of eight lanes, step for step the SSE2 kernel's.
__m256 Atan2(__m256 y, __m256 x) {
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256 ax = _mm256_andnot_ps(signBit, x);
    const __m256 ay = _mm256_andnot_ps(signBit, y);
    const __m256 largest = _mm256_max_ps(ax, ay);
    const __m256 smallest = _mm256_min_ps(ax, ay);
    const __m256 reduce = Greater(smallest, _mm256_mul_ps(_mm256_set1_ps(TanEighthPi), largest));
    const __m256 numerator = Select(reduce, _mm256_sub_ps(smallest, largest), smallest);
    const __m256 denominator = Select(reduce, _mm256_add_ps(smallest, largest), largest);
    const __m256 nonZero = Greater(largest, _mm256_setzero_ps());
    const __m256 t = _mm256_and_ps(nonZero, _mm256_div_ps(numerator, denominator));
    const __m256 z = _mm256_mul_ps(t, t);
    __m256 p = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(AtanC4), z), _mm256_set1_ps(AtanC3));
    p = _mm256_add_ps(_mm256_mul_ps(p, z), _mm256_set1_ps(AtanC2));
    p = _mm256_add_ps(_mm256_mul_ps(p, z), _mm256_set1_ps(AtanC1));
    p = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(p, z), t), t);
    __m256 r = _mm256_add_ps(p, _mm256_and_ps(reduce, _mm256_set1_ps(QuarterPi)));
    r = Select(Greater(ay, ax), _mm256_sub_ps(_mm256_set1_ps(HalfPi), r), r);
    r = Select(Greater(_mm256_setzero_ps(), x), _mm256_sub_ps(_mm256_set1_ps(Pi), r), r);
    r = _mm256_or_ps(r, _mm256_and_ps(signBit, y));
    const __m256 zero = _mm256_setzero_ps();
    return _mm256_add_ps(r, _mm256_add_ps(_mm256_mul_ps(x, zero), _mm256_mul_ps(y, zero)));
}

// The real and imaginary parts of the eight pairs at pairs[0 .. 15], in order: pairs 0, 1, 4, 5
// and 2, 3, 6, 7 are loaded side by side, so the shuffle within each half puts them in place.
void Deinterleave(const float* pairs, __m256& re, __m256& im) {
    const __m256 first = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(pairs)),
                                              _mm_loadu_ps(pairs + 8), 1);
    const __m256 second = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(pairs + 4)),
                                               _mm_loadu_ps(pairs + 12), 1);
    re = _mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
}

} // namespace

namespace TwSpectrumPolarDetail {

int PhasesAVX(const float* pairs, float* phases, int n) noexcept {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256 re;
        __m256 im;
        Deinterleave(pairs + 2 * k, re, im);
        _mm256_storeu_ps(phases + k, Atan2(im, re));
    }
    return k;
}

int MagnitudesAVX(const float* pairs, float* magnitudes, int n) noexcept {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256 re;
        __m256 im;
        Deinterleave(pairs + 2 * k, re, im);
        const __m256 power = _mm256_add_ps(_mm256_mul_ps(re, re), _mm256_mul_ps(im, im));
        _mm256_storeu_ps(magnitudes + k, _mm256_sqrt_ps(power));
    }
    return k;
}

int DirectionsAVX(const float* pairs, const float* magnitudes, float* unitReal,
                  float* unitImaginary, int n) noexcept {
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 largest = _mm256_set1_ps(std::numeric_limits<float>::max());
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256 re;
        __m256 im;
        Deinterleave(pairs + 2 * k, re, im);
        const __m256 m = _mm256_loadu_ps(magnitudes + k);
        // Positive and finite (false for NaN as well).
        const __m256 usable =
            _mm256_and_ps(Greater(m, _mm256_setzero_ps()), _mm256_cmp_ps(m, largest, _CMP_LE_OS));
        const __m256 inverse = _mm256_div_ps(one, Select(usable, m, one));
        _mm256_storeu_ps(unitReal + k, Select(usable, _mm256_mul_ps(re, inverse), one));
        _mm256_storeu_ps(unitImaginary + k, _mm256_and_ps(usable, _mm256_mul_ps(im, inverse)));
    }
    return k;
}

} // namespace TwSpectrumPolarDetail
