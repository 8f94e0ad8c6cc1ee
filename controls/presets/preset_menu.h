// The preset menu: the top-level presets of a manager's presets file, then "Edit" and "Close".
#pragma once

#include "foundation/string/string.h"

#include <cstdint>
#include <vector>

class TwControl;
class TwMenu;
class TwPresetAccess;
class TwXMLItem;

// The attachment tag under which the anchor keeps the preset menu it opened last ("TwPM").
inline constexpr std::int32_t TwPresetMenuTag = 0x5477504d;
// The values of the two fixed entries.
inline constexpr std::int32_t TwPresetMenuEditValue = 100000;
inline constexpr std::int32_t TwPresetMenuCloseValue = -1;

// Fills the menu from the document: one entry per "preset" element directly under the root, in
// document order, with the edited type's content and its position as value (each one appended
// to listed); then "Edit" (icon "process", value 100000) and "Close" (icon "close", value -1)
// with the descriptions.
void TwFillPresetMenu(TwMenu& menu, TwPresetAccess& access, const TwXMLItem& document,
                      TwControl* anchor, const TwString& editDescription,
                      const TwString& closeDescription, std::vector<TwXMLItem*>& listed);

// What a chosen value does: a listed position loads that preset with the anchor as control and
// gives false; "Edit" gives true (the caller opens the preset window); "Close", a dismissed
// menu and a value outside the list give false.
bool TwApplyPresetMenuChoice(TwPresetAccess& access, const std::vector<TwXMLItem*>& listed,
                             std::int32_t value, TwControl* anchor);

// Reads the manager's presets file anew and pops up the menu at the mouse cursor, kept by the
// anchor under TwPresetMenuTag; a chosen preset loads, "Edit" opens the preset window. Returns
// true without a menu when the file is missing or cannot be read (the caller opens the preset
// window), else false. GUI thread.
bool TwShowPresetMenu(TwPresetAccess& access, TwControl* anchor, const TwString& editDescription,
                      const TwString& closeDescription);

// The same as one modal run: the menu is shown for the anchor (null: no owner) at the mouse
// cursor and the call returns when it closes, a chosen preset loaded. True when the caller shows
// its editor instead: "Edit" was chosen, or the file is missing or cannot be read (no menu is
// shown). GUI thread.
bool TwRunPresetMenu(TwPresetAccess& access, TwControl* anchor, const TwString& editDescription,
                     const TwString& closeDescription);
