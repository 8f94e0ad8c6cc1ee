// The largest automatic editor (the oscillator's, about 120 parameters) headless at 100 %:
// opening it (create, layout and first paint, no host) and a full repaint of the open editor.
// Targets: under 30 ms to open, under 4 ms to repaint.
#include "bench/common/temporary_home.h"
#include "effect/adapter/deliverables.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "plugin/plugin.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Gives the template instantiation a plain function whose address can be passed to the plug-in's
// creation call.
std::intptr_t OscillatorInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<TwOscillatorAudioEffectPlugin>(effect, code, message);
}

// The temporary home is set before the instance exists, so nothing is read from the user's own
// settings during creation. The result can be null, which both benchmarks check.
std::unique_ptr<TwGeneratorAudioEffectPlugin> MakeOscillator() {
    TwBenchUseTemporaryHome();
    return std::unique_ptr<TwGeneratorAudioEffectPlugin>(
        TwCreateGeneratorPluginInstance(TwDeliverableRow("TwOscillator"), &OscillatorInterface));
}

void BM_OpenLargestEditor(benchmark::State& state) {
    // Declared before the plug-in so that it is destroyed after it.
    TwHeadlessEditorGui gui;
    const auto plugin = MakeOscillator();
    if (!plugin) {
        state.SkipWithError("the oscillator could not be made");
        return;
    }
    TwBitmap pixels;
    for (auto _ : state) {
        TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(*plugin);
        // Capturing belongs to the timed part: it makes the figure include painting, not just
        // creation and layout.
        if (root == nullptr || !TwHeadlessEditorGui::Capture(*root, pixels)) {
            state.SkipWithError("no editor");
            return;
        }
        // Closing is not timed, but it has to happen in every pass so that the next Open starts
        // without an editor.
        state.PauseTiming();
        plugin->DestroyEditor();
        state.ResumeTiming();
    }
    // The size comes from the last capture and shows how large an editor the time refers to.
    state.counters["width"] = pixels.GetWidth();
    state.counters["height"] = pixels.GetHeight();
}
BENCHMARK(BM_OpenLargestEditor)->Unit(benchmark::kMillisecond);

void BM_RepaintLargestEditor(benchmark::State& state) {
    TwHeadlessEditorGui gui;
    const auto plugin = MakeOscillator();
    TwEffectEditorRoot* root = plugin ? TwHeadlessEditorGui::Open(*plugin) : nullptr;
    // Null here means either that the plug-in was not made or that its editor did not open.
    if (root == nullptr) {
        state.SkipWithError("no editor");
        return;
    }
    TwNativeWindow* native = root->GetWindow()->GetNativeWindow();
    for (auto _ : state) {
        // The whole root is marked dirty in each pass; otherwise Update would have no full repaint
        // to do.
        root->Invalidate();
        native->Update();
    }
    plugin->DestroyEditor();
}
BENCHMARK(BM_RepaintLargestEditor)->Unit(benchmark::kMillisecond);

} // namespace
