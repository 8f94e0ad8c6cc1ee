// tw_editor_golden <out-dir>: renders the editor of every deliverable headless at 100 % and
// writes <name>_editor.png with its .hash (the FNV-1a hash of its pixels) into the folder, made
// when missing; the tremolo also synchronised (<name>_synced), the compressor in the "Sliders"
// mode (<name>_sliders), and the editors with a piano keyboard at 200 % (<name>_200). The target
// tw_editor_golden_update rewrites the golden files.
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "plugin/audio_plugin.h"
#include "plugins/editor_golden/editor_deliverables.h"
#include "raster/test_card/render_program.h"
#include "raster/test_card/test_card.h"
#include "testing/hosts/test_home.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using tw_editor_deliverables::Deliverable;
using tw_editor_deliverables::Deliverables;

std::string Hash(const TwBitmap& bitmap) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIx64, TwHashPixels(bitmap));
    return digits;
}

// How one render opens its editor: in the "Sliders" mode or the default one, with the "enable"
// button of a section's panel clicked (none when null) once processing is prepared, as a host
// has it when its user clicks, and at a content scale.
struct Render {
    std::string file;
    bool sliders = false;
    const char* enableSection = nullptr;
    double scale = 1.0;
};

// The deliverables rendered at 200 % too: the piano keyboard and what surrounds it.
constexpr const char* ScaledDeliverables[] = {"TwOscillator", "TwAutoPitch"};
constexpr double ScaledFactor = 2.0;

// Renders the deliverable's editor into <file>_editor.png and its .hash; false on a failure.
bool RenderEditor(TwHeadlessEditorGui& gui, const Deliverable& deliverable, const Render& render,
                  const std::filesystem::path& folder) {
    std::unique_ptr<TwAudioPlugin> plugin(
        deliverable.create(*deliverable.row, deliverable.interfaceFunction));
    auto* adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
    if (adapter != nullptr && render.sliders) {
        adapter->SetEditorModeSetting(TwEditorModeSliders);
    }
    if (adapter != nullptr && render.enableSection != nullptr) {
        adapter->InitProcessing();
    }
    TwEffectEditorRoot* root = adapter != nullptr ? TwHeadlessEditorGui::Open(*adapter) : nullptr;
    if (root != nullptr && render.scale != 1.0) {
        // As a host does: the editor wants its size times the scale, and gets it.
        const TwEditorSize wanted = root->SetContentScale(render.scale);
        if (wanted.width > 0 && wanted.height > 0) {
            adapter->GetEditor()->SetSize(wanted);
        }
    }
    TwBitmap pixels;
    const bool captured = root != nullptr &&
                          (render.enableSection == nullptr ||
                           gui.ClickSectionEnable(*root, TwString(render.enableSection))) &&
                          TwHeadlessEditorGui::Capture(*root, pixels);
    if (root != nullptr) {
        // The style is shared by the editors that follow: it goes back to 100 %.
        root->SetContentScale(1.0);
        adapter->DestroyEditor();
    }
    if (!captured) {
        std::fprintf(stderr, "%s: no editor\n", render.file.c_str());
        return false;
    }
    const std::filesystem::path base = folder / (render.file + "_editor");
    TwWritePNGFile(pixels, (base.string() + ".png").c_str());
    std::ofstream hashFile(base.string() + ".hash");
    hashFile << Hash(pixels) << '\n';
    if (!hashFile.flush()) {
        std::fprintf(stderr, "cannot write %s.hash\n", base.c_str());
        return false;
    }
    std::printf("%s %dx%d\n", base.c_str(), pixels.GetWidth(), pixels.GetHeight());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_editor_golden <out-dir>\n");
        return 2;
    }
    // Nothing of the user's (stored editor sizes, settings) reaches the renders.
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    TwUseTemporaryTestHome();
    return TwRunRenderProgram([&] {
        std::error_code ignored; // a folder that cannot be made fails at the first file
        std::filesystem::create_directories(folder, ignored);
        TwHeadlessEditorGui gui;
        for (const Deliverable& deliverable : Deliverables) {
            if (!RenderEditor(gui, deliverable, {deliverable.row->name}, folder)) {
                return 1;
            }
            // Two editors in another state as well: a synchronised LFO effect, whose rate the
            // effect disables, and the tracker layout of the "Sliders" mode.
            const std::string name = deliverable.row->name;
            if (name == "TwTremolo" &&
                !RenderEditor(gui, deliverable, {name + "_synced", false, "Synchronization"},
                              folder)) {
                return 1;
            }
            if (name == "TwCompressor" &&
                !RenderEditor(gui, deliverable, {name + "_sliders", true}, folder)) {
                return 1;
            }
        }
        for (const Deliverable& deliverable : Deliverables) {
            const std::string name = deliverable.row->name;
            for (const char* scaled : ScaledDeliverables) {
                if (name == scaled &&
                    !RenderEditor(gui, deliverable, {name + "_200", false, nullptr, ScaledFactor},
                                  folder)) {
                    return 1;
                }
            }
        }
        return 0;
    });
}
