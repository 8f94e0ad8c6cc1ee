// The A-B-C-D morph sweep, which holds the processing lock for its whole length: one blend of
// every parameter of the equalizer (the deliverable with the most host parameters) with every
// parameter changing, as a share of the time of one 256-frame block at 48 kHz (the goal is
// below 5 %).
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/windows/morph_pad.h"
#include "foundation/cpu/cpu_features.h"
#include "plugin/plugin.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr double BlockSeconds = 256.0 / 48000.0;

std::intptr_t EqualizerInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<TwEqualizerAudioEffectPlugin>(effect, code, message);
}

void BM_MorphSweepEqualizer(benchmark::State& state) {
    DetectCPUFeatures();
    std::unique_ptr<TwAudioPlugin> plugin(
        TwCreateDeliverablePluginInstance(TwDeliverableRow("TwEqualizer"), &EqualizerInterface));
    auto* adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
    if (adapter == nullptr) {
        state.SkipWithError("the equalizer could not be created");
        return;
    }
    const int count = adapter->GetParameterCount();
    // Corners far apart, so that each sweep between A and D sets every parameter.
    std::vector<TwMorphBlend::Corners> corners(static_cast<std::size_t>(count),
                                               TwMorphBlend::Corners{0.0, 0.25, 0.75, 1.0});
    TwMorphBlend blend;
    blend.SetCorners(std::move(corners));
    bool atD = false;
    double seconds = 0.0;
    for (auto _ : state) {
        atD = !atD;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(blend.Apply(*adapter, atD ? 1.0 : 0.0, atD ? 1.0 : 0.0));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["parameters"] = count;
    state.counters["block_share_percent"] =
        state.iterations() > 0
            ? 100.0 * seconds / static_cast<double>(state.iterations()) / BlockSeconds
            : 0.0;
}

} // namespace

BENCHMARK(BM_MorphSweepEqualizer);
