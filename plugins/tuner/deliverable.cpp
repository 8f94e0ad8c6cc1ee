// The TwTuner library's entry record: its module, its plug-in factory and its host identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/tuner/tuner_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(Tuner, TwTunerAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeTunerModule() {
    return std::make_unique<Module>(TwDocumentationSet::MIDI);
}

TwAudioPlugin* CreateTunerPlugin() {
    return TwCreatePluginInstance();
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {&MakeTunerModule, nullptr, 0, &CreateTunerPlugin,
                                            TwDeliverableIdentity("TwTuner")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
