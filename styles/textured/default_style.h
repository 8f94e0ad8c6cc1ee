// Making the textured style the default style of the GUI object, and rebuilding it safely.
#pragma once

class TwStyle;
class TwTexturedStyle;
class TwWindows;
class TwXMLItem;

// GUI thread. When the GUI object has no default style, makes a TwTexturedStyle with its
// defaults, initialises it with the object (which loads the built-in pack) and makes it the
// default style. Answers the default style. Failures of the initialisation pass on and leave
// the object without a default style.
TwStyle& TwInstallDefaultStyle(TwWindows& windows);

// GUI thread. Builds a fresh textured style from the settings (its pack chosen by "Style"),
// initialises it and only then makes it the default style in place of the old one. When
// loading or initialising throws, the old style with its pack and its fonts stays the default
// and the exception passes on: a pack lacking a required element never leaves windows without
// a complete style. Controls look the style up at every query, so they follow the swap.
TwTexturedStyle& TwRebuildDefaultStyle(TwWindows& windows, TwXMLItem& settings);
