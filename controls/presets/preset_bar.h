// The preset bar: a "Presets" button and the previous and next preset buttons in the caption
// row of a control, served by a preset manager.
#pragma once

#include "presets/preset_manager.h"

class TwControl;

// Appends the three caption buttons "presetbutton" (the translated "Presets" with the icon
// "process" when showCaption is set, else the icon alone), "presetprevious" (icon "left") and
// "presetnext" (icon "right", a gap after it before caption buttons added later) to the
// control's caption buttons, with their help texts. Their clicks go to the manager: "Presets"
// opens the preset window (useMenu false) or shows the preset menu (useMenu true; "Edit" in it,
// or a presets file that cannot be read, opens the window), the others load the previous and the
// next preset, wrapping at both ends. The manager keeps the "Presets" button and the control in
// presetButton and presetBarControl. Bind the manager (name, object, refreshControl) before
// the first click. GUI thread.
void TwCreatePresetBar(TwPresetAccess& access, TwControl* control, bool showCaption, bool useMenu);

// Makes every preset manager's load reach the GUI: OnPresetLoaded is posted to the module's
// window system (its handlers run on the GUI thread) and the refresh control is laid out and
// repainted. TwCreatePresetBar and the preset window install it.
void TwInstallPresetLoadHooks() noexcept;

// The same for a manager of any edited type: the one call an editor makes.
template <typename X>
void CreatePresetBar(TwPresetManagerT<X>& manager, TwControl* control, bool showCaption,
                     bool useMenu) {
    TwCreatePresetBar(manager.GetAccess(), control, showCaption, useMenu);
}
