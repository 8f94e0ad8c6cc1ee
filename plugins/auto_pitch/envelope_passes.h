// One-pole smoothing passes over a float array, the pitch shifter's spectral envelope, with the
// instruction set chosen from the processor's features.
#pragma once

// The instruction sets the passes are built for. Both give the same bits.
enum class TwEnvelopePassKernel {
    SSE2, // four lanes a register
    AVX,  // eight lanes a register; needs AVX
};

// AVX where the processor reports it, else SSE2. Any thread; reads only.
TwEnvelopePassKernel TwGetEnvelopePassKernel() noexcept;

// One pass of y[i] = weight x[i] + a y[i - 1] + 1e-15 over values[0 .. n - 1] in place (from the
// last value back when backward), y[-1] = 0, in single precision. The recursion runs as eight
// interleaved ones: with c[i] = weight x[i] + 1e-15, t[i] = c[i] + a c[i - 1], s[i] = t[i] + a^2
// t[i - 2] and y[i] = a^8 y[i - 8] + (s[i] + a^4 s[i - 4]) (terms before the first value are 0);
// the last n mod 8 values take the plain recursion. Within 2e-6 of the recursion in double
// precision, relative, for positive values (an envelope's). n <= 0 does nothing. An AVX kernel
// asked for on a processor without AVX runs SSE2. Audio thread: noexcept, no allocation.
void TwRunEnvelopePass(float* values, int n, bool backward, double weight, double a,
                       TwEnvelopePassKernel kernel = TwGetEnvelopePassKernel()) noexcept;
