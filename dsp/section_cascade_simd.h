// Vector runs of a double-precision section cascade: two channels across the lanes of one
// register, with the instruction set chosen from the processor's features.
#pragma once

#include "dsp/filter.h"

// The instruction sets the cascade kernels are built for.
enum class TwSectionCascadeKernel {
    SSE2, // separate multiplies and adds: the bits of the scalar section states
    FMA,  // fused multiply-adds; needs AVX2 and FMA
};

// FMA where the processor reports AVX2 and FMA (the compiler runtime's record of the processor,
// filled when the library loads), else SSE2. Any thread; reads only.
TwSectionCascadeKernel TwGetSectionCascadeKernel() noexcept;

// Runs the first `count` sections over n float samples of two channels at once, each channel
// with its own array of `count` bindings: what TwRunFilterSections does for each channel, with
// the sections' double taps in the bindings' doubleTaps states (the same versioned loading: a
// binding is loaded from its section when it has no state or an older version, keeping its delay
// line), these differences aside:
// - between the sections the samples stay in double precision (each section still adds 1e-15 to
//   its output), so the result differs from the scalar run by float rounding only;
// - a section whose taps are the identity (b0 = 1, b1 = a1, b2 = a2 up to the stored offsets, as
//   every peak or shelf at 0 dB designs) is skipped; its delay line follows the signal, so it
//   resumes without a click when its gain moves;
// - a channel whose block turned non-finite gives 0 from the first non-finite sample on (the
//   scalar run goes on with its later sections) and, as there, starts the next block from zero
//   delay lines in every binding.
// Sources and destinations may be the same buffers. With no section the sources are copied.
// n <= 0 does nothing. An FMA kernel asked for on a processor without it runs SSE2.
// Audio thread: noexcept, no allocation.
void TwRunSectionCascadePair(const TwAudioFilters::Filter<double>* sections, int count,
                             TwBiquadState* leftBindings, const float* leftSrc, float* leftDst,
                             TwBiquadState* rightBindings, const float* rightSrc, float* rightDst,
                             int n,
                             TwSectionCascadeKernel kernel = TwGetSectionCascadeKernel()) noexcept;

// One channel through the same kernel (both lanes carry it): the result equals that channel's
// result in TwRunSectionCascadePair bit for bit.
void TwRunSectionCascade(const TwAudioFilters::Filter<double>* sections, int count,
                         TwBiquadState* bindings, const float* src, float* dst, int n,
                         TwSectionCascadeKernel kernel = TwGetSectionCascadeKernel()) noexcept;
