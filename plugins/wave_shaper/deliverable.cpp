// The TwWaveShaper library's entry record: its module, its plug-in factory and its host identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(WaveShaper, TwWaveShaperAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeWaveShaperModule() {
    return std::make_unique<Module>(TwDocumentationSet::MIDI);
}

TwAudioPlugin* CreateWaveShaperPlugin() {
    return TwCreatePluginInstance();
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {&MakeWaveShaperModule, nullptr, 0,
                                            &CreateWaveShaperPlugin,
                                            TwDeliverableIdentity("TwWaveShaper")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
