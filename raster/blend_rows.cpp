// The Alphablend row kernel: the step's integer arithmetic in 16-bit lanes, two pixels a register.
#include "raster/blend_rows.h"

#include "raster/color_steps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void TwAlphablendRow(TwColor* target, const TwColor* source, std::int32_t count,
                     std::uint8_t constantAlpha) noexcept {
    std::int32_t i = 0;
#if defined(__SSE2__)
    // Every intermediate fits 16 bits unsigned: k (a + 1) <= 255 x 256, s w + d (255 - w) <=
    // 255 x 255.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i constant = _mm_set1_epi16(constantAlpha);
    // Lanes 3 and 7 hold the two pixels' alpha, which keeps the target's value.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const auto blendTwo = [&](__m128i s, __m128i d) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i w = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(alpha, one), constant), 8);
        const __m128i mixed = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(s, w), _mm_mullo_epi16(d, _mm_sub_epi16(full, w))), 8);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, mixed), _mm_and_si128(alphaLanes, d));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        const __m128i low = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_packus_epi16(low, high));
    }
#endif
    const TwColorOpSourceStep<TwColorOp::Alphablend> step{constantAlpha};
    for (; i < count; ++i) {
        step(target[i], source[i]);
    }
}
