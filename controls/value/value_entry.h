// The value-entry prompt of the value controls: the text field in which a user types a new
// value for a tracker, rotator or knob; and the value menu that lists a value's items.
#pragma once

#include "foundation/string/string.h"
#include "xml/values/content.h"

#include <cstdint>
#include <vector>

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

// One entry of a value control's value menu: the item's content and whether it is the main
// value's current item (every entry can be chosen).
struct TwValueMenuEntry {
    TwContentRef content;
    bool current = false;
};

// The items of the main value, in order; empty without a main value.
std::vector<TwValueMenuEntry> TwGetValueMenuEntries(TwControlValue& control);

// The choice of the value menu: -1 (no entry chosen) or an index outside the items changes
// nothing; otherwise the main value takes the item, and the control refreshes, posts its
// notification and updates its layout (GUI thread).
void TwChooseValueMenuEntry(TwControlValue& control, std::int32_t index);
