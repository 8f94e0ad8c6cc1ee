// The popup menus other controls open through their presenter seams: the value menu of value
// controls (switchers, selectors) and the menu of all tabs of a tab set.
#pragma once

// Installs both presenters (TwControlValue::SetValueMenuPresenter, TwTabSet::SetMenuPresenter).
// The program or editor start-up calls it once on the GUI thread; calling it again changes
// nothing.
void TwInstallMenuPresenters() noexcept;

class TwControlValue;
class TwTabSet;

// Pops up one item per entry of the control's main value (item value = the entry index, the
// current entry as the current row, in the columns the value asks for) at the mouse cursor; a
// choice reaches the control through OnValueMenuChoice when the menu closes. The menu replaces the
// one the control opened before and is deleted with the control.
void TwShowValueMenu(TwControlValue& control);
// The same for the tabs of a tab set (a choice through OnListMenuChoice).
void TwShowTabMenu(TwTabSet& tabSet);
