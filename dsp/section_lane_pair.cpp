// TwSectionLanePair: loading taps into the lane pairs and choosing the kernel.
#include "dsp/section_lane_pair.h"

#include <algorithm>
#include <cmath>

namespace {

// The denormal guard every section adds to its output.
constexpr double SectionOffset = 1e-15;

} // namespace

TwSectionLanePair::TwSectionLanePair(TwSectionCascadeKernel choice) noexcept {
    SetKernel(choice);
}

void TwSectionLanePair::SetKernel(TwSectionCascadeKernel choice) noexcept {
    kernel = choice == TwSectionCascadeKernel::FMA &&
                     TwGetSectionCascadeKernel() == TwSectionCascadeKernel::FMA
                 ? TwSectionCascadeDetail::RunLanePairsFMA
                 : TwSectionCascadeDetail::RunLanePairsSSE2;
}

void TwSectionLanePair::SetSectionCount(int newCount) noexcept {
    count = std::clamp(newCount, 0, MaximumSections);
}

void TwSectionLanePair::Load(int index, int lane,
                             const TwAudioFilters::Filter<double>& design) noexcept {
    if (index < 0 || index >= MaximumSections || lane < 0 || lane >= Lanes) {
        return;
    }
    TwSectionCascadeDetail::LanePairSection& section = sections[index];
    section.b0[lane] = design.b0;
    section.b1[lane] = design.b1;
    section.b2[lane] = design.b2;
    section.a1[lane] = -design.minusA1;
    section.a2[lane] = -design.minusA2;
}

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
    return sum - sum == 0.0;
}

void TwSectionLanePair::Run(double* frames, int n) noexcept {
    kernel(sections, count, frames, n, SectionOffset);
}
