// The value-entry prompt of the value controls: the text field in which a user types a new
// value for a tracker, rotator or knob.
#pragma once

#include "foundation/string/string.h"

class TwControlValue;

// Shows the prompt for one value of the control: the title and the value's current text. When
// the user accepts the prompt, it hands the text to TwAcceptValueEntry. The dialogs' library,
// which lies above the controls, installs its prompt; without one no prompt opens.
using TwValueEntryPrompt = void (*)(TwControlValue& control, bool second, const TwString& title,
                                    const TwString& text);

// Installs the prompt (null: none); returns the one installed before.
TwValueEntryPrompt TwSetValueEntryPrompt(TwValueEntryPrompt prompt) noexcept;

// Opens the prompt for the main value or, with second, the second value ("Enter new value",
// "Enter new maximum value", both translated). Nothing without that value or a prompt.
void TwEditValue(TwControlValue& control, bool second);

// Sets the chosen value from the accepted text (GUI thread), then refreshes
// the control and posts its notification. False when the value is missing or did not change.
bool TwAcceptValueEntry(TwControlValue& control, bool second, const TwString& text);
