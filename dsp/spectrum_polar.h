// Phases and magnitudes of interleaved complex values (re, im), four or eight lanes at a time.
#pragma once

// The instruction sets the kernels are built for. Both give the same bits.
enum class TwSpectrumPolarKernel {
    SSE2, // four lanes a register
    AVX,  // eight lanes a register, the last values through SSE2; needs AVX
};

// AVX where the processor reports it, else SSE2. Any thread; reads only. An AVX kernel asked
// for on a processor without AVX runs SSE2.
TwSpectrumPolarKernel TwGetSpectrumPolarKernel() noexcept;

// phases[k] = atan2(pairs[2k + 1], pairs[2k]) for k = 0 .. n - 1, in -pi .. pi, within 5e-7
// radians of the exact angle (a polynomial on the octant, no per-value library call). A pair
// holding an infinite or NaN value gives NaN; (0, 0) gives 0. n <= 0 writes nothing. Any thread;
// nothing allocates or blocks.
void SpectrumPhases(const float* pairs, float* phases, int n,
                    TwSpectrumPolarKernel kernel = TwGetSpectrumPolarKernel()) noexcept;

// magnitudes[k] = sqrt(re^2 + im^2) in single precision, the same bits as the scalar
// expression. n <= 0 writes nothing.
void SpectrumMagnitudes(const float* pairs, float* magnitudes, int n,
                        TwSpectrumPolarKernel kernel = TwGetSpectrumPolarKernel()) noexcept;

// unitReal[k], unitImaginary[k] = (re, im) / magnitudes[k], the direction of each value; a
// magnitude that is 0 or not finite gives (1, 0), the direction of angle 0.
void SpectrumDirections(const float* pairs, const float* magnitudes, float* unitReal,
                        float* unitImaginary, int n,
                        TwSpectrumPolarKernel kernel = TwGetSpectrumPolarKernel()) noexcept;
