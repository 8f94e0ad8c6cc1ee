// The TwEqualizer library's entry record: its module, its plug-in factory and its host identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(Equalizer, TwEqualizerAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeEqualizerModule() {
    return std::make_unique<Module>(TwDocumentationSet::Equalizer);
}

TwAudioPlugin* CreateEqualizerPlugin() {
    return TwCreatePluginInstance();
}

// The equalizer has no built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {
    &MakeEqualizerModule, nullptr, 0, &CreateEqualizerPlugin, TwDeliverableIdentity("TwEqualizer")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
