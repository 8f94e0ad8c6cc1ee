// TwSectionLanePair: loading taps into the lane pairs and choosing the kernel.
#include "dsp/section_lane_pair.h"

#include "dsp/detail/section_lane_pair_kernel.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace {

// The denormal guard every section adds to its output.
constexpr double SectionOffset = 1e-15;
// Frames of four lanes split into two-lane frames at a time where two cascades cannot share a
// kernel (2 KiB of stack per pair).
constexpr int SplitFrames = 128;

} // namespace

namespace TwSectionCascadeDetail {
namespace {

// Two lane pairs as two SSE2 registers: separate multiplies and adds, as RunLanePairsSSE2.
struct SSE2PairArithmetic {
    // Four lanes as two registers: first holds lanes 0 and 1 of the first cascade, second holds
    // lanes 2 and 3 of the second. No operation mixes the two halves.
    struct Vector {
        __m128d first;
        __m128d second;
    };
    // Both pointers must be 16-byte aligned, as _mm_load_pd faults on other addresses.
    static Vector Load(const double* first, const double* second) noexcept {
        return {_mm_load_pd(first), _mm_load_pd(second)};
    }
    static void Store(Vector value, double* first, double* second) noexcept {
        _mm_store_pd(first, value.first);
        _mm_store_pd(second, value.second);
    }
    // Two doubles are 16 bytes, so frame + 2 is aligned whenever frame is.
    static Vector LoadFrame(const double* frame) noexcept {
        return {_mm_load_pd(frame), _mm_load_pd(frame + 2)};
    }
    static void StoreFrame(double* frame, Vector value) noexcept {
        _mm_store_pd(frame, value.first);
        _mm_store_pd(frame + 2, value.second);
    }
    static Vector Set(double value) noexcept { return {_mm_set1_pd(value), _mm_set1_pd(value)}; }
    static Vector Zero() noexcept { return {_mm_setzero_pd(), _mm_setzero_pd()}; }
    static Vector Add(Vector a, Vector b) noexcept {
        return {_mm_add_pd(a.first, b.first), _mm_add_pd(a.second, b.second)};
    }
    static Vector Mul(Vector a, Vector b) noexcept {
        return {_mm_mul_pd(a.first, b.first), _mm_mul_pd(a.second, b.second)};
    }
    static Vector MulAdd(Vector a, Vector b, Vector c) noexcept {
        return {_mm_add_pd(c.first, _mm_mul_pd(a.first, b.first)),
                _mm_add_pd(c.second, _mm_mul_pd(a.second, b.second))};
    }
    static Vector MulSub(Vector a, Vector b, Vector c) noexcept {
        return {_mm_sub_pd(c.first, _mm_mul_pd(a.first, b.first)),
                _mm_sub_pd(c.second, _mm_mul_pd(a.second, b.second))};
    }
};

} // namespace

void RunPairLanePairsSSE2(LanePairSection* first, LanePairSection* second, int count,
                          double* frames, int n, double offset) noexcept {
    RunPairLanePairs<SSE2PairArithmetic>(first, second, count, frames, n, offset);
}

} // namespace TwSectionCascadeDetail

TwSectionLanePair::TwSectionLanePair(TwSectionCascadeKernel choice) noexcept {
    SetKernel(choice);
}

// Both pointers come from one decision, so equal kernel pointers in RunSideBySide also mean equal
// pairKernel pointers. Taps and delay lines are untouched.
void TwSectionLanePair::SetKernel(TwSectionCascadeKernel choice) noexcept {
    // A request for FMA counts only if the processor reports it too; the fused kernels would
    // otherwise hit an illegal instruction.
    const bool fused = choice == TwSectionCascadeKernel::FMA &&
                       TwGetSectionCascadeKernel() == TwSectionCascadeKernel::FMA;
    kernel =
        fused ? TwSectionCascadeDetail::RunLanePairsFMA : TwSectionCascadeDetail::RunLanePairsSSE2;
    pairKernel = fused ? TwSectionCascadeDetail::RunPairLanePairsFMA
                       : TwSectionCascadeDetail::RunPairLanePairsSSE2;
}

// A count of 6 becomes 4 and -1 becomes 0. Sections beyond the count keep their taps and delay
// lines.
void TwSectionLanePair::SetSectionCount(int newCount) noexcept {
    count = std::clamp(newCount, 0, MaximumSections);
}

void TwSectionLanePair::Load(int index, int lane,
                             const TwAudioFilters::Filter<double>& design) noexcept {
    // The index is checked against the capacity, not the count, so a section can be loaded before
    // SetSectionCount takes it into the run.
    if (index < 0 || index >= MaximumSections || lane < 0 || lane >= Lanes) {
        return;
    }
    TwSectionCascadeDetail::LanePairSection& section = sections[index];
    section.b0[lane] = design.b0;
    section.b1[lane] = design.b1;
    section.b2[lane] = design.b2;
    // The design stores the feedback taps negated, while the kernels subtract a1 y1 and a2 y2: a
    // minusA1 of 1.8 is loaded as a1 = -1.8.
    section.a1[lane] = -design.minusA1;
    section.a2[lane] = -design.minusA2;
}

// Covers the sections past the count as well, so one that is switched on later starts from
// silence.
void TwSectionLanePair::Clear() noexcept {
    for (TwSectionCascadeDetail::LanePairSection& section : sections) {
        std::fill_n(section.x1, Lanes, 0.0);
        std::fill_n(section.x2, Lanes, 0.0);
        std::fill_n(section.y1, Lanes, 0.0);
        std::fill_n(section.y2, Lanes, 0.0);
    }
}

bool TwSectionLanePair::IsFinite() const noexcept {
    double sum = 0.0;
    for (const TwSectionCascadeDetail::LanePairSection& section : sections) {
        for (int lane = 0; lane < Lanes; ++lane) {
            sum += section.x1[lane] + section.x2[lane] + section.y1[lane] + section.y2[lane];
        }
    }
    // A NaN or an infinity in any term carries into the sum, and then sum - sum is NaN, which
    // equals nothing. Finite values whose sum overflows give false too.
    return sum - sum == 0.0;
}

void TwSectionLanePair::Run(double* frames, int n) noexcept {
    kernel(sections, count, frames, n, SectionOffset);
}

void TwSectionLanePair::RunSideBySide(TwSectionLanePair& first, TwSectionLanePair& second,
                                      double* frames, int n) noexcept {
    // One vector kernel can serve both cascades only if they run the same arithmetic over the same
    // number of sections.
    if (first.kernel == second.kernel && first.count == second.count) {
        first.pairKernel(first.sections, second.sections, first.count, frames, n, SectionOffset);
        return;
    }
    alignas(16) double one[Lanes * SplitFrames];
    alignas(16) double two[Lanes * SplitFrames];
    // The delay lines live in the sections, so chunk borders leave no trace in the output: 300
    // frames run as 128, 128 and 44.
    for (int start = 0; start < n; start += SplitFrames) {
        const int length = std::min(SplitFrames, n - start);
        double* chunk = frames + 2 * Lanes * start;
        for (int i = 0; i < length; ++i) {
            // Frame i holds four lanes from chunk[4 * i]: the first two go to one, the next two to
            // two, giving each cascade the two-lane frames Run expects.
            std::copy_n(chunk + 4 * i, Lanes, one + Lanes * i);
            std::copy_n(chunk + 4 * i + Lanes, Lanes, two + Lanes * i);
        }
        first.Run(one, length);
        second.Run(two, length);
        for (int i = 0; i < length; ++i) {
            std::copy_n(one + Lanes * i, Lanes, chunk + 4 * i);
            std::copy_n(two + Lanes * i, Lanes, chunk + 4 * i + Lanes);
        }
    }
}
