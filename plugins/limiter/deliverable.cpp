// The TwLimiter library's entry record: its module, its plug-in factory and its host identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/limiter/limiter_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(Limiter, TwLimiterAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeLimiterModule() {
    return std::make_unique<Module>(TwDocumentationSet::MIDI);
}

TwAudioPlugin* CreateLimiterPlugin() {
    return TwCreatePluginInstance();
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {&MakeLimiterModule, nullptr, 0, &CreateLimiterPlugin,
                                            TwDeliverableIdentity("TwLimiter")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
