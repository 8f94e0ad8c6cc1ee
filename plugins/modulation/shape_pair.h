// The LFO shape read at two phases at once, in the two lanes of an SSE2 register.
#pragma once

#include "envelopes/signal_generator.h"

#include <emmintrin.h>

// Phases below this magnitude give table positions below 2^31, whose truncation to 32 bits
// equals the reader's 64-bit one.
constexpr double TwShapeLanePhaseLimit = 2147483648.0 / TwSignalGenerator::TableSize;

// The shape at the two lanes' phases, as Reader::GetValue gives it, widened to double. Without
// `checked` the caller has made sure that the phases lie within TwShapeLanePhaseLimit.
[[gnu::always_inline]] inline __m128d TwShapePair(const TwSignalGenerator::Reader& shape,
                                                  __m128d phase, bool checked) noexcept {
    const __m128d scaled = _mm_mul_pd(phase, _mm_set1_pd(TwSignalGenerator::TableSize));
    // NaN fails the test too.
    if (checked && _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), scaled),
                                                _mm_set1_pd(2147483648.0))) != 3) {
        alignas(16) double lanes[2];
        _mm_store_pd(lanes, phase);
        return _mm_set_pd(shape.GetValue(lanes[1]), shape.GetValue(lanes[0]));
    }
    const __m128i whole = _mm_cvttpd_epi32(scaled);
    const __m128 f = _mm_cvtpd_ps(_mm_sub_pd(scaled, _mm_cvtepi32_pd(whole)));
    const __m128i point = _mm_and_si128(whole, _mm_set1_epi32(TwSignalGenerator::TableSize - 1));
    const float* table = shape.GetTable();
    const float* a = table + _mm_cvtsi128_si32(point);
    const float* b = table + _mm_cvtsi128_si32(_mm_shuffle_epi32(point, 1));
    const __m128 left = _mm_unpacklo_ps(_mm_load_ss(a), _mm_load_ss(b));
    const __m128 right = _mm_unpacklo_ps(_mm_load_ss(a + 1), _mm_load_ss(b + 1));
    const __m128 value =
        _mm_add_ps(_mm_mul_ps(left, _mm_sub_ps(_mm_set1_ps(1.0f), f)), _mm_mul_ps(right, f));
    return _mm_cvtps_pd(value);
}
