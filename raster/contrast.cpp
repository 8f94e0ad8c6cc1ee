// Per-channel contrast around 127 and a brightness offset.
#include "raster/contrast.h"

#include "windows/bitmap.h"

#include <algorithm>

void TwChangeContrastAndBrightness(TwBitmap& bitmap,
                                   const TwContrastAndBrightness& change) noexcept {
    const TwRect& clip = bitmap.GetClipRect();
    auto adjust = [&change](std::uint8_t channel) {
        // 64-bit: any factor and offset are accepted.
        const std::int64_t n =
            std::int64_t{change.contrast} * (channel - 127) / 255 + change.brightness + 127;
        // Clamping before the narrowing cast keeps large results from wrapping: contrast 510 turns
        // channel 200 into 510 x 73 / 255 + 127 = 273, stored as 255.
        return static_cast<std::uint8_t>(std::clamp<std::int64_t>(n, 0, 255));
    };
    // Right and bottom are inclusive, so a clip rectangle of 0, 0, -1, -1 runs neither loop and
    // leaves the pixels alone.
    for (std::int32_t y = clip.top; y <= clip.bottom; ++y) {
        TwColor* row = bitmap.GetRow(y);
        for (std::int32_t x = clip.left; x <= clip.right; ++x) {
            TwColor& pixel = row[x];
            pixel.blue = adjust(pixel.blue);
            pixel.green = adjust(pixel.green);
            pixel.red = adjust(pixel.red);
        }
    }
}
