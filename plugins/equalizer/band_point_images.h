// The band point images: one disc per band in the band's colour with the band number, drawn by
// the band point graph and the band list's enable buttons.
#pragma once

#include "windows/bitmap.h"
#include "windows/color.h"

class TwControl;

// The name of the style pack image the band points are made from.
inline constexpr const char* BandPointImageName = "eqeqpoint";

// The colour (blue, green, red, alpha) of the band (held within 0..5).
TwColor GetBandColour(int band) noexcept;

// Builds the images from the style pack image of the control's style, recoloured per band and
// numbered in the style's bold font. Shared by every equalizer of the process and built again
// only when the style's image changes size (its content scale changed): the images are rebuilt
// in place, so references to them stay valid. A style without the image leaves them empty
// (0 x 0), and the callers then draw their fallbacks. GUI thread.
void LoadBandPointImages(TwControl& control);

// The image of a band (held within 0..5) that is on; empty until LoadBandPointImages made it.
TwBitmap& GetBandPointImage(int band);
// The same disc greyed and faded: the look of a band that is off.
TwBitmap& GetBandPointOffImage(int band);
