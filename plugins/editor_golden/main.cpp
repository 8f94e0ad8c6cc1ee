// tw_editor_golden <out-dir>: renders the editor of every deliverable headless at 100 % and
// writes <name>_editor.png with its .hash (the FNV-1a hash of its pixels) into the folder, made
// when missing. The target tw_editor_golden_update rewrites the golden files.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "plugin/plugin.h"
#include "plugins/analyzer/analyzer_audio_effect_plugin.h"
#include "plugins/auto_pitch/auto_pitch_audio_effect_plugin.h"
#include "plugins/autopan/autopan_audio_effect_plugin.h"
#include "plugins/compressor/compressor_audio_effect_plugin.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"
#include "plugins/flanger/flanger_audio_effect_plugin.h"
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"
#include "plugins/limiter/limiter_audio_effect_plugin.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/noise_generator/noise_generator_audio_effect_plugin.h"
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"
#include "plugins/phaser/phaser_audio_effect_plugin.h"
#include "plugins/ring_modulator/ring_modulator_audio_effect_plugin.h"
#include "plugins/stereo_expander/stereo_expander_audio_effect_plugin.h"
#include "plugins/tremolo/tremolo_audio_effect_plugin.h"
#include "plugins/tuner/tuner_audio_effect_plugin.h"
#include "plugins/utility/utility_audio_effect_plugin.h"
#include "plugins/vibrato/vibrato_audio_effect_plugin.h"
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"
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

using Factory = TwAudioPlugin* (*)(const TwDeliverableInfo&, TwPluginInterfaceFunction);

TwAudioPlugin* CreateGenerator(const TwDeliverableInfo& row,
                               TwPluginInterfaceFunction function) noexcept {
    return TwCreateGeneratorPluginInstance(row, function);
}

struct Deliverable {
    const TwDeliverableInfo* row;
    TwPluginInterfaceFunction interfaceFunction;
    Factory create;
};

template <typename Effect>
std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<Effect>(effect, code, message);
}

constexpr Deliverable Deliverables[] = {
    {&TwDeliverableRow("TwAnalyzer"), &Interface<TwAnalyzerAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwAutoPitch"), &Interface<TwAutoPitchAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwAutopan"), &Interface<TwAutopanAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwCompressor"), &Interface<TwCompressorAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwEqualizer"), &Interface<TwEqualizerAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwFlanger"), &Interface<TwFlangerAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwFreqShifter"), &Interface<TwFrequencyShifterAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwLimiter"), &Interface<TwLimiterAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwNoiseGenerator"), &Interface<TwNoiseGeneratorAudioEffectPlugin>,
     &CreateGenerator},
    {&TwDeliverableRow("TwOscillator"), &Interface<TwOscillatorAudioEffectPlugin>,
     &CreateGenerator},
    {&TwDeliverableRow("TwPhaser"), &Interface<TwPhaserAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwRingModulator"), &Interface<TwRingModulatorAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwStereoExpander"), &Interface<TwStereoExpanderAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwTremolo"), &Interface<TwTremoloAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwTuner"), &Interface<TwTunerAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwUtility"), &Interface<TwUtilityAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwVibrato"), &Interface<TwVibratoAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
    {&TwDeliverableRow("TwWaveShaper"), &Interface<TwWaveShaperAudioEffectPlugin>,
     &TwCreateDeliverablePluginInstance},
};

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
