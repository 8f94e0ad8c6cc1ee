// The weighted sum of two float vectors, SSE kernel and portable loop.
#include "foundation/cpu/vector_mix.h"

#include "foundation/cpu/cpu_features.h"

#include <cstdint>
#include <xmmintrin.h>

namespace {

constexpr std::uintptr_t SseAlignment = 16;

bool IsAligned(const void* pointer) noexcept {
    return (reinterpret_cast<std::uintptr_t>(pointer) & (SseAlignment - 1)) == 0;
}

// Sixteen elements from out onward, out 16-byte aligned; the sources aligned or not.
template <bool SourcesAligned>
inline void MixBlock16(float* out, const float* a, const float* b, __m128 ka, __m128 kb) noexcept {
    for (int lane = 0; lane < 16; lane += 4) {
        __m128 va = SourcesAligned ? _mm_load_ps(a + lane) : _mm_loadu_ps(a + lane);
        __m128 vb = SourcesAligned ? _mm_load_ps(b + lane) : _mm_loadu_ps(b + lane);
        _mm_store_ps(out + lane, _mm_add_ps(_mm_mul_ps(va, ka), _mm_mul_ps(vb, kb)));
    }
}

} // namespace

void VectorMixPortable(float* out, const float* a, float gainA, const float* b, float gainB,
                       int count) noexcept {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        float r0 = a[i] * gainA + b[i] * gainB;
        float r1 = a[i + 1] * gainA + b[i + 1] * gainB;
        float r2 = a[i + 2] * gainA + b[i + 2] * gainB;
        float r3 = a[i + 3] * gainA + b[i + 3] * gainB;
        out[i] = r0;
        out[i + 1] = r1;
        out[i + 2] = r2;
        out[i + 3] = r3;
    }
    for (; i < count; ++i) {
        out[i] = a[i] * gainA + b[i] * gainB;
    }
}

void VectorMixSSE(float* out, const float* a, float gainA, const float* b, float gainB,
                  int count) noexcept {
    int i = 0;
    while (i < count && !IsAligned(out + i)) {
        out[i] = a[i] * gainA + b[i] * gainB;
        ++i;
    }
    const __m128 ka = _mm_set1_ps(gainA);
    const __m128 kb = _mm_set1_ps(gainB);
    if (IsAligned(a + i) && IsAligned(b + i)) {
        for (; i + 16 <= count; i += 16) {
            MixBlock16<true>(out + i, a + i, b + i, ka, kb);
        }
    } else {
        for (; i + 16 <= count; i += 16) {
            MixBlock16<false>(out + i, a + i, b + i, ka, kb);
        }
    }
    for (; i < count; ++i) {
        out[i] = a[i] * gainA + b[i] * gainB;
    }
}

void VectorMix(float* out, const float* a, float gainA, const float* b, float gainB,
               int count) noexcept {
    if (TwCPUHasSSE) {
        VectorMixSSE(out, a, gainA, b, gainB, count);
    } else {
        VectorMixPortable(out, a, gainA, b, gainB, count);
    }
}
