// A-B-C-D morphing: the live settings are saved into the current slot, the editor's morph window
// blends slots A to D, and the result stays in the current slot or moves to slot E.
#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/adapter/program_slots.h"
#include "effect/adapter/state_document.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

namespace {

constexpr const char* MorphQuestion =
    "Preset {0} is currently selected, which means that the changes you have made using ABCD "
    "morphing will replace it. ABCD morphing uses presets A,B,C and D, so next time you use it "
    "you would be morphing different presets, because you are going to change one of them."
    "<p><p><b>Would you like to select preset E, so that the ABCD settings will be preseved?";

// The slot that keeps a morph result made while one of A to D was current.
constexpr int PreservingSlot = 4;

bool HoldsState(const TwXMLItem& item) noexcept {
    return !item.GetName().IsEmpty() || item.GetAttributeCount() > 0 || item.GetSubItemCount() > 0;
}

} // namespace

void TwAudioEffectPluginToAudioPluginAdapter::OnPresetMorph() {
    TwGuardEntry("OnPresetMorph", [&] {
        const int current = currentProgramSlot;
        if (current < 0 || current >= ProgramSlotCount) {
            return;
        }
        TwXMLItem& slot = programSlots[current];
        slot.ClearContent();
        TwStoreContext storing(true, &slot);
        StoreSettings(storing);

        TwStateEditorSeam& seam = TwGetStateEditorSeam();
        TwXMLItem keptState;
        if (seam.RunMorphWindow(*this, keptState) == 1) {
            if (current < MorphSlotCount) {
                const TwString question = TwFormat(MorphQuestion)
                                              .InsertString(TwGetProgramSlotLabel(current))
                                              .GetString();
                if (seam.AskQuestion(question, TwString())) {
                    currentProgramSlot = PreservingSlot;
                    requestedProgramSlot = PreservingSlot;
                    seam.RefreshABCDDisplay(*this);
                }
            }
            return;
        }
        // Cancelled: back to the settings from before the morph. A window that kept nothing
        // restores them from the slot saved above, which holds the same state. The drag sent
        // the blended values to the host; it hears of every restored one, as after a preset
        // change.
        TwStoreContext loading(false, HoldsState(keptState) ? &keptState : &slot);
        StoreSettings(loading);
        SendAllParameters();
    });
}
