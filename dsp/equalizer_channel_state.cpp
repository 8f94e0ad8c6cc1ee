// The equalizer processor's per-channel record.
#include "dsp/equalizer_channel_state.h"

#include <algorithm>

// Hands one channel's sections and runners to the shared cascade routine, with the count limited
// so that it cannot index past the runners.
void TwEqualizerChannelState::Process(const TwAudioFilters::Filter<double>* sections, int count,
                                      const float* src, float* dst, int n,
                                      TwSectionCascadeKernel kernel) noexcept {
    TwRunSectionCascade(sections, std::clamp(count, 0, RunnerCount), runners, src, dst, n, kernel);
}
