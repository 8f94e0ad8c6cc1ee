// The compressor's editor headless at 100 %: one display frame of its own contents, the GUI-side
// update (meters into their ranges, the shape editor and the meters invalidated) and the repaint
// of the transfer curve, the level line and both meters, with audio running between the frames.
// Target: under 2 ms per frame.
#include "bench/common/temporary_home.h"
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "foundation/sync/lock.h"
#include "plugin/plugin.h"
#include "plugins/compressor/compressor_audio_effect_plugin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

std::intptr_t CompressorInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<TwCompressorAudioEffectPlugin>(effect, code, message);
}

void BM_CompressorEditorFrame(benchmark::State& state) {
    // Stored sizes and settings of the user do not reach the measured editor.
    TwBenchUseTemporaryHome();
    TwHeadlessEditorGui gui;
    std::unique_ptr<TwAudioPlugin> plugin(
        TwCreateDeliverablePluginInstance(TwDeliverableRow("TwCompressor"), &CompressorInterface));
    auto* adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
    auto* effect = adapter != nullptr
                       ? dynamic_cast<TwCompressorAudioEffectPlugin*>(adapter->GetEffect())
                       : nullptr;
    TwEffectEditorRoot* root = effect != nullptr ? TwHeadlessEditorGui::Open(*adapter) : nullptr;
    if (root == nullptr) {
        state.SkipWithError("no editor");
        return;
    }
    {
        TwLocker locker(effect->GetLock());
        effect->SetChannelsAndSampleRate(2, 48000);
        effect->GetParameter(TwCompressorAudioEffectPlugin::LinkChannelsIndex).switchValues.value =
            0;
        effect->OnParametersChanged();
    }
    std::vector<float> left(2400);
    std::vector<float> right(2400);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(0.7 * std::sin(0.05 * static_cast<double>(i)));
        right[i] = 0.5F * left[i];
    }
    TwNativeWindow* native = root->GetWindow()->GetNativeWindow();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // 50 ms of audio between two frames, as the editor's timer sees it. Its level steps
            // through eight values, so that every frame moves the meters and the level line as
            // music does (the same block again and again would leave them still once settled).
            constexpr int LevelSteps = 8;
            const float level = 0.3F + 0.1F * static_cast<float>(frame++ % LevelSteps);
            std::vector<float> l = left;
            std::vector<float> r = right;
            for (std::size_t i = 0; i < l.size(); ++i) {
                l[i] *= level;
                r[i] *= level;
            }
            float* pointers[8] = {l.data(), r.data()};
            TwLocker locker(effect->GetLock());
            effect->Process(nullptr, TwAudioBlock(pointers, pointers, 2400, {1, 1, 2, 8}));
        }
        state.ResumeTiming();
        effect->ProcessUpdate();
        native->Update();
    }
    adapter->DestroyEditor();
}
BENCHMARK(BM_CompressorEditorFrame)->Unit(benchmark::kMillisecond);

} // namespace
