// The editor of every deliverable for the headless renders and the layout checks: each row
// names the deliverable, its effect's interface function and how an instance is made.
#pragma once

#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/plugin.h"
#include "plugins/deliverable_effects.h"

#include <cstdint>

namespace tw_editor_deliverables {

using Factory = TwAudioPlugin* (*)(const TwDeliverableInfo&, TwPluginInterfaceFunction);

// A generator's row takes the generator build, every other row the deliverable build.
inline TwAudioPlugin* CreateInstance(const TwDeliverableInfo& row,
                                     TwPluginInterfaceFunction function) noexcept {
    return row.generator ? TwCreateGeneratorPluginInstance(row, function)
                         : TwCreateDeliverablePluginInstance(row, function);
}

struct Deliverable {
    const TwDeliverableInfo* row;
    TwPluginInterfaceFunction interfaceFunction;
    Factory create;
};

template <typename Effect>
std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<Effect>(effect, code, message);
}

#define TW_EDITOR_DELIVERABLE(name, effect)                                                        \
    {&TwDeliverableRow(#name), &Interface<effect>, &CreateInstance},
inline constexpr Deliverable Deliverables[] = {TW_DELIVERABLE_EFFECTS(TW_EDITOR_DELIVERABLE)};
#undef TW_EDITOR_DELIVERABLE

} // namespace tw_editor_deliverables
