// tw_editor_golden <out-dir>: renders the editor of every deliverable headless at 100 % and
// writes <name>_editor.png with its .hash (the FNV-1a hash of its pixels) into the folder, made
// when missing; the editors with a piano keyboard are rendered at 200 % as well, written as
// <name>_200_editor.png. The target tw_editor_golden_update rewrites the golden files.
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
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

// The deliverables rendered at 200 % too: the piano keyboard and what surrounds it.
constexpr const char* ScaledDeliverables[] = {"TwOscillator", "TwAutoPitch"};
constexpr double ScaledFactor = 2.0;

bool IsScaled(const char* name) {
    for (const char* scaled : ScaledDeliverables) {
        if (std::string(scaled) == name) {
            return true;
        }
    }
    return false;
}

// Opens the deliverable's editor at the content scale, captures it and writes the PNG and its
// hash under base; false (with the reason on stderr) when any step fails.
bool Render(const Deliverable& deliverable, double scale, const std::filesystem::path& base) {
    const char* name = deliverable.row->name;
    std::unique_ptr<TwAudioPlugin> plugin(
        deliverable.create(*deliverable.row, deliverable.interfaceFunction));
    auto* adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
    TwEffectEditorRoot* root = adapter != nullptr ? TwHeadlessEditorGui::Open(*adapter) : nullptr;
    if (root == nullptr) {
        std::fprintf(stderr, "%s: no editor\n", name);
        return false;
    }
    if (scale != 1.0) {
        // As a host does: the editor wants its size times the scale, and gets it.
        const TwEditorSize wanted = root->SetContentScale(scale);
        if (wanted.width > 0 && wanted.height > 0) {
            adapter->GetEditor()->SetSize(wanted);
        }
    }
    TwBitmap pixels;
    const bool captured = TwHeadlessEditorGui::Capture(*root, pixels);
    // The style is shared by the editors that follow: it goes back to 100 %.
    root->SetContentScale(1.0);
    adapter->DestroyEditor();
    if (!captured) {
        std::fprintf(stderr, "%s: no editor\n", name);
        return false;
    }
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
            const std::string name = deliverable.row->name;
            if (!Render(deliverable, 1.0, folder / (name + "_editor"))) {
                return 1;
            }
        }
        for (const Deliverable& deliverable : Deliverables) {
            const std::string name = deliverable.row->name;
            if (IsScaled(deliverable.row->name) &&
                !Render(deliverable, ScaledFactor, folder / (name + "_200_editor"))) {
                return 1;
            }
        }
        return 0;
    });
}
