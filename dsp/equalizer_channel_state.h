// The equalizer processor's per-channel record: the running states of its band sections.
#pragma once

#include "dsp/filter.h"
#include "dsp/section_cascade_simd.h"

// One channel of the equalizer processor (eight per processor): the runners of the 68 band
// sections of the section pool.
struct TwEqualizerChannelState {
    static constexpr int RunnerCount = 68;

    TwBiquadState runners[RunnerCount];

    // Runs the first `count` sections of the pool over n samples: section 0 from src into dst,
    // the rest in place, each loading its runner when the runner has no state or an older
    // version, and each adding 1e-15 to its output. With no section, src is copied. Nothing
    // non-finite leaves (see TwFilterCascade::Process). count is held within 0 to RunnerCount.
    // `kernel` picks the instruction set (see TwRunSectionCascade).
    // Audio thread: noexcept, no allocation.
    void Process(const TwAudioFilters::Filter<double>* sections, int count, const float* src,
                 float* dst, int n,
                 TwSectionCascadeKernel kernel = TwGetSectionCascadeKernel()) noexcept;

    // Releases the state of every runner (zeroed delay values; the versions stay), so the next
    // block loads every section afresh from zero state.
    void ResetSectionRunners() noexcept { ReleaseBiquadStates(runners, RunnerCount); }
};
