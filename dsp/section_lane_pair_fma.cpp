// The AVX2/FMA kernel of two lane pairs in one 256-bit register: each multiply fused with its
// add, as the two-lane FMA kernel. This file is compiled for AVX2 and FMA and is only called
// where the processor reports both.
#include "dsp/section_lane_pair.h"

#include "dsp/detail/section_lane_pair_kernel.h"

#include <immintrin.h>

namespace TwSectionCascadeDetail {
namespace {

struct FMAPairArithmetic {
    using Vector = __m256d;
    static Vector Load(const double* first, const double* second) noexcept {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(first)), _mm_load_pd(second),
                                    1);
    }
    static void Store(Vector value, double* first, double* second) noexcept {
        _mm_store_pd(first, _mm256_castpd256_pd128(value));
        _mm_store_pd(second, _mm256_extractf128_pd(value, 1));
    }
    static Vector LoadFrame(const double* frame) noexcept { return _mm256_loadu_pd(frame); }
    static void StoreFrame(double* frame, Vector value) noexcept { _mm256_storeu_pd(frame, value); }
    static Vector Set(double value) noexcept { return _mm256_set1_pd(value); }
    static Vector Zero() noexcept { return _mm256_setzero_pd(); }
    static Vector Add(Vector a, Vector b) noexcept { return _mm256_add_pd(a, b); }
    static Vector Mul(Vector a, Vector b) noexcept { return _mm256_mul_pd(a, b); }
    static Vector MulAdd(Vector a, Vector b, Vector c) noexcept { return _mm256_fmadd_pd(a, b, c); }
    static Vector MulSub(Vector a, Vector b, Vector c) noexcept {
        return _mm256_fnmadd_pd(a, b, c);
    }
};

} // namespace

void RunPairLanePairsFMA(LanePairSection* first, LanePairSection* second, int count, double* frames,
                         int n, double offset) noexcept {
    RunPairLanePairs<FMAPairArithmetic>(first, second, count, frames, n, offset);
}

} // namespace TwSectionCascadeDetail
