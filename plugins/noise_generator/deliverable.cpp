// The TwNoiseGenerator library's entry record: its module, its plug-in factory and its host
// identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/noise_generator/noise_generator_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(NoiseGenerator, TwNoiseGeneratorAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeNoiseGeneratorModule() {
    return std::make_unique<Module>(TwDocumentationSet::MIDI);
}

TwAudioPlugin* CreateNoiseGeneratorPlugin() {
    return TwCreatePluginInstance();
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {
    &MakeNoiseGeneratorModule, nullptr, 0, &CreateNoiseGeneratorPlugin,
    TwHostAdapterIdentity{"TwNoiseGenerator", TwFourCharConstant("Qj05"), 8}};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
