// The TwOscillator library's entry record: its module, its plug-in factory and its host
// identity.
#include "effect/adapter/deliverables.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"

#include <memory>

namespace {

std::unique_ptr<TwModule> MakeOscillatorModule() {
    return std::make_unique<Module>(TwDocumentationSet::MIDI);
}

// Both host entries build their instances through this: the generator build of the adapter.
TwAudioPlugin* CreateOscillatorPlugin() {
    TwGeneratorAudioEffectPlugin* plugin = TwCreateGeneratorPluginInstance(
        TwGetDeliverableInfo(TwDeliverable::Oscillator), &TwOscillatorAudioEffectPluginInterface);
    // The oscillator's own MIDI processor hears the plug-in's notes and pitch bend.
    if (plugin != nullptr) {
        if (auto* effect = dynamic_cast<TwOscillatorAudioEffectPlugin*>(plugin->GetEffect())) {
            plugin->AddChild(&effect->GetMIDIProcessor());
        }
    }
    return plugin;
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {&MakeOscillatorModule, nullptr, 0,
                                            &CreateOscillatorPlugin,
                                            TwDeliverableIdentity("TwOscillator")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
