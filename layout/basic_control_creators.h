// The XML tags of the buttons, check boxes, statics, panels, colour boxes and progress bars.
#pragma once

#include "layout/xml_control_loader.h"

// Registers "button", "repeaterbutton", "checkbox", "static", "panel", "panelgradient",
// "colorbox" and "progressbar", "tabset", "zoomer", "splitter" and "switcher", "coloreditor"
// and "colorselectbutton", "listbox" and "menubar", and "container", "multilinestatic", "edit",
// "multilineedit" and "vector2deditor" with the loader.
void TwRegisterBasicControlCreators(TwControl::TwXmlLoader& loader);
