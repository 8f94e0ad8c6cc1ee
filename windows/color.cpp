// The 8-bit HSV conversions of TwColor.
#include "windows/color.h"

#include <algorithm>

void TwColor::ToHSV(std::uint8_t& hue, std::uint8_t& saturation,
                    std::uint8_t& value) const noexcept {
    const int b = blue;
    const int g = green;
    const int r = red;
    const int largest = std::max({b, g, r});
    const int smallest = std::min({b, g, r});
    const int range = largest - smallest;
    value = static_cast<std::uint8_t>(largest);
    if (range == 0) {
        hue = 0;
        saturation = 0;
        return;
    }
    saturation = static_cast<std::uint8_t>(range * 255 / largest);
    // A sixth of the circle is 255 / 6 hue units; green starts at 85, blue at 170.
    int h;
    if (r == largest) {
        h = (g - b) * 255 / (6 * range);
    } else if (g == largest) {
        h = 85 + (b - r) * 255 / (6 * range);
    } else {
        h = 170 + (r - g) * 255 / (6 * range);
    }
    hue = static_cast<std::uint8_t>(h);
}

void TwColor::FromHSV(std::uint8_t hue, std::uint8_t saturation, std::uint8_t value) noexcept {
    if (saturation == 0) {
        blue = green = red = value;
        return;
    }
    const int x = 6 * hue;
    const int sector = x >> 8;
    const int fraction = x & 255;
    const int s = saturation;
    const int v = value;
    const auto p = static_cast<std::uint8_t>(((255 - s) * (v + 1)) >> 8);
    const auto q = static_cast<std::uint8_t>(((255 - (((s + 1) * fraction) >> 8)) * (v + 1)) >> 8);
    const auto t =
        static_cast<std::uint8_t>(((255 - (((s + 1) * (255 - fraction)) >> 8)) * (v + 1)) >> 8);
    const auto vv = static_cast<std::uint8_t>(v);
    switch (sector) {
    case 0:
        red = vv, green = t, blue = p;
        break;
    case 1:
        red = q, green = vv, blue = p;
        break;
    case 2:
        red = p, green = vv, blue = t;
        break;
    case 3:
        red = p, green = q, blue = vv;
        break;
    case 4:
        red = t, green = p, blue = vv;
        break;
    default:
        red = vv, green = p, blue = q;
        break;
    }
}
