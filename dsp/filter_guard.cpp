// The guard that keeps NaN and infinity out of filter outputs.
#include "dsp/filter_guard.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A float is NaN or infinite exactly when all its exponent bits are set.
constexpr std::uint32_t kFloatExponentMask = 0x7f800000u;

bool IsNonFinite(float value) noexcept {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & kFloatExponentMask) == kFloatExponentMask;
}

// Zeroes the non-finite samples; only reached once a scan found one.
bool ZeroNonFinite(float* samples, int n) noexcept {
    bool found = false;
    for (int i = 0; i < n; ++i) {
        if (IsNonFinite(samples[i])) {
            samples[i] = 0.0f;
            found = true;
        }
    }
    return found;
}

} // namespace

bool TwScrubNonFinitePortable(float* samples, int n) noexcept {
    // Scan first without branching so the common, all-finite block stays cheap.
    std::uint32_t any = 0;
    for (int i = 0; i < n; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &samples[i], sizeof bits);
        any |= static_cast<std::uint32_t>((bits & kFloatExponentMask) == kFloatExponentMask);
    }
    return any != 0 && ZeroNonFinite(samples, n);
}

bool TwScrubNonFinite(float* samples, int n) noexcept {
#if defined(__SSE2__)
    if (n <= 0) {
        return false;
    }
    const __m128i mask = _mm_set1_epi32(static_cast<int>(kFloatExponentMask));
    __m128i any = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        any = _mm_or_si128(any, _mm_cmpeq_epi32(_mm_and_si128(bits, mask), mask));
    }
    bool found = _mm_movemask_epi8(any) != 0;
    for (; i < n; ++i) {
        found = found || IsNonFinite(samples[i]);
    }
    return found && ZeroNonFinite(samples, n);
#else
    return TwScrubNonFinitePortable(samples, n);
#endif
}

bool TwScrubNonFinite(double* samples, int n) noexcept {
    bool found = false;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(samples[i])) {
            samples[i] = 0.0;
            found = true;
        }
    }
    return found;
}
