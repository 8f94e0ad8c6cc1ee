// Switching between the eight program slots: the live settings go into the current slot and the
// requested slot's state becomes the live settings.
#include "effect/adapter/program_slots.h"

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "foundation/core/report.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

namespace {

bool IsProgramSlot(int slot) noexcept {
    return slot >= 0 && slot < TwAudioEffectPluginToAudioPluginAdapter::ProgramSlotCount;
}

} // namespace

TwString TwGetProgramSlotLabel(int slot) {
    if (!IsProgramSlot(slot)) {
        return TwString();
    }
    return TwString::FromChar(static_cast<char16_t>(u'A' + slot));
}

void TwSelectProgramSlot(TwAudioEffectPluginToAudioPluginAdapter& plugin, int slot) {
    if (!IsProgramSlot(slot)) {
        return;
    }
    plugin.SetRequestedProgramSlot(slot);
    plugin.OnChangePreset();
}

void TwSelectPreviousProgramSlot(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    const int previous = plugin.GetPreviousProgramSlot();
    TwSelectProgramSlot(plugin, IsProgramSlot(previous) ? previous : 1);
}

void TwAudioEffectPluginToAudioPluginAdapter::OnChangePreset(bool tellHost) {
    TwGuardEntry("OnChangePreset", [&] {
        const int current = currentProgramSlot;
        const int requested = requestedProgramSlot;
        // A slot index outside A to H (a damaged document, a stray control value) is refused.
        if (requested == current || !IsProgramSlot(requested) || !IsProgramSlot(current)) {
            requestedProgramSlot = current;
            return;
        }
        TwXMLItem& leaving = programSlots[current];
        leaving.ClearContent();
        TwStoreContext storing(true, &leaving);
        StoreSettings(storing);
        previousProgramSlot = current;
        currentProgramSlot = requested;
        TwStoreContext loading(false, &programSlots[requested]);
        StoreSettings(loading);
        if (tellHost) {
            SendAllParameters();
        }
    });
}
