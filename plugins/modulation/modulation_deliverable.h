// The library entry record of a modulation effect's deliverable, in one line per deliverable.
#pragma once

#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/module.h"

#include <memory>

// Defines the host entries' instance creation and TwGetDeliverableEntry for the deliverable
// `deliverableName` (a TwDeliverable enumerator) with its effect interface function. The module
// documents multiparameters and MIDI; there are no built-in resources yet (no style pack, no
// factory presets). Name, VST 2 unique ID and bus slots come from the deliverables table.
#define TW_DEFINE_MODULATION_DELIVERABLE(deliverableName, interfaceFunction)                       \
    TW_DEFINE_PLUGIN_INSTANCE(deliverableName, interfaceFunction)                                  \
    namespace {                                                                                    \
    std::unique_ptr<TwModule> MakeDeliverableModule() {                                            \
        return std::make_unique<Module>(TwDocumentationSet::MultiparameterAndMIDI);                \
    }                                                                                              \
    TwAudioPlugin* CreateDeliverablePlugin() {                                                     \
        return TwCreatePluginInstance();                                                           \
    }                                                                                              \
    }                                                                                              \
    const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {                                   \
        const TwDeliverableInfo& DeliverableInfo =                                                 \
            TwGetDeliverableInfo(TwDeliverable::deliverableName);                                  \
        static const TwDeliverableEntry entry = {                                                  \
            &MakeDeliverableModule, nullptr, 0, &CreateDeliverablePlugin,                          \
            TwHostAdapterIdentity{DeliverableInfo.name, DeliverableInfo.uniqueId,                  \
                                  DeliverableInfo.busSlotCount}};                                  \
        return entry;                                                                              \
    }
