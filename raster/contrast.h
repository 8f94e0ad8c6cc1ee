// Contrast and brightness adjustment of a bitmap in place.
#pragma once

#include <cstdint>

class TwBitmap;

// k is the contrast factor (255 = unchanged), b the brightness offset (0 = unchanged).
struct TwContrastAndBrightness {
    std::int32_t contrast = 255;
    std::int32_t brightness = 0;
};

// Inside the clip rectangle, each of blue, green and red becomes k x (c - 127) / 255 + b + 127
// (the division truncating), clamped to 0..255; alpha is never changed.
void TwChangeContrastAndBrightness(TwBitmap& bitmap,
                                   const TwContrastAndBrightness& change) noexcept;
