// tw_editor_golden <out-dir>: renders the editor of every deliverable headless at 100 % and
// writes <name>_editor.png with its .hash (the FNV-1a hash of its pixels) into the folder, made
// when missing. The target tw_editor_golden_update rewrites the golden files.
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
            const char* name = deliverable.row->name;
            std::unique_ptr<TwAudioPlugin> plugin(
                deliverable.create(*deliverable.row, deliverable.interfaceFunction));
            auto* adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
            TwEffectEditorRoot* root =
                adapter != nullptr ? TwHeadlessEditorGui::Open(*adapter) : nullptr;
            TwBitmap pixels;
            if (root == nullptr || !TwHeadlessEditorGui::Capture(*root, pixels)) {
                std::fprintf(stderr, "%s: no editor\n", name);
                return 1;
            }
            adapter->DestroyEditor();
            const std::filesystem::path base = folder / (std::string(name) + "_editor");
            TwWritePNGFile(pixels, (base.string() + ".png").c_str());
            std::ofstream hashFile(base.string() + ".hash");
            hashFile << Hash(pixels) << '\n';
            if (!hashFile.flush()) {
                std::fprintf(stderr, "cannot write %s.hash\n", base.c_str());
                return 1;
            }
            std::printf("%s %dx%d\n", base.c_str(), pixels.GetWidth(), pixels.GetHeight());
        }
        return 0;
    });
}
