// The AVX per-bin passes of the peak shifter: the SSE2 kernels' arithmetic, four bins a
// register. This file is compiled for AVX and is only called where the processor reports it.
#include "plugins/auto_pitch/detail/shift_pass_kernels.h"

#include <immintrin.h>

namespace TwShiftPassDetail {

// Computes two steps of the pitch shift four bins at a time: the wet, optionally formant-scaled
// value each bin carries to its destination, and the adding of the synthesised bins to the
// spectrum. Both functions handle whole groups of four from the first bin and return the first bin
// they did not reach, so up to three bins are left to the caller. With from = 1 and to = 12 they
// handle 1 .. 8 and return 9.
int MovedValuesAVX(const MovedValueInputs& in, int from, int to, double* values) noexcept {
    const __m256d wet = _mm256_set1_pd(in.wet);
    const __m256d keep = _mm256_set1_pd(in.keepFormants);
    const __m256d rest = _mm256_set1_pd(1.0 - in.keepFormants);
    const __m256d formantRatio = _mm256_set1_pd(in.formantRatio);
    const __m256d topBin = _mm256_set1_pd(in.half - 1);
    const __m256d maxGain = _mm256_set1_pd(in.maxGain);
    // The set intrinsic lists the highest lane first, so lane 0 gets step 0 and lines up with bin
    // j.
    const __m256d steps = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
    int j = from;
    for (; j + 4 <= to; j += 4) {
        __m256d value = _mm256_mul_pd(wet, _mm256_cvtps_pd(_mm_loadu_ps(in.magnitudes + j)));
        if (in.formants) {
            const __m256d destinations = _mm256_cvtepi32_pd(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.destinations + j)));
            const __m256d bins = _mm256_add_pd(_mm256_set1_pd(j), steps);
            const __m256d source =
                _mm256_add_pd(_mm256_mul_pd(keep, destinations), _mm256_mul_pd(rest, bins));
            // Clamping in double bounds the envelope index before the conversion: with M = 2048, a
            // product of 3000 becomes 2047. A NaN product becomes 0, because max returns its
            // second operand.
            const __m128i u = _mm256_cvttpd_epi32(_mm256_min_pd(
                _mm256_max_pd(_mm256_mul_pd(formantRatio, source), _mm256_setzero_pd()), topBin));
            const __m256d moved = _mm256_cvtps_pd(_mm_set_ps(
                in.envelope[_mm_extract_epi32(u, 3)], in.envelope[_mm_extract_epi32(u, 2)],
                in.envelope[_mm_extract_epi32(u, 1)], in.envelope[_mm_cvtsi128_si32(u)]));
            const __m256d own = _mm256_cvtps_pd(_mm_loadu_ps(in.envelope + j));
            // The operand order matters: for 0 / 0 min returns its second operand, so a bin with
            // an empty envelope gets maxGain instead of NaN.
            value = _mm256_mul_pd(value, _mm256_min_pd(_mm256_div_pd(moved, own), maxGain));
        }
        _mm256_storeu_pd(values + j, value);
    }
    return j;
}

int AddSynthesisAVX(const Synthesis& synthesis, int from, int to, double* accumulators,
                    float* spectrum) noexcept {
    int d = from;
    for (; d + 4 <= to; d += 4) {
        const __m256d m = _mm256_loadu_pd(synthesis.magnitudes + d);
        // The ordered compare is false for 0 and for NaN, so such bins keep both their accumulator
        // and their spectrum value.
        const __m256d written = _mm256_cmp_pd(m, _mm256_setzero_pd(), _CMP_GT_OQ);
        _mm256_storeu_pd(accumulators + d,
                         _mm256_blendv_pd(_mm256_loadu_pd(accumulators + d),
                                          _mm256_loadu_pd(synthesis.phases + d), written));
        const __m128 re =
            _mm256_cvtpd_ps(_mm256_mul_pd(m, _mm256_cvtps_pd(_mm_loadu_ps(synthesis.cosines + d))));
        const __m128 im =
            _mm256_cvtpd_ps(_mm256_mul_pd(m, _mm256_cvtps_pd(_mm_loadu_ps(synthesis.sines + d))));
        // (re, im) of the four bins as the spectrum holds them; a written bin's two floats pair
        // up with the halves of its double lane mask.
        const __m256 added = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_unpacklo_ps(re, im)),
                                                  _mm_unpackhi_ps(re, im), 1);
        // Bin d starts at float 2 d: for d = 3 the register covers floats 6 .. 13, bins 3 .. 6.
        float* at = spectrum + 2 * d;
        const __m256 current = _mm256_loadu_ps(at);
        _mm256_storeu_ps(at, _mm256_blendv_ps(current, _mm256_add_ps(current, added),
                                              _mm256_castpd_ps(written)));
    }
    return d;
}

} // namespace TwShiftPassDetail
