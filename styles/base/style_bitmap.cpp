// Resampling of a style's images through the rasterizer's stretched transfer.
#include "styles/base/style_bitmap.h"

#include "raster/stretch.h"

namespace {

// The 32-bit form of an indexed bitmap (its palette colours), as the stretch samples pixels.
void ExpandIndexed(const TwBitmap& source, TwBitmap& target) {
    const TwSize size{source.GetWidth(), source.GetHeight()};
    target.Create(size, true);
    const std::array<TwColor, 256>& palette = *source.GetPalette();
    for (std::int32_t y = 0; y < size.height; ++y) {
        const std::uint8_t* indexes = source.GetIndexRow(y);
        TwColor* pixels = target.GetRow(y);
        for (std::int32_t x = 0; x < size.width; ++x) {
            pixels[x] = palette[indexes[x]];
        }
    }
}

} // namespace

void TwResizeStyleBitmap(TwBitmap& bitmap, TwSize size) {
    if (bitmap.IsEmpty() || size.width <= 0 || size.height <= 0 ||
        (size.width == bitmap.GetWidth() && size.height == bitmap.GetHeight())) {
        return;
    }
    TwBitmap expanded;
    const TwBitmap* source = &bitmap;
    if (bitmap.IsIndexed()) {
        ExpandIndexed(bitmap, expanded);
        source = &expanded;
    }
    TwBitmap resized(size, true);
    TwBitmapOps::StretchBlt(resized, TwRect{0, 0, size.width - 1, size.height - 1}, *source, 0.0f,
                            0.0f, static_cast<float>(source->GetWidth() - 1),
                            static_cast<float>(source->GetHeight() - 1),
                            [](TwColor& target, TwColor sample) { target = sample; });
    bitmap.Free();
    bitmap.Adopt(resized);
}
