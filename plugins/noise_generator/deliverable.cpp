// The TwNoiseGenerator library's entry record: its module, its plug-in factory and its host
// identity.
#include "effect/adapter/deliverables.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/noise_generator/noise_generator_audio_effect_plugin.h"

#include <memory>

namespace {

std::unique_ptr<TwModule> MakeNoiseGeneratorModule() {
    return std::make_unique<Module>(TwDocumentationSet::MIDI);
}

// Both host entries build their instances through this: the generator build of the adapter.
TwAudioPlugin* CreateNoiseGeneratorPlugin() {
    return TwCreateGeneratorPluginInstance(TwGetDeliverableInfo(TwDeliverable::NoiseGenerator),
                                           &TwNoiseGeneratorAudioEffectPluginInterface);
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {&MakeNoiseGeneratorModule, nullptr, 0,
                                            &CreateNoiseGeneratorPlugin,
                                            TwDeliverableIdentity("TwNoiseGenerator")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
