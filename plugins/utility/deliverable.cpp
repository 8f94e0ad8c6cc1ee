// The TwUtility library's entry record: its module, its plug-in factory and its host identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/utility/utility_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(Utility, TwUtilityAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeUtilityModule() {
    return std::make_unique<Module>(TwDocumentationSet::MIDI);
}

TwAudioPlugin* CreateUtilityPlugin() {
    return TwCreatePluginInstance();
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {&MakeUtilityModule, nullptr, 0, &CreateUtilityPlugin,
                                            TwDeliverableIdentity("TwUtility")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
