// The TwOscillator library's entry record: its module, its plug-in factory and its host
// identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(Oscillator, TwOscillatorAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeOscillatorModule() {
    return std::make_unique<Module>(TwDocumentationSet::MIDI);
}

TwAudioPlugin* CreateOscillatorPlugin() {
    return TwCreatePluginInstance();
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {
    &MakeOscillatorModule, nullptr, 0, &CreateOscillatorPlugin,
    TwHostAdapterIdentity{"TwOscillator", TwFourCharConstant("Qj04"), 8}};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
