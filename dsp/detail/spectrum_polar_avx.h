// The AVX polar kernels behind SpectrumPhases, SpectrumMagnitudes and SpectrumDirections: the
// SSE2 kernels' arithmetic, eight lanes a register.
#pragma once

namespace TwSpectrumPolarDetail {

// Each computes the first n / 8 groups of eight values as its SSE2 counterpart does, bit for
// bit, and answers how many values it wrote. Compiled for AVX; called only where the processor
// reports it.
int PhasesAVX(const float* pairs, float* phases, int n) noexcept;
int MagnitudesAVX(const float* pairs, float* magnitudes, int n) noexcept;
int DirectionsAVX(const float* pairs, const float* magnitudes, float* unitReal,
                  float* unitImaginary, int n) noexcept;

} // namespace TwSpectrumPolarDetail
