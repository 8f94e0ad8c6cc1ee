// TwSectionLanePair: a short cascade of double-precision biquad sections on the two lanes of one
// vector register, run by the section cascade kernels (SSE2, or FMA where the processor has it).
#pragma once

#include "dsp/detail/section_cascade_lanes.h"
#include "dsp/filter.h"
#include "dsp/section_cascade_simd.h"

// Lane 0 and lane 1 each run their own sections (their own taps and delay lines) over their own
// samples: two channels, or two different chains fed the same signal. Per section and sample
// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 with 1e-15 added to every section's output (the
// denormal guard of TwSampleBiquad); the kernels order and fuse the operations their own way, so
// the result equals a chain of TwSampleBiquad::Tick up to rounding. A run over n frames equals n
// runs of one frame bit for bit, so a block loop and a sample loop on the same kernel agree.
// A new cascade has no sections, zero taps and zero delay lines.
// Audio thread: Run, Tick, Clear and IsFinite are noexcept and allocate nothing.
class TwSectionLanePair {
public:
    static constexpr int MaximumSections = 4;
    static constexpr int Lanes = 2;

    // The kernel the runs use; TwGetSectionCascadeKernel() by default (FMA where the processor
    // has it). An FMA kernel on a processor without it runs SSE2.
    explicit TwSectionLanePair(
        TwSectionCascadeKernel kernel = TwGetSectionCascadeKernel()) noexcept;
    void SetKernel(TwSectionCascadeKernel kernel) noexcept;

    // Sections run in order 0 .. count - 1 (count clamped to 0 .. MaximumSections).
    void SetSectionCount(int count) noexcept;
    int GetSectionCount() const noexcept { return count; }
    // The taps of section `index` on `lane` from a designed section (its delay line stays).
    void Load(int index, int lane, const TwAudioFilters::Filter<double>& design) noexcept;
    // Zeroes every delay line; the taps stay.
    void Clear() noexcept;
    // False once a delay line holds a NaN or an infinity.
    bool IsFinite() const noexcept;

    // All sections over n interleaved frames (lane 0, lane 1) in place; `frames` is 16-byte
    // aligned. n <= 0 does nothing. Nothing is checked for finiteness.
    void Run(double* frames, int n) noexcept;
    // One frame in place (16-byte aligned): Run(frame, 1).
    void Tick(double* frame) noexcept { Run(frame, 1); }

    // Two cascades side by side over n frames of four lanes in place (16-byte aligned): lanes 0,
    // 1 through `first`, lanes 2, 3 through `second`, each lane bit for bit as its own cascade's
    // Run gives it. Cascades with the same kernel and section count share one vector kernel
    // (four lanes in one AVX2 register for FMA); others run one after the other. n <= 0 does
    // nothing; first and second are different objects.
    static void RunSideBySide(TwSectionLanePair& first, TwSectionLanePair& second, double* frames,
                              int n) noexcept;

private:
    using LaneKernel = void (*)(TwSectionCascadeDetail::LanePairSection*, int, double*, int,
                                double) noexcept;
    using PairKernel = void (*)(TwSectionCascadeDetail::LanePairSection*,
                                TwSectionCascadeDetail::LanePairSection*, int, double*, int,
                                double) noexcept;

    TwSectionCascadeDetail::LanePairSection sections[MaximumSections] = {};
    int count = 0;
    LaneKernel kernel;
    // The four-lane kernel of the same arithmetic.
    PairKernel pairKernel;
};
