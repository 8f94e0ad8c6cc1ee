// The SSE2 polar kernels: an octant-reduced arctangent, magnitudes and unit directions; and the
// choice of the AVX kernels, which take the groups of eight.
#include "dsp/spectrum_polar.h"

#include "dsp/detail/spectrum_polar_avx.h"

#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <numbers>

namespace {

constexpr float HalfPi = std::numbers::pi_v<float> / 2;
constexpr float QuarterPi = std::numbers::pi_v<float> / 4;
constexpr float Pi = std::numbers::pi_v<float>;
// tan(pi / 8): above it the ratio t is moved by pi / 4 to (t - 1) / (t + 1).
constexpr float TanEighthPi = 0.41421356f;
// atan(t) = t + t z (c1 + z (c2 + z (c3 + z c4))), z = t^2, for |t| <= tan(pi / 8).
constexpr float AtanC1 = -3.33329491539e-1f;
constexpr float AtanC2 = 1.99777106478e-1f;
constexpr float AtanC3 = -1.38776856032e-1f;
constexpr float AtanC4 = 8.05374449538e-2f;

__m128 Select(__m128 mask, __m128 whenSet, __m128 otherwise) {
    return _mm_or_ps(_mm_and_ps(mask, whenSet), _mm_andnot_ps(mask, otherwise));
}

// atan2(y, x) of four lanes.
__m128 Atan2(__m128 y, __m128 x) {
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 ax = _mm_andnot_ps(signBit, x);
    const __m128 ay = _mm_andnot_ps(signBit, y);
    const __m128 largest = _mm_max_ps(ax, ay);
    const __m128 smallest = _mm_min_ps(ax, ay);
    // Ratio t = smallest / largest within 0 .. 1, or above tan(pi / 8) (tested without a
    // division) directly (t - 1) / (t + 1) = (smallest - largest) / (smallest + largest): one
    // division either way. (0, 0) reads as 0.
    const __m128 reduce = _mm_cmpgt_ps(smallest, _mm_mul_ps(_mm_set1_ps(TanEighthPi), largest));
    const __m128 numerator = Select(reduce, _mm_sub_ps(smallest, largest), smallest);
    const __m128 denominator = Select(reduce, _mm_add_ps(smallest, largest), largest);
    const __m128 nonZero = _mm_cmpgt_ps(largest, _mm_setzero_ps());
    const __m128 t = _mm_and_ps(nonZero, _mm_div_ps(numerator, denominator));
    const __m128 z = _mm_mul_ps(t, t);
    __m128 p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(AtanC4), z), _mm_set1_ps(AtanC3));
    p = _mm_add_ps(_mm_mul_ps(p, z), _mm_set1_ps(AtanC2));
    p = _mm_add_ps(_mm_mul_ps(p, z), _mm_set1_ps(AtanC1));
    p = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p, z), t), t);
    __m128 r = _mm_add_ps(p, _mm_and_ps(reduce, _mm_set1_ps(QuarterPi)));
    // Back to the quadrant: the ratio was the smaller over the larger, then x < 0 mirrors.
    r = Select(_mm_cmpgt_ps(ay, ax), _mm_sub_ps(_mm_set1_ps(HalfPi), r), r);
    r = Select(_mm_cmplt_ps(x, _mm_setzero_ps()), _mm_sub_ps(_mm_set1_ps(Pi), r), r);
    r = _mm_or_ps(r, _mm_and_ps(signBit, y));
    // x * 0 and y * 0 are NaN exactly when a value is infinite or NaN.
    const __m128 zero = _mm_setzero_ps();
    return _mm_add_ps(r, _mm_add_ps(_mm_mul_ps(x, zero), _mm_mul_ps(y, zero)));
}

// The real and imaginary parts of the four pairs at pairs[0 .. 7].
void Deinterleave(const float* pairs, __m128& re, __m128& im) {
    const __m128 low = _mm_loadu_ps(pairs);
    const __m128 high = _mm_loadu_ps(pairs + 4);
    re = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
}

void PhasesOfFour(const float* pairs, float* phases) {
    __m128 re;
    __m128 im;
    Deinterleave(pairs, re, im);
    _mm_storeu_ps(phases, Atan2(im, re));
}

bool UseAVX(TwSpectrumPolarKernel kernel) noexcept {
    return kernel == TwSpectrumPolarKernel::AVX && __builtin_cpu_supports("avx");
}

} // namespace

TwSpectrumPolarKernel TwGetSpectrumPolarKernel() noexcept {
    return __builtin_cpu_supports("avx") ? TwSpectrumPolarKernel::AVX : TwSpectrumPolarKernel::SSE2;
}

void SpectrumPhases(const float* pairs, float* phases, int n,
                    TwSpectrumPolarKernel kernel) noexcept {
    int k = UseAVX(kernel) ? TwSpectrumPolarDetail::PhasesAVX(pairs, phases, n) : 0;
    for (; k + 4 <= n; k += 4) {
        PhasesOfFour(pairs + 2 * k, phases + k);
    }
    if (k < n) {
        // The last values through a padded copy, so nothing beyond the arrays is touched.
        float padded[8] = {};
        float result[4];
        for (int i = 0; i < 2 * (n - k); ++i) {
            padded[i] = pairs[2 * k + i];
        }
        PhasesOfFour(padded, result);
        for (int i = 0; i < n - k; ++i) {
            phases[k + i] = result[i];
        }
    }
}

void SpectrumMagnitudes(const float* pairs, float* magnitudes, int n,
                        TwSpectrumPolarKernel kernel) noexcept {
    int k = UseAVX(kernel) ? TwSpectrumPolarDetail::MagnitudesAVX(pairs, magnitudes, n) : 0;
    for (; k + 4 <= n; k += 4) {
        __m128 re;
        __m128 im;
        Deinterleave(pairs + 2 * k, re, im);
        const __m128 power = _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
        _mm_storeu_ps(magnitudes + k, _mm_sqrt_ps(power));
    }
    for (; k < n; ++k) {
        const float re = pairs[2 * k];
        const float im = pairs[2 * k + 1];
        magnitudes[k] = std::sqrt(re * re + im * im);
    }
}

void SpectrumDirections(const float* pairs, const float* magnitudes, float* unitReal,
                        float* unitImaginary, int n, TwSpectrumPolarKernel kernel) noexcept {
    int k = UseAVX(kernel) ? TwSpectrumPolarDetail::DirectionsAVX(pairs, magnitudes, unitReal,
                                                                  unitImaginary, n)
                           : 0;
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
    for (; k + 4 <= n; k += 4) {
        __m128 re;
        __m128 im;
        Deinterleave(pairs + 2 * k, re, im);
        const __m128 m = _mm_loadu_ps(magnitudes + k);
        // Positive and finite (false for NaN as well).
        const __m128 usable =
            _mm_and_ps(_mm_cmpgt_ps(m, _mm_setzero_ps()), _mm_cmple_ps(m, largest));
        const __m128 inverse = _mm_div_ps(one, Select(usable, m, one));
        _mm_storeu_ps(unitReal + k, Select(usable, _mm_mul_ps(re, inverse), one));
        _mm_storeu_ps(unitImaginary + k, _mm_and_ps(usable, _mm_mul_ps(im, inverse)));
    }
    for (; k < n; ++k) {
        const float m = magnitudes[k];
        const bool usable = m > 0.0f && m <= std::numeric_limits<float>::max();
        const float inverse = usable ? 1.0f / m : 1.0f;
        unitReal[k] = usable ? pairs[2 * k] * inverse : 1.0f;
        unitImaginary[k] = usable ? pairs[2 * k + 1] * inverse : 0.0f;
    }
}
