// The largest automatic editor (the oscillator's, about 120 parameters) headless at 100 %:
// opening it (create, layout and first paint, no host) and a full repaint of the open editor.
// Targets: under 30 ms to open, under 4 ms to repaint.
#include "effect/adapter/deliverables.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "plugin/plugin.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::intptr_t OscillatorInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<TwOscillatorAudioEffectPlugin>(effect, code, message);
}

// HOME and the XDG folders in a fresh temporary folder, once: stored sizes and settings of the
// user do not reach the measured editor.
void UseTemporaryHome() {
    static const bool done = [] {
        char pattern[] = "/tmp/tw_bench_editor_XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (folder == nullptr) {
            return false;
        }
        for (const char* variable :
             {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            setenv(variable, folder, 1);
        }
        return true;
    }();
    (void)done;
}

std::unique_ptr<TwGeneratorAudioEffectPlugin> MakeOscillator() {
    UseTemporaryHome();
    return std::unique_ptr<TwGeneratorAudioEffectPlugin>(
        TwCreateGeneratorPluginInstance(TwDeliverableRow("TwOscillator"), &OscillatorInterface));
}

void BM_OpenLargestEditor(benchmark::State& state) {
    TwHeadlessEditorGui gui;
    const auto plugin = MakeOscillator();
    if (!plugin) {
        state.SkipWithError("the oscillator could not be made");
        return;
    }
    TwBitmap pixels;
    for (auto _ : state) {
        TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*plugin);
        if (root == nullptr || !TwHeadlessEditorGui::Capture(*root, pixels)) {
            state.SkipWithError("no editor");
            return;
        }
        state.PauseTiming();
        plugin->DestroyEditor();
        state.ResumeTiming();
    }
    state.counters["width"] = pixels.GetWidth();
    state.counters["height"] = pixels.GetHeight();
}
BENCHMARK(BM_OpenLargestEditor)->Unit(benchmark::kMillisecond);

void BM_RepaintLargestEditor(benchmark::State& state) {
    TwHeadlessEditorGui gui;
    const auto plugin = MakeOscillator();
    TwEffectEditorRoot* root = plugin ? TwHeadlessEditorGui::Open(*plugin) : nullptr;
    if (root == nullptr) {
        state.SkipWithError("no editor");
        return;
    }
    TwNativeWindow* native = root->GetWindow()->GetNativeWindow();
    for (auto _ : state) {
        root->Invalidate();
        native->Update();
    }
    plugin->DestroyEditor();
}
BENCHMARK(BM_RepaintLargestEditor)->Unit(benchmark::kMillisecond);

} // namespace
