// Vector operations on 32-bit float arrays: dispatching operations, their SSE kernels and loops.
#pragma once

#include "foundation/cpu/vector_mix.h"

// Every operation works on caller-owned arrays addressed by a pointer and an element count n;
// n of 0 or below leaves the outputs untouched. Nothing is kept between calls; any thread may
// call; nothing allocates, locks or throws. Pointers need no particular alignment.
//
// The dispatching operations test TwCPUHasSSE on every call and run the Sse kernel of the same
// arguments, else the portable loop (named ...Portable), which is the reference: the element-wise
// operations give bit-identical results on both paths; the reductions (sums, dot product) may
// differ in the last bits because the kernel sums four lanes and folds them at the end.
// Without SSE the flag is false and only the portable loops run.

// --- dispatching operations ---

// values[i] = k * values[i]
void VectorMultiplyScalar(float* values, int n, float k) noexcept;
// values[i] = values[i] + k
void VectorAddScalar(float* values, int n, float k) noexcept;
// dst[i] = k * src[i]; dst may be src.
void VectorScale(float* dst, const float* src, int n, float k) noexcept;
// dst[i] = dst[i] + k * src[i]
void VectorMultiplyAdd(float* dst, const float* src, int n, float k) noexcept;
// dst[i] = dst[i] + src[i]
void VectorAdd(float* dst, const float* src, int n) noexcept;
// dst[i] = dst[i] - src[i]
void VectorSubtract(float* dst, const float* src, int n) noexcept;
// dst[i] = a[i] * b[i]; dst may be a or b.
void VectorMultiply(float* dst, const float* a, const float* b, int n) noexcept;
// Sum of all values; 0 for n <= 0. The portable loop sums in index order into one float.
float VectorSum(const float* values, int n) noexcept;
// Sum of a[i] * b[i]; 0 for n <= 0 (the window tables use it for their sums of squares).
float VectorDot(const float* a, const float* b, int n) noexcept;
// Largest absolute value; 0 for n < 1; NaN values are skipped on both paths. The kernel
// VectorAbsMax runs only for n >= 4.
float MaxAbs(const float* values, int n) noexcept;
// values[i] limited to [lo, hi] as min(max(values[i], lo), hi); a NaN becomes lo on both paths.
void ClampVector(float* values, int n, float lo, float hi) noexcept;
// dst[i] = src[i] * g(i), g(0) = start, g(i + 1) = g(i) + step (a float running gain). With
// |step| < 1e-20: VectorScale by start when |start - 1| >= 1e-20, else a copy (nothing when dst
// is src). Portable loop only.
void VectorMultiplyRamp(float* dst, const float* src, int n, float start, float step) noexcept;
// dst[i] += src[i] * g(i) with the same float running gain. Portable loop only.
void VectorMultiplyAddRamp(float* dst, const float* src, int n, float start, float step) noexcept;
// values[i] = -values[i]. Portable loop only.
void VectorNegate(float* values, int n) noexcept;
// dst[i] = src[i]; the arrays may overlap.
void VectorCopy(float* dst, const float* src, int n) noexcept;
// dst[i] = 0
void VectorZero(float* dst, int n) noexcept;
// dst[i] = value
void VectorSet(float* dst, int n, float value) noexcept;
// Stereo matrix: dstL[i] = k1 * a[i] + k2 * b[i], dstR[i] = k3 * a[i] + k4 * b[i]. The outputs
// may be the inputs (dstL = a, dstR = b); each element pair is read before it is written.
void VectorMatrix2x2(float* dstL, float* dstR, const float* a, const float* b, int n, float k1,
                     float k2, float k3, float k4) noexcept;
// dstL[i] += k1 * a[i] + k2 * b[i], dstR[i] += k3 * a[i] + k4 * b[i]
void VectorMatrix2x2Accumulate(float* dstL, float* dstR, const float* a, const float* b, int n,
                               float k1, float k2, float k3, float k4) noexcept;
// Interleaved complex vectors (re, im), n counting complex values:
// dst[i] = a[i] * b[i]; dst may be a or b.
void VectorComplexMultiply(float* dst, const float* a, const float* b, int n) noexcept;
// dst[i] += a[i] * b[i]
void VectorComplexMultiplyAccumulate(float* dst, const float* a, const float* b, int n) noexcept;
// VectorMix (dst = ka * a + kb * b) is declared in foundation/cpu/vector_mix.h.

// --- SSE kernels (SSE2 is the x86-64 baseline) ---
// Head: single elements until the destination (for reductions the source) is 16-byte aligned;
// body: 16 elements a round as four 4-lane operations, aligned loads of the other operands when
// they are aligned too, else unaligned; then blocks of 4, then single elements. Reductions store
// their result at out.

void SseMultiplyScalar(float* values, int n, float k) noexcept;
void SseAddScalar(float* values, int n, float k) noexcept;
void SseScale(float* dst, const float* src, int n, float k) noexcept;
void SseMultiplyAdd(float* dst, const float* src, int n, float k) noexcept;
void SseAdd(float* dst, const float* src, int n) noexcept;
void SseSubtract(float* dst, const float* src, int n) noexcept;
void SseMultiply(float* dst, const float* a, const float* b, int n) noexcept;
void SseSum(const float* src, int n, float* out) noexcept;
void SseDot(const float* a, const float* b, int n, float* out) noexcept;
// Largest absolute value, 0 for n < 1 (the dispatcher calls it for n >= 4 only).
void VectorAbsMax(const float* src, int n, float* out) noexcept;
void SseClamp(float* values, int n, float lo, float hi) noexcept;
void SseMix(float* dst, const float* a, float ka, const float* b, float kb, int n) noexcept;
void SseMatrix2x2(float* dstL, float* dstR, const float* a, const float* b, int n, float k1,
                  float k2, float k3, float k4) noexcept;
void SseMatrix2x2Accumulate(float* dstL, float* dstR, const float* a, const float* b, int n,
                            float k1, float k2, float k3, float k4) noexcept;
// Complex product (ar * br - ai * bi, ar * bi + ai * br); single values while the count is not a
// multiple of four, then groups of four.
void SseComplexMultiply(float* dst, const float* a, const float* b, int n) noexcept;
void SseComplexMultiplyAccumulate(float* dst, const float* a, const float* b, int n) noexcept;

// --- portable loops (the reference behaviour) ---

void VectorMultiplyScalarPortable(float* values, int n, float k) noexcept;
void VectorAddScalarPortable(float* values, int n, float k) noexcept;
void VectorScalePortable(float* dst, const float* src, int n, float k) noexcept;
void VectorMultiplyAddPortable(float* dst, const float* src, int n, float k) noexcept;
void VectorAddPortable(float* dst, const float* src, int n) noexcept;
void VectorSubtractPortable(float* dst, const float* src, int n) noexcept;
void VectorMultiplyPortable(float* dst, const float* a, const float* b, int n) noexcept;
float VectorSumPortable(const float* values, int n) noexcept;
float VectorDotPortable(const float* a, const float* b, int n) noexcept;
float MaxAbsPortable(const float* values, int n) noexcept;
void ClampVectorPortable(float* values, int n, float lo, float hi) noexcept;
void VectorMatrix2x2Portable(float* dstL, float* dstR, const float* a, const float* b, int n,
                             float k1, float k2, float k3, float k4) noexcept;
void VectorMatrix2x2AccumulatePortable(float* dstL, float* dstR, const float* a, const float* b,
                                       int n, float k1, float k2, float k3, float k4) noexcept;
void VectorComplexMultiplyPortable(float* dst, const float* a, const float* b, int n) noexcept;
void VectorComplexMultiplyAccumulatePortable(float* dst, const float* a, const float* b,
                                             int n) noexcept;
