// SSE kernels of the vector operations, written with compiler intrinsics (SSE2 baseline).
#include "dsp/vector.h"

#include <cmath>
#include <cstdint>
#include <emmintrin.h>

namespace {

// The alignment _mm_load_ps and _mm_store_ps demand; they fault on any other address. It has to
// stay a power of two, because IsAligned builds its mask by subtracting 1.
constexpr std::uintptr_t SseAlignment = 16;
// Four floats fill one 16-byte register, so advancing by this count keeps an aligned pointer
// aligned.
constexpr int LanesPerRegister = 4;
constexpr int ElementsPerRound = 16;

// Tests the low four address bits: 0x1010 & 15 is 0, so aligned; 0x1008 & 15 is 8, so not.
bool IsAligned(const void* pointer) noexcept {
    return (reinterpret_cast<std::uintptr_t>(pointer) & (SseAlignment - 1)) == 0;
}

// The flag is a template argument, so the choice of load is settled at compile time and costs no
// branch inside the loops. Passing true for an address that is not a multiple of 16 faults.
template <bool Aligned>
inline __m128 Load(const float* pointer) noexcept {
    if constexpr (Aligned) {
        return _mm_load_ps(pointer);
    } else {
        return _mm_loadu_ps(pointer);
    }
}

// Needed for a second output such as dstR, whose alignment the head loop does not establish. The
// first output is stored with _mm_store_ps directly.
template <bool Aligned>
inline void Store(float* pointer, __m128 value) noexcept {
    if constexpr (Aligned) {
        _mm_store_ps(pointer, value);
    } else {
        _mm_storeu_ps(pointer, value);
    }
}

// All bits but the sign, so an AND gives the magnitude: -3 becomes 3 and -0 becomes +0, while a
// NaN stays a NaN.
inline __m128 AbsMask() noexcept {
    return _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
}

// Rounds of 16 elements as four 4-lane steps, then blocks of 4; returns the first index left.
template <bool Aligned, typename Kernel>
inline int RunBody(int i, int n, Kernel& kernel) noexcept {
    // With i = 1 and n = 23, one round takes i to 17, one block of 4 takes it to 21, and 21 is
    // returned for the caller to finish elements 21 and 22 singly.
    for (; i + ElementsPerRound <= n; i += ElementsPerRound) {
        kernel.template Four<Aligned>(i);
        kernel.template Four<Aligned>(i + 4);
        kernel.template Four<Aligned>(i + 8);
        kernel.template Four<Aligned>(i + 12);
    }
    for (; i + LanesPerRegister <= n; i += LanesPerRegister) {
        kernel.template Four<Aligned>(i);
    }
    return i;
}

// Element-wise kernel: head until dst is aligned, the body with aligned loads of the other
// operands when they are aligned at that point, then single elements. The stores to dst are
// aligned; the kernel's Four<Aligned> applies the flag to every other operand.
template <typename Kernel>
inline void RunElementwise(float* dst, int n, Kernel& kernel) noexcept {
    int i = 0;
    // For a float address ending in 4, three single elements (4, 8, 12) reach the next 16-byte
    // boundary. An address that is not a multiple of 4 never gets there, so the loop then handles
    // all n elements itself and the body is skipped.
    while (i < n && !IsAligned(dst + i)) {
        kernel.One(i);
        ++i;
    }
    // One alignment test is enough for the whole body: each step moves every pointer by 16 bytes,
    // which leaves its low four bits unchanged. It is made after the head, since the head shifts
    // the other operands too.
    if (i < n) {
        i = kernel.OthersAligned(i) ? RunBody<true>(i, n, kernel) : RunBody<false>(i, n, kernel);
    }
    for (; i < n; ++i) {
        kernel.One(i);
    }
}

// k serves One and vk serves Four, so both must hold the same value. One and Four have to compute
// the same formula, because the address of the array decides which elements go through which.
struct MultiplyScalarKernel {
    float* values;
    float k;
    __m128 vk;
    void One(int i) noexcept { values[i] = k * values[i]; }
    // The array is its own operand and the head has already aligned it, so there is nothing else
    // to test and Four ignores its flag.
    bool OthersAligned(int) const noexcept { return true; }
    template <bool Aligned>
    void Four(int i) noexcept {
        _mm_store_ps(values + i, _mm_mul_ps(vk, _mm_load_ps(values + i)));
    }
};

// Works in place like MultiplyScalarKernel: the load and the store share the address that the head
// aligned.
struct AddScalarKernel {
    float* values;
    float k;
    __m128 vk;
    void One(int i) noexcept { values[i] = values[i] + k; }
    bool OthersAligned(int) const noexcept { return true; }
    template <bool Aligned>
    void Four(int i) noexcept {
        _mm_store_ps(values + i, _mm_add_ps(_mm_load_ps(values + i), vk));
    }
};

// When dst and src are the same array, src + i is aligned as soon as dst + i is, so the aligned
// body is chosen. Each block is loaded in full before it is stored, which makes the in-place call
// work.
struct ScaleKernel {
    float* dst;
    const float* src;
    float k;
    __m128 vk;
    void One(int i) noexcept { dst[i] = k * src[i]; }
    bool OthersAligned(int i) const noexcept { return IsAligned(src + i); }
    template <bool Aligned>
    void Four(int i) noexcept {
        _mm_store_ps(dst + i, _mm_mul_ps(vk, Load<Aligned>(src + i)));
    }
};

struct MultiplyAddKernel {
    float* dst;
    const float* src;
    float k;
    __m128 vk;
    void One(int i) noexcept { dst[i] = dst[i] + k * src[i]; }
    bool OthersAligned(int i) const noexcept { return IsAligned(src + i); }
    template <bool Aligned>
    void Four(int i) noexcept {
        // The multiply and the add are two separate operations in the same order as in One, so
        // each is rounded on its own. A fused multiply-add here would round once and could break
        // the bit-identical match with the portable loop.
        __m128 product = _mm_mul_ps(vk, Load<Aligned>(src + i));
        _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), product));
    }
};

// dst is both an operand and the output; its load can always be aligned, so the flag concerns src
// alone.
struct AddKernel {
    float* dst;
    const float* src;
    void One(int i) noexcept { dst[i] = dst[i] + src[i]; }
    bool OthersAligned(int i) const noexcept { return IsAligned(src + i); }
    template <bool Aligned>
    void Four(int i) noexcept {
        _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), Load<Aligned>(src + i)));
    }
};

struct SubtractKernel {
    float* dst;
    const float* src;
    void One(int i) noexcept { dst[i] = dst[i] - src[i]; }
    bool OthersAligned(int i) const noexcept { return IsAligned(src + i); }
    template <bool Aligned>
    void Four(int i) noexcept {
        // Subtraction depends on operand order: dst must be the first argument and src the second.
        _mm_store_ps(dst + i, _mm_sub_ps(_mm_load_ps(dst + i), Load<Aligned>(src + i)));
    }
};

struct MultiplyKernel {
    float* dst;
    const float* a;
    const float* b;
    void One(int i) noexcept { dst[i] = a[i] * b[i]; }
    // One flag covers both inputs, so a single misaligned one sends both through unaligned loads.
    // That costs some speed but does not change the results.
    bool OthersAligned(int i) const noexcept { return IsAligned(a + i) && IsAligned(b + i); }
    template <bool Aligned>
    void Four(int i) noexcept {
        _mm_store_ps(dst + i, _mm_mul_ps(Load<Aligned>(a + i), Load<Aligned>(b + i)));
    }
};

// The upper limit is applied last, so if lo exceeds hi every element ends as hi: with lo = 2 and
// hi = 1, a value of 0 is raised to 2 and then cut to 1.
struct ClampKernel {
    float* values;
    float lo;
    float hi;
    __m128 vlo;
    __m128 vhi;
    // The same order as maxps/minps: max(v, lo) is v only when v > lo, so a NaN becomes lo.
    void One(int i) noexcept {
        // With lo = -1 and hi = 1, a value of 3 passes the first line and becomes 1 in the second;
        // a NaN fails the first comparison and becomes -1.
        float limited = values[i] > lo ? values[i] : lo;
        values[i] = limited < hi ? limited : hi;
    }
    bool OthersAligned(int) const noexcept { return true; }
    template <bool Aligned>
    void Four(int i) noexcept {
        // The limits must stay the second operands. maxps returns its second operand for a NaN or
        // for two equal zeros, just as the comparisons in One do; with the operands swapped a NaN
        // would pass through.
        _mm_store_ps(values + i, _mm_min_ps(_mm_max_ps(_mm_load_ps(values + i), vlo), vhi));
    }
};

// Two outputs are written per step, but RunElementwise aligns just the one it is given, dstL. The
// objects are filled by position, so the order of the fields must match the initialisers in
// SseMatrix2x2 and SseMatrix2x2Accumulate.
template <bool Accumulate>
struct Matrix2x2Kernel {
    float* dstL;
    float* dstR;
    const float* a;
    const float* b;
    float k1, k2, k3, k4;
    __m128 v1, v2, v3, v4;
    void One(int i) noexcept {
        // Both results are formed before either is stored. If dstL is a, storing the left value
        // first would feed the new a[i] into the right one.
        float left = k1 * a[i] + k2 * b[i];
        float right = k3 * a[i] + k4 * b[i];
        if constexpr (Accumulate) {
            dstL[i] = dstL[i] + left;
            dstR[i] = dstR[i] + right;
        } else {
            dstL[i] = left;
            dstR[i] = right;
        }
    }
    bool OthersAligned(int i) const noexcept {
        // dstR is tested along with the inputs because Four also stores to it, and loads from it
        // when accumulating, under the same flag.
        return IsAligned(dstR + i) && IsAligned(a + i) && IsAligned(b + i);
    }
    template <bool Aligned>
    void Four(int i) noexcept {
        __m128 va = Load<Aligned>(a + i);
        __m128 vb = Load<Aligned>(b + i);
        __m128 left = _mm_add_ps(_mm_mul_ps(v1, va), _mm_mul_ps(v2, vb));
        __m128 right = _mm_add_ps(_mm_mul_ps(v3, va), _mm_mul_ps(v4, vb));
        if constexpr (Accumulate) {
            // dstL is known to be aligned here, while dstR follows the flag.
            left = _mm_add_ps(_mm_load_ps(dstL + i), left);
            right = _mm_add_ps(Load<Aligned>(dstR + i), right);
        }
        _mm_store_ps(dstL + i, left);
        Store<Aligned>(dstR + i, right);
    }
};

// Lanes (0 + 2, 1 + 3), then the two results.
inline float FoldLanes(__m128 lanes) noexcept {
    // For lanes (1, 2, 3, 4) the upper half is moved down and added, giving 4 and 6 in the two low
    // lanes; the shuffle then brings the 6 to lane 0 and the sum is 10.
    __m128 pairs = _mm_add_ps(lanes, _mm_movehl_ps(lanes, lanes));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}

// The same folding as FoldLanes with maximum for addition. The lanes must hold no NaN, since maxps
// would then return its second operand and could lose the larger value.
inline float FoldMax(__m128 lanes) noexcept {
    __m128 pairs = _mm_max_ps(lanes, _mm_movehl_ps(lanes, lanes));
    return _mm_cvtss_f32(_mm_max_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}

// Sum of products a[i] * b[i] (b null: sum of a[i]); head until a is aligned, four lane
// accumulators per 16-element round, summed before the blocks of 4.
template <bool Product, bool SecondAligned>
inline int SumBody(const float* a, const float* b, int i, int n, __m128& lanes) noexcept {
    // Each accumulator waits just for its own previous addition, so the four chains can overlap in
    // the processor. The price is an order of addition that differs from the index order.
    __m128 acc0 = _mm_setzero_ps();
    __m128 acc1 = _mm_setzero_ps();
    __m128 acc2 = _mm_setzero_ps();
    __m128 acc3 = _mm_setzero_ps();
    // The load from a is always aligned, so i must come from the head loop in SumKernel. Without
    // Product, b is not touched and may be null.
    auto term = [&](int index) noexcept {
        __m128 va = _mm_load_ps(a + index);
        if constexpr (Product) {
            return _mm_mul_ps(va, Load<SecondAligned>(b + index));
        } else {
            return va;
        }
    };
    for (; i + ElementsPerRound <= n; i += ElementsPerRound) {
        acc0 = _mm_add_ps(acc0, term(i));
        acc1 = _mm_add_ps(acc1, term(i + 4));
        acc2 = _mm_add_ps(acc2, term(i + 8));
        acc3 = _mm_add_ps(acc3, term(i + 12));
    }
    // If no full round ran, the accumulators are still zero and the blocks of 4 start from zero.
    lanes = _mm_add_ps(_mm_add_ps(acc0, acc1), _mm_add_ps(acc2, acc3));
    for (; i + LanesPerRegister <= n; i += LanesPerRegister) {
        lanes = _mm_add_ps(lanes, term(i));
    }
    return i;
}

// Adds up in three parts: head, folded lanes, tail. If a starts 4 bytes past a boundary and n =
// 25, the head takes 3 elements, one round 16, one block 4 and the tail the last 2. For n of 0 or
// below each part is empty and the result is 0.
template <bool Product>
inline float SumKernel(const float* a, const float* b, int n) noexcept {
    float head = 0.0f;
    int i = 0;
    while (i < n && !IsAligned(a + i)) {
        head += Product ? a[i] * b[i] : a[i];
        ++i;
    }
    __m128 lanes = _mm_setzero_ps();
    if (i < n) {
        // Testing Product first keeps the null b of a plain sum out of the alignment question and
        // selects the variant that ignores it.
        bool secondAligned = Product && IsAligned(b + i);
        i = secondAligned ? SumBody<Product, true>(a, b, i, n, lanes)
                          : SumBody<Product, false>(a, b, i, n, lanes);
    }
    float total = head + FoldLanes(lanes);
    for (; i < n; ++i) {
        total += Product ? a[i] * b[i] : a[i];
    }
    return total;
}

// Complex product of two interleaved pairs per register: with a = (ar, ai), b = (br, bi):
// (ar * br, ai * br) + (-(ai * bi), ar * bi). Each lane gives exactly the scalar formula.
inline __m128 ComplexProduct(__m128 a, __m128 b) noexcept {
    // _mm_set_epi32 lists the highest lane first, so the sign bits land in lanes 0 and 2, the real
    // parts.
    const __m128 negateReal = _mm_castsi128_ps(
        _mm_set_epi32(0, static_cast<int>(0x80000000u), 0, static_cast<int>(0x80000000u)));
    // The shuffles give (br0, br0, br1, br1), (bi0, bi0, bi1, bi1) and (ai0, ar0, ai1, ar1), where
    // 0 and 1 number the two complex values.
    __m128 bReal = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 0, 0));
    __m128 bImag = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 1, 1));
    __m128 aSwapped = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1));
    // Flipping the sign lets one addition serve both parts. For (1 + 2i)(3 + 4i), a times bReal is
    // (3, 6) and the swapped product (8, 4) becomes (-8, 4), so the sum is (-5, 10).
    __m128 cross = _mm_xor_ps(_mm_mul_ps(aSwapped, bImag), negateReal);
    return _mm_add_ps(_mm_mul_ps(a, bReal), cross);
}

// Unlike RunElementwise this does not seek alignment; all register loads and stores are unaligned.
// n counts complex values, so each index into the arrays is doubled.
template <bool Accumulate>
inline void ComplexKernel(float* dst, const float* a, const float* b, int n) noexcept {
    constexpr int GroupSize = 4; // complex values per round: two registers
    int i = 0;
    // The leftovers come first: for n = 7, values 0 to 2 go singly until 4 remain, and the loop
    // below then needs no tail. For n of 0 or below neither loop runs.
    for (; i < n && (n - i) % GroupSize != 0; ++i) {
        // All four parts are copied before anything is written, because dst may be a or b and
        // storing re would otherwise overwrite a part still needed for im.
        float ar = a[2 * i];
        float ai = a[2 * i + 1];
        float br = b[2 * i];
        float bi = b[2 * i + 1];
        float re = ar * br - ai * bi;
        float im = ai * br + ar * bi;
        if constexpr (Accumulate) {
            dst[2 * i] = dst[2 * i] + re;
            dst[2 * i + 1] = dst[2 * i + 1] + im;
        } else {
            dst[2 * i] = re;
            dst[2 * i + 1] = im;
        }
    }
    for (; i < n; i += GroupSize) {
        const int offset = 2 * i;
        // Both products of the group are computed before the two stores, so a call with dst equal
        // to a or b still reads its old inputs.
        __m128 low = ComplexProduct(_mm_loadu_ps(a + offset), _mm_loadu_ps(b + offset));
        __m128 high = ComplexProduct(_mm_loadu_ps(a + offset + 4), _mm_loadu_ps(b + offset + 4));
        if constexpr (Accumulate) {
            low = _mm_add_ps(_mm_loadu_ps(dst + offset), low);
            high = _mm_add_ps(_mm_loadu_ps(dst + offset + 4), high);
        }
        _mm_storeu_ps(dst + offset, low);
        _mm_storeu_ps(dst + offset + 4, high);
    }
}

} // namespace

// k is broadcast to the four lanes once, outside the loop, and RunElementwise drives the kernel.
void SseMultiplyScalar(float* values, int n, float k) noexcept {
    MultiplyScalarKernel kernel{values, k, _mm_set1_ps(k)};
    RunElementwise(values, n, kernel);
}

void SseAddScalar(float* values, int n, float k) noexcept {
    AddScalarKernel kernel{values, k, _mm_set1_ps(k)};
    RunElementwise(values, n, kernel);
}

// dst is the array handed to RunElementwise because the kernel stores to it with aligned stores;
// passing src instead could fault.
void SseScale(float* dst, const float* src, int n, float k) noexcept {
    ScaleKernel kernel{dst, src, k, _mm_set1_ps(k)};
    RunElementwise(dst, n, kernel);
}

void SseMultiplyAdd(float* dst, const float* src, int n, float k) noexcept {
    MultiplyAddKernel kernel{dst, src, k, _mm_set1_ps(k)};
    RunElementwise(dst, n, kernel);
}

void SseAdd(float* dst, const float* src, int n) noexcept {
    AddKernel kernel{dst, src};
    RunElementwise(dst, n, kernel);
}

void SseSubtract(float* dst, const float* src, int n) noexcept {
    SubtractKernel kernel{dst, src};
    RunElementwise(dst, n, kernel);
}

void SseMultiply(float* dst, const float* a, const float* b, int n) noexcept {
    MultiplyKernel kernel{dst, a, b};
    RunElementwise(dst, n, kernel);
}

void SseClamp(float* values, int n, float lo, float hi) noexcept {
    ClampKernel kernel{values, lo, hi, _mm_set1_ps(lo), _mm_set1_ps(hi)};
    RunElementwise(values, n, kernel);
}

// Has no loop of its own: it forwards to VectorMixSSE with the arguments in the same order.
void SseMix(float* dst, const float* a, float ka, const float* b, float kb, int n) noexcept {
    VectorMixSSE(dst, a, ka, b, kb, n);
}

void SseMatrix2x2(float* dstL, float* dstR, const float* a, const float* b, int n, float k1,
                  float k2, float k3, float k4) noexcept {
    Matrix2x2Kernel<false> kernel{dstL,
                                  dstR,
                                  a,
                                  b,
                                  k1,
                                  k2,
                                  k3,
                                  k4,
                                  _mm_set1_ps(k1),
                                  _mm_set1_ps(k2),
                                  _mm_set1_ps(k3),
                                  _mm_set1_ps(k4)};
    // dstL has to be the array aligned here, as the kernel stores to it with _mm_store_ps.
    RunElementwise(dstL, n, kernel);
}

void SseMatrix2x2Accumulate(float* dstL, float* dstR, const float* a, const float* b, int n,
                            float k1, float k2, float k3, float k4) noexcept {
    Matrix2x2Kernel<true> kernel{dstL,
                                 dstR,
                                 a,
                                 b,
                                 k1,
                                 k2,
                                 k3,
                                 k4,
                                 _mm_set1_ps(k1),
                                 _mm_set1_ps(k2),
                                 _mm_set1_ps(k3),
                                 _mm_set1_ps(k4)};
    RunElementwise(dstL, n, kernel);
}

// Writes *out for an empty array too, with 0. The null second operand is allowed because Product
// is false.
void SseSum(const float* src, int n, float* out) noexcept {
    *out = SumKernel<false>(src, nullptr, n);
}

// The head aligns a; b is loaded aligned just when it shares the same offset from a 16-byte
// boundary.
void SseDot(const float* a, const float* b, int n, float* out) noexcept {
    *out = SumKernel<true>(a, b, n);
}

void VectorAbsMax(const float* src, int n, float* out) noexcept {
    // The lanes start at 0, the neutral value of a largest magnitude. Every step is
    // max(|x|, lanes) with the accumulator second: maxps returns its second operand when either
    // is NaN, so a NaN is skipped as the portable loop skips it. Two fresh values are never
    // compared with each other, since a NaN second operand would drop the first value.
    const __m128 mask = AbsMask();
    __m128 lanes0 = _mm_setzero_ps();
    __m128 lanes1 = _mm_setzero_ps();
    __m128 lanes2 = _mm_setzero_ps();
    __m128 lanes3 = _mm_setzero_ps();
    float largest = 0.0f;
    int i = 0;
    while (i < n && !IsAligned(src + i)) {
        // fmax returns the other argument when one is NaN, so the single elements skip NaN just as
        // the lanes do.
        largest = std::fmax(largest, std::fabs(src[i]));
        ++i;
    }
    for (; i + ElementsPerRound <= n; i += ElementsPerRound) {
        lanes0 = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i), mask), lanes0);
        lanes1 = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i + 4), mask), lanes1);
        lanes2 = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i + 8), mask), lanes2);
        lanes3 = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i + 12), mask), lanes3);
    }
    // The accumulators hold no NaN, so they combine in any order.
    __m128 lanes = _mm_max_ps(_mm_max_ps(lanes0, lanes1), _mm_max_ps(lanes2, lanes3));
    for (; i + LanesPerRegister <= n; i += LanesPerRegister) {
        lanes = _mm_max_ps(_mm_and_ps(_mm_load_ps(src + i), mask), lanes);
    }
    // Joins the head's maximum with that of the lanes, which are zero if no block ran and so
    // cannot raise the result. The tail then continues from this value.
    largest = std::fmax(largest, FoldMax(lanes));
    for (; i < n; ++i) {
        largest = std::fmax(largest, std::fabs(src[i]));
    }
    *out = largest;
}

// Results go straight to dst, which may be a or b.
void SseComplexMultiply(float* dst, const float* a, const float* b, int n) noexcept {
    ComplexKernel<false>(dst, a, b, n);
}

// Adds to what dst already holds, so the caller must have filled or zeroed dst beforehand.
void SseComplexMultiplyAccumulate(float* dst, const float* a, const float* b, int n) noexcept {
    ComplexKernel<true>(dst, a, b, n);
}
