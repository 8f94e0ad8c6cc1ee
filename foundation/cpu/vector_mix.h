// VectorMix: the weighted sum of two float vectors, with its SSE kernel.
#pragma once

// out[i] = a[i] * gainA + b[i] * gainB for i = 0 .. count - 1; out may be a or b (in place).
// count 0 or below writes nothing. With TwCPUHasSSE it runs VectorMixSSE, else a portable loop of
// four elements a round and then the rest; each element is computed alone, in single precision.
// Any thread; no allocation, no lock.
void VectorMix(float* out, const float* a, float gainA, const float* b, float gainB,
               int count) noexcept;

// The SSE kernel: single elements until out is 16-byte aligned, then 16 elements a round as four
// 4-lane multiplies and adds (unaligned loads of a and b when they are not aligned), then the rest.
void VectorMixSSE(float* out, const float* a, float gainA, const float* b, float gainB,
                  int count) noexcept;

// The portable loop VectorMix runs without SSE.
void VectorMixPortable(float* out, const float* a, float gainA, const float* b, float gainB,
                       int count) noexcept;
