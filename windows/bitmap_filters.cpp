// The HSV image filters of bitmaps: colourise, tint and saturation.
#include "windows/bitmap.h"

#include <algorithm>

namespace {

// Recolours a bitmap through one shared walk, ApplyFilter, which hands a filter each pixel, or
// each palette entry of an indexed bitmap, to change in place. Two of the filters build a new
// colour in HSV and blend it in with the given colour's alpha as weight; the saturation filter
// writes its result directly.
std::uint8_t MixChannel(std::uint8_t next, std::uint8_t old, int weight) {
    return static_cast<std::uint8_t>((next * weight + old * (255 - weight)) >> 8);
}

// Blue, green and red of the pixel move towards the new colour by the weight; alpha stays.
void MixTowards(TwColor& pixel, TwColor next, int weight) {
    pixel.blue = MixChannel(next.blue, pixel.blue, weight);
    pixel.green = MixChannel(next.green, pixel.green, weight);
    pixel.red = MixChannel(next.red, pixel.red, weight);
}

} // namespace

template <typename Filter>
void TwBitmap::ApplyFilter(Filter filter) {
    if (indexed) {
        // Index bytes stay untouched, so the work is 256 entries whatever the bitmap's size.
        for (TwColor& entry : *palette) {
            filter(entry);
        }
        return;
    }
    const std::size_t count = static_cast<std::size_t>(GetWidth()) * GetHeight();
    for (std::size_t i = 0; i < count; ++i) {
        filter(pixels[i]);
    }
}

void TwBitmap::Colorize(TwColor colour) {
    std::uint8_t hue, saturation, value;
    colour.ToHSV(hue, saturation, value);
    // Hue and weight are the same for every pixel and are worked out once. Weight 0 still passes
    // through the mix, where 200 becomes 200 * 255 >> 8 = 199.
    ApplyFilter([hue, weight = colour.alpha](TwColor& pixel) {
        std::uint8_t h, s, v;
        pixel.ToHSV(h, s, v);
        TwColor next;
        next.FromHSV(hue, s, v);
        MixTowards(pixel, next, weight);
    });
}

void TwBitmap::Tint(TwColor colour) {
    std::uint8_t hue, saturation, value;
    colour.ToHSV(hue, saturation, value);
    ApplyFilter([hue, saturation, weight = colour.alpha](TwColor& pixel) {
        TwColor next;
        // The largest channel is the HSV value, so a pixel of 10, 200, 30 keeps its brightness of
        // 200 without a full conversion.
        next.FromHSV(hue, saturation, std::max({pixel.blue, pixel.green, pixel.red}));
        MixTowards(pixel, next, weight);
    });
}

void TwBitmap::AdjustSaturation(std::int32_t offset, float factor) {
    ApplyFilter([offset, factor](TwColor& pixel) {
        std::uint8_t h, s, v;
        pixel.ToHSV(h, s, v);
        // Clamped before converting: huge factors never overflow the integer.
        const double scaled = std::clamp(static_cast<double>(s) * factor, -1.0e6, 1.0e6);
        // Summed in 64 bits so that an extreme offset cannot overflow. Saturation 100 with factor
        // 1.5 and offset -20 gives 130.
        const std::int64_t changed = static_cast<std::int64_t>(scaled) + offset;
        pixel.FromHSV(h, static_cast<std::uint8_t>(std::clamp<std::int64_t>(changed, 0, 255)), v);
    });
}
