// What the modulator editor's two files share: the translated texts and labels, and the knob
// grids and fixed-height controls of its columns and pages.
#pragma once

#include "foundation/string/string.h"
#include "xml/values/content.h"

class TwContainer;
class TwControl;
class TwLayout;

namespace tw_modulator_editor {

TwString Translated(const char* text);
TwContentRef Label(const char* text);
// Keeps the control at its natural height; the graphs and the list take the room left.
void KeepHeight(TwControl& control);
// A column of controls in a container of its own: the grid for knobs, then panels below.
TwContainer* GridHolder(TwControl& parent, TwLayout& column, const char* name, int columns);

} // namespace tw_modulator_editor
