// Resampling of a style's images through the bitmaps' own resize.
#include "styles/base/style_bitmap.h"

#include "raster/bitmap_stretch.h"

void TwResizeStyleBitmap(TwBitmap& bitmap, TwSize size) {
    // A style scales its images while it initialises, which may come before any renderer or
    // window system installed the rasterizer's stretch.
    TwInstallBitmapStretch();
    bitmap.Resize(size);
}
