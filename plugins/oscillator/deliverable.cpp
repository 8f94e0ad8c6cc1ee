// The TwOscillator library: its row of the deliverable table, its effect and its entry, with the
// generator build of the adapter.
#include "effect/adapter/deliverable_library.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"

namespace {

// The generator build, whose effect's own MIDI processor hears the plug-in's notes and pitch bend.
TwAudioPlugin* CreateOscillatorPlugin(const TwDeliverableInfo& deliverable,
                                      TwPluginInterfaceFunction function) noexcept {
    TwGeneratorAudioEffectPlugin* plugin = TwCreateGeneratorPluginInstance(deliverable, function);
    if (plugin != nullptr) {
        if (auto* effect = dynamic_cast<TwOscillatorAudioEffectPlugin*>(plugin->GetEffect())) {
            plugin->AddChild(&effect->GetMIDIProcessor());
        }
    }
    return plugin;
}

} // namespace

TW_DEFINE_DELIVERABLE(TwOscillator, TwOscillatorAudioEffectPlugin, CreateOscillatorPlugin)
