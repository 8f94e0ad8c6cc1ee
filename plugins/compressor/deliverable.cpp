// The TwCompressor library's entry record: its module, its plug-in factory and its host identity.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"
#include "plugins/compressor/compressor_audio_effect_plugin.h"

#include <memory>

// Both host entries build their instances through this.
TW_DEFINE_PLUGIN_INSTANCE(Compressor, TwCompressorAudioEffectPluginInterface)

namespace {

std::unique_ptr<TwModule> MakeCompressorModule() {
    return std::make_unique<Module>(TwDocumentationSet::MultiparameterAndMIDI);
}

TwAudioPlugin* CreateCompressorPlugin() {
    return TwCreatePluginInstance();
}

// No built-in resources yet: no style pack, no factory presets.
constexpr TwDeliverableEntry Deliverable = {&MakeCompressorModule, nullptr, 0,
                                            &CreateCompressorPlugin,
                                            TwDeliverableIdentity("TwCompressor")};

} // namespace

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
