// Dispatching vector operations and their portable loops.
#include "dsp/vector.h"

#include "foundation/cpu/cpu_features.h"

#include <cmath>
#include <cstring>

namespace {

// Below this, a gain step or a gain's distance from 1 counts as zero.
constexpr float NegligibleGain = 1e-20f;

} // namespace

// --- portable loops: groups of four, then the remaining 0-3 elements ---

void VectorMultiplyScalarPortable(float* values, int n, float k) noexcept {
    // With n = 7 the first loop handles elements 0 to 3 and the second 4 to 6. With n zero or
    // negative neither loop runs, which holds for the other grouped loops too.
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        values[i] = k * values[i];
        values[i + 1] = k * values[i + 1];
        values[i + 2] = k * values[i + 2];
        values[i + 3] = k * values[i + 3];
    }
    for (; i < n; ++i) {
        values[i] = k * values[i];
    }
}

// No element depends on another, so working in groups does not alter the rounding, and the results
// can be compared bit for bit with the SSE kernel.
void VectorAddScalarPortable(float* values, int n, float k) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        values[i] = values[i] + k;
        values[i + 1] = values[i + 1] + k;
        values[i + 2] = values[i + 2] + k;
        values[i + 3] = values[i + 3] + k;
    }
    for (; i < n; ++i) {
        values[i] = values[i] + k;
    }
}

// dst may equal src, since each element is read before its own slot is written. With dst one
// element past src, later reads would pick up values already scaled.
void VectorScalePortable(float* dst, const float* src, int n, float k) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        dst[i] = k * src[i];
        dst[i + 1] = k * src[i + 1];
        dst[i + 2] = k * src[i + 2];
        dst[i + 3] = k * src[i + 3];
    }
    for (; i < n; ++i) {
        dst[i] = k * src[i];
    }
}

// dst is an input as well, so it must hold valid values before the call.
void VectorMultiplyAddPortable(float* dst, const float* src, int n, float k) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        dst[i] = dst[i] + k * src[i];
        dst[i + 1] = dst[i + 1] + k * src[i + 1];
        dst[i + 2] = dst[i + 2] + k * src[i + 2];
        dst[i + 3] = dst[i + 3] + k * src[i + 3];
    }
    for (; i < n; ++i) {
        dst[i] = dst[i] + k * src[i];
    }
}

void VectorAddPortable(float* dst, const float* src, int n) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        dst[i] = dst[i] + src[i];
        dst[i + 1] = dst[i + 1] + src[i + 1];
        dst[i + 2] = dst[i + 2] + src[i + 2];
        dst[i + 3] = dst[i + 3] + src[i + 3];
    }
    for (; i < n; ++i) {
        dst[i] = dst[i] + src[i];
    }
}

// The destination is the left operand: a dst of 5 and a src of 3 leave 2.
void VectorSubtractPortable(float* dst, const float* src, int n) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        dst[i] = dst[i] - src[i];
        dst[i + 1] = dst[i + 1] - src[i + 1];
        dst[i + 2] = dst[i + 2] - src[i + 2];
        dst[i + 3] = dst[i + 3] - src[i + 3];
    }
    for (; i < n; ++i) {
        dst[i] = dst[i] - src[i];
    }
}

// dst may be the same array as a or b. Within a group all four products are formed before the
// first store, so no store can disturb an input of that group.
void VectorMultiplyPortable(float* dst, const float* a, const float* b, int n) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        float p0 = a[i] * b[i];
        float p1 = a[i + 1] * b[i + 1];
        float p2 = a[i + 2] * b[i + 2];
        float p3 = a[i + 3] * b[i + 3];
        dst[i] = p0;
        dst[i + 1] = p1;
        dst[i + 2] = p2;
        dst[i + 3] = p3;
    }
    for (; i < n; ++i) {
        dst[i] = a[i] * b[i];
    }
}

// Adds strictly from left to right. Float addition depends on order, so a sum folded over four
// lanes can differ in its last bits; the two paths agree only within a tolerance.
float VectorSumPortable(const float* values, int n) noexcept {
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        sum += values[i];
    }
    return sum;
}

// Accumulates in index order like VectorSumPortable, with the same rounding consequence.
float VectorDotPortable(const float* a, const float* b, int n) noexcept {
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

// Starting from 0 means an empty input, or one made up only of NaNs, gives 0.
float MaxAbsPortable(const float* values, int n) noexcept {
    // A NaN compares false and is skipped, as std::fmax would skip it.
    float largest = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float magnitude = std::fabs(values[i]);
        if (magnitude > largest) {
            largest = magnitude;
        }
    }
    return largest;
}

void ClampVectorPortable(float* values, int n, float lo, float hi) noexcept {
    for (int i = 0; i < n; ++i) {
        // max(v, lo) is v only when v > lo (a NaN becomes lo), as the SSE kernel does it.
        float limited = values[i] > lo ? values[i] : lo;
        // The upper limit comes second, so if lo were above hi every element would become hi. With
        // the range -1 to 1, the value 3 passes the first test and becomes 1 here.
        values[i] = limited < hi ? limited : hi;
    }
}

void VectorMatrix2x2Portable(float* dstL, float* dstR, const float* a, const float* b, int n,
                             float k1, float k2, float k3, float k4) noexcept {
    for (int i = 0; i < n; ++i) {
        // Both results are held in locals before either store, so dstL may be a and dstR may be b.
        // With a = 1, b = 2 and coefficients 0.75, -1.25, 0.5, 2 the outputs are -1.75 and 4.5;
        // storing the left one first would turn the right one into 3.125.
        float left = k1 * a[i] + k2 * b[i];
        float right = k3 * a[i] + k4 * b[i];
        dstL[i] = left;
        dstR[i] = right;
    }
}

void VectorMatrix2x2AccumulatePortable(float* dstL, float* dstR, const float* a, const float* b,
                                       int n, float k1, float k2, float k3, float k4) noexcept {
    for (int i = 0; i < n; ++i) {
        float left = k1 * a[i] + k2 * b[i];
        float right = k3 * a[i] + k4 * b[i];
        // The two products are summed first and then added to the destination. Regrouping the
        // terms could change the rounding and break the bitwise match with the kernel.
        dstL[i] = dstL[i] + left;
        dstR[i] = dstR[i] + right;
    }
}

// n counts complex numbers stored as alternating real and imaginary floats, so each array spans 2n
// floats. All four parts are loaded before the stores, which lets dst be a or b.
void VectorComplexMultiplyPortable(float* dst, const float* a, const float* b, int n) noexcept {
    for (int i = 0; i < n; ++i) {
        float ar = a[2 * i];
        float ai = a[2 * i + 1];
        float br = b[2 * i];
        float bi = b[2 * i + 1];
        dst[2 * i] = ar * br - ai * bi;
        dst[2 * i + 1] = ai * br + ar * bi;
    }
}

void VectorComplexMultiplyAccumulatePortable(float* dst, const float* a, const float* b,
                                             int n) noexcept {
    for (int i = 0; i < n; ++i) {
        float ar = a[2 * i];
        float ai = a[2 * i + 1];
        float br = b[2 * i];
        float bi = b[2 * i + 1];
        // The parentheses complete the product before it is added to the running total, which
        // keeps the rounding order fixed.
        dst[2 * i] = dst[2 * i] + (ar * br - ai * bi);
        dst[2 * i + 1] = dst[2 * i + 1] + (ai * br + ar * bi);
    }
}

// --- dispatching operations ---

void VectorMultiplyScalar(float* values, int n, float k) noexcept {
    // The flag is read on every call, so changing it takes effect at once. The count goes on
    // unchecked, leaving zero to the chosen implementation.
    if (TwCPUHasSSE) {
        SseMultiplyScalar(values, n, k);
    } else {
        VectorMultiplyScalarPortable(values, n, k);
    }
}

void VectorAddScalar(float* values, int n, float k) noexcept {
    if (TwCPUHasSSE) {
        SseAddScalar(values, n, k);
    } else {
        VectorAddScalarPortable(values, n, k);
    }
}

// VectorMultiplyRamp also ends up here when its gain is constant and not 1, so in-place use must
// keep working on both paths.
void VectorScale(float* dst, const float* src, int n, float k) noexcept {
    if (TwCPUHasSSE) {
        SseScale(dst, src, n, k);
    } else {
        VectorScalePortable(dst, src, n, k);
    }
}

void VectorMultiplyAdd(float* dst, const float* src, int n, float k) noexcept {
    if (TwCPUHasSSE) {
        SseMultiplyAdd(dst, src, n, k);
    } else {
        VectorMultiplyAddPortable(dst, src, n, k);
    }
}

void VectorAdd(float* dst, const float* src, int n) noexcept {
    if (TwCPUHasSSE) {
        SseAdd(dst, src, n);
    } else {
        VectorAddPortable(dst, src, n);
    }
}

void VectorSubtract(float* dst, const float* src, int n) noexcept {
    if (TwCPUHasSSE) {
        SseSubtract(dst, src, n);
    } else {
        VectorSubtractPortable(dst, src, n);
    }
}

void VectorMultiply(float* dst, const float* a, const float* b, int n) noexcept {
    if (TwCPUHasSSE) {
        SseMultiply(dst, a, b, n);
    } else {
        VectorMultiplyPortable(dst, a, b, n);
    }
}

float VectorSum(const float* values, int n) noexcept {
    // Checked before the dispatch, so the kernel gets at least one element and both paths return 0
    // for zero or negative counts.
    if (n <= 0) {
        return 0.0f;
    }
    if (TwCPUHasSSE) {
        // The kernel delivers its result through a pointer, hence the local.
        float sum = 0.0f;
        SseSum(values, n, &sum);
        return sum;
    }
    return VectorSumPortable(values, n);
}

float VectorDot(const float* a, const float* b, int n) noexcept {
    // Has the same role as the check in VectorSum: neither array is read when there is nothing to
    // multiply.
    if (n <= 0) {
        return 0.0f;
    }
    if (TwCPUHasSSE) {
        float sum = 0.0f;
        SseDot(a, b, n, &sum);
        return sum;
    }
    return VectorDotPortable(a, b, n);
}

float MaxAbs(const float* values, int n) noexcept {
    constexpr int SmallestKernelCount = 4; // the kernel's lanes start from four elements
    if (n < 1) {
        return 0.0f;
    }
    // Counts of 1 to 3 fall through to the portable loop even when SSE is available.
    if (TwCPUHasSSE && n >= SmallestKernelCount) {
        float largest = 0.0f;
        VectorAbsMax(values, n, &largest);
        return largest;
    }
    return MaxAbsPortable(values, n);
}

// Both paths must treat a NaN alike, turning it into lo, so that the result does not depend on the
// processor.
void ClampVector(float* values, int n, float lo, float hi) noexcept {
    if (TwCPUHasSSE) {
        SseClamp(values, n, lo, hi);
    } else {
        ClampVectorPortable(values, n, lo, hi);
    }
}

// Uses the cheapest route that fits: nothing for unit gain in place, a copy for unit gain between
// buffers, a scale for another constant gain, and the loop for a real ramp.
void VectorMultiplyRamp(float* dst, const float* src, int n, float start, float step) noexcept {
    if (std::fabs(step) < NegligibleGain) {
        // Floats next to 1 differ from it by far more than this threshold, so in effect only a
        // start of exactly 1 counts as unit gain.
        if (std::fabs(start - 1.0f) >= NegligibleGain) {
            VectorScale(dst, src, n, start);
        } else if (dst != src) {
            VectorCopy(dst, src, n);
        }
        return;
    }
    float gain = start;
    // The gain is applied before it is stepped, so the first element gets start itself. Start 0.5
    // and step 0.1 give about 0.5, 0.6, 0.7 and 0.8. Each gain builds on the last, so the loop
    // cannot be regrouped without changing the rounding.
    for (int i = 0; i < n; ++i) {
        dst[i] = src[i] * gain;
        gain += step;
    }
}

// Has no shortcut for a constant gain. The final gain is not returned, so a caller continuing the
// ramp has to work out start + n * step itself.
void VectorMultiplyAddRamp(float* dst, const float* src, int n, float start, float step) noexcept {
    float gain = start;
    for (int i = 0; i < n; ++i) {
        dst[i] += src[i] * gain;
        gain += step;
    }
}

// Has a single path and does not consult the SSE flag. Negating a zero yields -0.0, which still
// compares equal to 0.
void VectorNegate(float* values, int n) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        values[i] = -values[i];
        values[i + 1] = -values[i + 1];
        values[i + 2] = -values[i + 2];
        values[i + 3] = -values[i + 3];
    }
    for (; i < n; ++i) {
        values[i] = -values[i];
    }
}

void VectorCopy(float* dst, const float* src, int n) noexcept {
    // A negative count converted to size_t would become enormous, so it has to be rejected before
    // the conversion.
    if (n > 0 && dst != src) {
        // memmove allows the ranges to overlap in either direction; memcpy would not.
        std::memmove(dst, src, static_cast<std::size_t>(n) * sizeof(float));
    }
}

void VectorZero(float* dst, int n) noexcept {
    if (n > 0) {
        // Bytes that are all zero represent 0.0f, so a byte fill is enough here, unlike in
        // VectorSet.
        std::memset(dst, 0, static_cast<std::size_t>(n) * sizeof(float));
    }
}

void VectorSet(float* dst, int n, float value) noexcept {
    for (int i = 0; i < n; ++i) {
        dst[i] = value;
    }
}

// Both paths accept a and b as the two destinations, so a stereo pair can be transformed in place.
void VectorMatrix2x2(float* dstL, float* dstR, const float* a, const float* b, int n, float k1,
                     float k2, float k3, float k4) noexcept {
    if (TwCPUHasSSE) {
        SseMatrix2x2(dstL, dstR, a, b, n, k1, k2, k3, k4);
    } else {
        VectorMatrix2x2Portable(dstL, dstR, a, b, n, k1, k2, k3, k4);
    }
}

// Adds to dstL and dstR, so the caller has to initialise them before the first call.
void VectorMatrix2x2Accumulate(float* dstL, float* dstR, const float* a, const float* b, int n,
                               float k1, float k2, float k3, float k4) noexcept {
    if (TwCPUHasSSE) {
        SseMatrix2x2Accumulate(dstL, dstR, a, b, n, k1, k2, k3, k4);
    } else {
        VectorMatrix2x2AccumulatePortable(dstL, dstR, a, b, n, k1, k2, k3, k4);
    }
}

// n is the number of complex values, not floats, on both paths.
void VectorComplexMultiply(float* dst, const float* a, const float* b, int n) noexcept {
    if (TwCPUHasSSE) {
        SseComplexMultiply(dst, a, b, n);
    } else {
        VectorComplexMultiplyPortable(dst, a, b, n);
    }
}

// Repeated calls build up a sum of products in dst, which therefore has to be cleared before the
// first one.
void VectorComplexMultiplyAccumulate(float* dst, const float* a, const float* b, int n) noexcept {
    if (TwCPUHasSSE) {
        SseComplexMultiplyAccumulate(dst, a, b, n);
    } else {
        VectorComplexMultiplyAccumulatePortable(dst, a, b, n);
    }
}
