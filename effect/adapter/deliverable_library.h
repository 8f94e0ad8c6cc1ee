// TW_DEFINE_DELIVERABLE: everything a deliverable library defines of its own, in one line of its
// deliverable.cpp.
#pragma once

#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/library_entry.h"
#include "plugin/library_exports.h"
#include "plugin/module.h"
#include "plugin/plugin.h"

#include <cstdint>
#include <memory>

// TW_DEFINE_DELIVERABLE(TwName, EffectClass[, factory]) defines, for the row "TwName" of the
// deliverable table and the effect class EffectClass:
// - the exported effect interface function, named EffectClass followed by "Interface"
//   (TwNameAudioEffectPlugin gives TwNameAudioEffectPluginInterface); the build reads the name
//   from this line for the library's export list;
// - the host entries' instance creation: factory(row, interface function), by default
//   TwCreateDeliverablePluginInstance (a build with further members names its own, of the same
//   signature);
// - TwGetDeliverableEntry: a module with the row's documentation set, that creation, and the
//   row's host identity, with no built-in resource block (null, 0).
// A name without a row in the table does not compile.
#define TW_DEFINE_DELIVERABLE(deliverableName, effectClass, ...)                                   \
    extern "C" TW_EXPORT std::intptr_t effectClass##Interface(void* effect, int code,              \
                                                              TwHostMessage* message);             \
    std::intptr_t effectClass##Interface(void* effect, int code, TwHostMessage* message) {         \
        return TwPluginInterface<effectClass>(effect, code, message);                              \
    }                                                                                              \
    namespace {                                                                                    \
    constexpr const TwDeliverableInfo& DeliverableRow = TwDeliverableRow(#deliverableName);        \
    std::unique_ptr<TwModule> MakeDeliverableModule() {                                            \
        return std::make_unique<Module>(DeliverableRow.documentation);                             \
    }                                                                                              \
    TwAudioPlugin* CreateDeliverablePlugin() {                                                     \
        return TW_DELIVERABLE_FIRST(__VA_ARGS__ __VA_OPT__(, ) TwCreateDeliverablePluginInstance)( \
            DeliverableRow, &effectClass##Interface);                                              \
    }                                                                                              \
    constexpr TwDeliverableEntry DeliverableEntry = {&MakeDeliverableModule, nullptr, 0,           \
                                                     &CreateDeliverablePlugin,                     \
                                                     TwGetHostIdentity(DeliverableRow)};           \
    }                                                                                              \
    const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {                                   \
        return DeliverableEntry;                                                                   \
    }

#define TW_DELIVERABLE_FIRST(first, ...) first
