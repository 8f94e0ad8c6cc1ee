// The SSE2 per-bin passes of the peak shifter, two bins a register.
#include "plugins/auto_pitch/detail/shift_pass_kernels.h"

#include <emmintrin.h>

namespace {
// values[0] and values[1] in double lanes (the 64-bit load reads through the vector type).
__m128d LoadTwo(const float* values) noexcept {
    return _mm_cvtps_pd(
        _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values))));
}

__m128d Select(__m128d mask, __m128d whenSet, __m128d otherwise) noexcept {
    return _mm_or_pd(_mm_and_pd(mask, whenSet), _mm_andnot_pd(mask, otherwise));
}
} // namespace

namespace TwShiftPassDetail {

int MovedValuesSSE2(const MovedValueInputs& in, int from, int to, double* values) noexcept {
    const __m128d wet = _mm_set1_pd(in.wet);
    const __m128d keep = _mm_set1_pd(in.keepFormants);
    const __m128d rest = _mm_set1_pd(1.0 - in.keepFormants);
    const __m128d formantRatio = _mm_set1_pd(in.formantRatio);
    const __m128d topBin = _mm_set1_pd(in.half - 1);
    const __m128d maxGain = _mm_set1_pd(in.maxGain);
    int j = from;
    for (; j + 2 <= to; j += 2) {
        __m128d value = _mm_mul_pd(wet, LoadTwo(in.magnitudes + j));
        if (in.formants) {
            const __m128d destinations = _mm_cvtepi32_pd(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in.destinations + j)));
            const __m128d source =
                _mm_add_pd(_mm_mul_pd(keep, destinations), _mm_mul_pd(rest, _mm_set_pd(j + 1, j)));
            // Held within 0 .. M - 1 before the truncation: the same bins as truncating first
            // and holding the integers.
            const __m128i u = _mm_cvttpd_epi32(
                _mm_min_pd(_mm_max_pd(_mm_mul_pd(formantRatio, source), _mm_setzero_pd()), topBin));
            const __m128d moved = _mm_set_pd(in.envelope[_mm_cvtsi128_si32(_mm_srli_si128(u, 4))],
                                             in.envelope[_mm_cvtsi128_si32(u)]);
            value =
                _mm_mul_pd(value, _mm_min_pd(_mm_div_pd(moved, LoadTwo(in.envelope + j)), maxGain));
        }
        _mm_storeu_pd(values + j, value);
    }
    return j;
}

int AddSynthesisSSE2(const Synthesis& synthesis, int from, int to, double* accumulators,
                     float* spectrum) noexcept {
    int d = from;
    for (; d + 2 <= to; d += 2) {
        const __m128d m = _mm_loadu_pd(synthesis.magnitudes + d);
        const __m128d written = _mm_cmpgt_pd(m, _mm_setzero_pd());
        _mm_storeu_pd(accumulators + d, Select(written, _mm_loadu_pd(synthesis.phases + d),
                                               _mm_loadu_pd(accumulators + d)));
        const __m128 re = _mm_cvtpd_ps(_mm_mul_pd(m, LoadTwo(synthesis.cosines + d)));
        const __m128 im = _mm_cvtpd_ps(_mm_mul_pd(m, LoadTwo(synthesis.sines + d)));
        // (re, im) of both bins as the spectrum holds them; a written bin's lanes pair up with
        // the halves of its double lane mask.
        const __m128 added = _mm_unpacklo_ps(re, im);
        const __m128 mask = _mm_castpd_ps(written);
        float* at = spectrum + 2 * d;
        const __m128 current = _mm_loadu_ps(at);
        _mm_storeu_ps(at, _mm_or_ps(_mm_and_ps(mask, _mm_add_ps(current, added)),
                                    _mm_andnot_ps(mask, current)));
    }
    return d;
}

} // namespace TwShiftPassDetail
