// The TwStereoExpander library's entry record: its module, its plug-in factory and its host
// identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/stereo_expander/stereo_expander_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(StereoExpander, TwStereoExpanderAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeStereoExpanderModule() {
    return std::make_unique<Module>(TwDocumentationSet::MultiparameterAndMIDI);
}

TwAudioPlugin* CreateStereoExpanderPlugin() {
    return TwCreatePluginInstance();
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {&MakeStereoExpanderModule, nullptr, 0,
                                            &CreateStereoExpanderPlugin,
                                            TwDeliverableIdentity("TwStereoExpander")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
