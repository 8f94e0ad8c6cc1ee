// Fuzz target: arbitrary bytes loaded as a state document into one equalizer instance, then one
// block of a sine processed; every output sample must be finite.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/state_document.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"
#include "testing/test_data_folder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int Channels = 2;
constexpr int Frames = 256;
// Sample rates the instance is prepared for in turn, low ones included (bands near Nyquist).
constexpr int Rates[] = {48000, 22050, 8000, 96000};
// A sine near full scale at 997 Hz.
constexpr double Amplitude = 0.9;
constexpr double ToneStep = 2.0 * 3.141592653589793 * 997.0;

struct Instance {
    std::unique_ptr<TwTarvelworkAudioEffectPlugin> plugin;
    std::vector<float> in[Channels];
    std::vector<float> out[Channels];
    float* inputs[TwMaxChannelSlots] = {};
    float* outputs[TwMaxChannelSlots] = {};
    int runs = 0;
};

Instance& Equalizer() {
    // One instance for the whole run, with its files in a temporary folder.
    static TwTestDataFolder folder;
    static Instance* instance = [] {
        auto* made = new Instance();
        TwAudioPlugin* created = TwCreateDeliverablePluginInstance(
            TwDeliverableRow("TwEqualizer"), &TwPluginInterface<TwEqualizerAudioEffectPlugin>);
        made->plugin.reset(dynamic_cast<TwTarvelworkAudioEffectPlugin*>(created));
        if (made->plugin == nullptr) {
            std::abort();
        }
        // The analyzer runs as it would behind an open editor, so loaded analyzer settings
        // reach its feed too.
        auto* effect = dynamic_cast<TwEqualizerAudioEffectPlugin*>(made->plugin->GetEffect());
        if (effect == nullptr) {
            std::abort();
        }
        effect->GetAnalyzer().enableWhenHidden = true;
        for (int c = 0; c < Channels; ++c) {
            made->in[c].assign(Frames, 0.0f);
            made->out[c].assign(Frames, 0.0f);
            made->inputs[c] = made->in[c].data();
            made->outputs[c] = made->out[c].data();
        }
        return made;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    Instance& instance = Equalizer();
    TwTarvelworkAudioEffectPlugin& plugin = *instance.plugin;
    const int rate = Rates[instance.runs++ % (sizeof(Rates) / sizeof(Rates[0]))];
    plugin.SetSampleRate(rate);
    plugin.SetChannelCounts(Channels, Channels);
    plugin.SetMaximumBlockSize(Frames);
    plugin.InitProcessing();

    if (!TwLoadStateDocument(plugin, data, static_cast<std::int64_t>(size))) {
        return 0;
    }
    for (int c = 0; c < Channels; ++c) {
        for (int i = 0; i < Frames; ++i) {
            instance.in[c][i] = static_cast<float>(Amplitude * std::sin(ToneStep * i / rate + c));
        }
    }
    plugin.ProcessAudio(
        TwAudioBlock(instance.inputs, instance.outputs, Frames, plugin.GetBlockLayout()), true);
    for (int c = 0; c < Channels; ++c) {
        for (int i = 0; i < Frames; ++i) {
            if (!std::isfinite(instance.out[c][i])) {
                std::abort();
            }
        }
    }
    return 0;
}
