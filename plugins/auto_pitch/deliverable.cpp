// The TwAutoPitch library's entry record: its module, its plug-in factory and its host identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/auto_pitch/auto_pitch_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(AutoPitch, TwAutoPitchAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeAutoPitchModule() {
    return std::make_unique<Module>(TwDocumentationSet::MIDI);
}

TwAudioPlugin* CreateAutoPitchPlugin() {
    return TwCreatePluginInstance();
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {
    &MakeAutoPitchModule, nullptr, 0, &CreateAutoPitchPlugin, TwDeliverableIdentity("TwAutoPitch")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
