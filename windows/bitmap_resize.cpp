// Scaled copies of bitmaps through the stretch the rasterizer installs.
#include "windows/bitmap.h"

#include "foundation/core/exception.h"

#include <atomic>

namespace {

constinit std::atomic<TwBitmapStretch> installedStretch{nullptr};

} // namespace

void TwSetBitmapStretch(TwBitmapStretch stretch) noexcept {
    installedStretch.store(stretch, std::memory_order_release);
}

void TwBitmap::ResizeFrom(const TwBitmap& source, TwSize size) {
    Free();
    if (size.width <= 0 || size.height <= 0 || source.IsEmpty()) {
        return;
    }
    if (source.GetWidth() == size.width && source.GetHeight() == size.height) {
        CopyFrom(source);
        return;
    }
    const TwBitmapStretch stretch = installedStretch.load(std::memory_order_acquire);
    if (stretch == nullptr) {
        throw TwException("TwBitmap::ResizeFrom", "No bitmap stretch is installed.");
    }
    TwBitmap expanded;
    const TwBitmap* pixelSource = &source;
    if (source.IsIndexed()) {
        expanded.Create(TwSize{source.GetWidth(), source.GetHeight()}, false);
        const std::array<TwColor, 256>& colours = *source.GetPalette();
        for (std::int32_t y = 0; y < source.GetHeight(); ++y) {
            const std::uint8_t* indexRow = source.GetIndexRow(y);
            TwColor* row = expanded.GetRow(y);
            for (std::int32_t x = 0; x < source.GetWidth(); ++x) {
                row[x] = colours[indexRow[x]];
            }
        }
        pixelSource = &expanded;
    }
    Create(size, true);
    stretch(*this, *pixelSource);
}

void TwBitmap::Resize(TwSize size) {
    if (size.width <= 0 || size.height <= 0 ||
        (size.width == GetWidth() && size.height == GetHeight())) {
        return;
    }
    TwBitmap resized;
    resized.ResizeFrom(*this, size);
    Adopt(resized);
}
