// Resampling of a style's images to the style's scale.
#pragma once

#include "windows/bitmap.h"

// Resamples the bitmap to the size as TwBitmap::Resize does, with the rasterizer's stretch
// installed first: bilinear sampling of the whole image onto the whole target, opaque (the
// samples replace the pixels, alpha included). An indexed image becomes 32-bit. An equal size
// leaves the pixels untouched; a target of width or height 0 or less, or an empty bitmap, leaves
// the bitmap unchanged. Throws TwException when the pixels cannot be had; the bitmap is then
// unchanged.
void TwResizeStyleBitmap(TwBitmap& bitmap, TwSize size);
