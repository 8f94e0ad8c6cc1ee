// The band type icons: one small picture per band type, the shape of the type's magnitude
// response, shown by the band window's type buttons and the band list's type buttons.
#pragma once

#include "windows/bitmap.h"

// Pixels of one icon.
inline constexpr int BandTypeImageWidth = 40;
inline constexpr int BandTypeImageHeight = 24;

// The icon of the type (held within 0..8), drawn on first use and shared by every equalizer of
// the process; transparent outside the curve. GUI thread.
TwBitmap& GetBandTypeImage(int type);
