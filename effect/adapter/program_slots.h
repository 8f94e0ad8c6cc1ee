// Selecting program slots A to H of the adapter from the editor (the A-B-C-D control, the A/B
// button) and their letters.
#pragma once

#include "foundation/string/string.h"

class TwAudioEffectPluginToAudioPluginAdapter;

// The letter of a slot ("A" for 0 ... "H" for 7); empty outside 0 to 7.
TwString TwGetProgramSlotLabel(int slot);

// Requests the slot and switches to it (OnChangePreset). A slot outside 0 to 7 changes nothing.
// GUI thread.
void TwSelectProgramSlot(TwAudioEffectPluginToAudioPluginAdapter& plugin, int slot);

// The A/B button: switches to the previous slot, or to slot B when there is none.
void TwSelectPreviousProgramSlot(TwAudioEffectPluginToAudioPluginAdapter& plugin);
