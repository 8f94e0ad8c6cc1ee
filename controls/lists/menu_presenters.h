// The popup menus other controls open: the value menu of value controls (switchers,
// selectors), and the kept menu it, the tab set's menu of all tabs, the edits and the meters are
// built on.
#pragma once

#include <cstdint>
#include <functional>

class TwControl;
class TwControlValue;
class TwMenu;

// The attachment tags under which a control keeps the menu it opened last ("TwVM", "TwTM",
// "TwEM", "TwMM").
inline constexpr std::int32_t TwValueMenuTag = 0x54775644;
inline constexpr std::int32_t TwTabMenuTag = 0x5477544d;
inline constexpr std::int32_t TwEditMenuTag = 0x5477454d;
inline constexpr std::int32_t TwMeterMenuTag = 0x54774d4d;

// Pops up, at the mouse cursor and without a modal run, a new menu that fill fills. The control
// keeps it under the tag, deleting the menu it kept there before, and deletes it with itself.
// When the menu closes with a choice (a result value of 0 or more), onChoice receives the value;
// a cancelled menu (Escape, a click outside) calls nothing. A menu that fill leaves empty is
// kept but not shown. GUI thread.
void TwShowKeptMenu(TwControl& control, std::int32_t tag, const std::function<void(TwMenu&)>& fill,
                    std::function<void(std::int32_t)> onChoice);
// The menu the control keeps under the tag; null when it has none.
TwMenu* TwGetKeptMenu(const TwControl& control, std::int32_t tag);

// One item per entry of the control's main value (TwGetValueMenuEntries: item value = the entry
// index, the current entry as the current row, in the columns the value asks for); a choice
// goes to TwChooseValueMenuEntry.
void TwShowValueMenu(TwControlValue& control);
