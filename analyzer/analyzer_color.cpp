// The analyzer colour's text form and its hue, saturation and value conversions.
#include "analyzer/analyzer_color.h"

#include "foundation/string/conversion.h"

#include <algorithm>
#include <cmath>

namespace {

// Value steps between a left curve's colour and its right curve's.
constexpr int RightCurveValueShift = 64;
// With the split at 128 the shifted value stays within 64 .. 191: 127 goes up to 191, 128 goes
// down to 64, and 255 goes down to 191.
constexpr int ValueShiftThreshold = 128;

// The result is -1 for any other character, which FromHexText can tell apart from the digit 0.
int HexDigit(char16_t unit) noexcept {
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    return -1;
}

// Rounding comes first and the range limit second, so a result slightly outside 0 .. 255 is held
// there instead of wrapping in the cast.
std::uint8_t ToByte(double value) noexcept {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

TwString TwAnalyzerColor::ToHexText() const {
    TwString text = UInt64ToString(red, 16, 2, u'0');
    text += UInt64ToString(green, 16, 2, u'0');
    text += UInt64ToString(blue, 16, 2, u'0');
    text += UInt64ToString(alpha, 16, 2, u'0');
    return text;
}

bool TwAnalyzerColor::FromHexText(const TwString& text) noexcept {
    const int length = text.GetLength();
    if (length != 6 && length != 8)
        return false;
    // The digits are gathered here and copied to the members only at the end, so a bad digit in
    // the last pair leaves the colour as it was. The preset 255 is the alpha of a six-digit text.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // The length is even here, so text[i + 1] is within the text.
    for (int i = 0; i < length; i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    red = bytes[0];
    green = bytes[1];
    blue = bytes[2];
    alpha = bytes[3];
    return true;
}

void TwAnalyzerColor::ToHSV(int& hue, int& saturation, int& value) const noexcept {
    const int high = std::max({red, green, blue});
    const int low = std::min({red, green, blue});
    const int delta = high - low;
    value = high;
    saturation = high == 0 ? 0 : static_cast<int>(std::lround(delta * 255.0 / high));
    // A grey has no hue, and returning here also avoids dividing by a zero delta below.
    if (delta == 0) {
        hue = 0;
        return;
    }
    // Sector 0 .. 6 of the colour circle, then 256 hue steps per circle.
    double sector;
    if (high == red)
        sector = static_cast<double>(green - blue) / delta;
    else if (high == green)
        sector = 2.0 + static_cast<double>(blue - red) / delta;
    else
        sector = 4.0 + static_cast<double>(red - green) / delta;
    // Reds that lean towards blue come out negative: {172, 0, 172} gives -1, which becomes sector
    // 5 and hue 213.
    if (sector < 0.0)
        sector += 6.0;
    // A sector just below 6 can round up to 256, which the remainder turns back into 0: {255, 0,
    // 1} has hue 0.
    hue = static_cast<int>(std::lround(sector * 256.0 / 6.0)) % 256;
}

TwAnalyzerColor TwAnalyzerColor::FromHSV(int hue, int saturation, int value,
                                         std::uint8_t alpha) noexcept {
    // Holding the hue at 255 keeps the sector below 6 (255 * 6 / 256 = 5.98), so index is 0 .. 5.
    hue = std::clamp(hue, 0, 255);
    const double s = std::clamp(saturation, 0, 255) / 255.0;
    const double v = std::clamp(value, 0, 255);
    const double sector = hue * 6.0 / 256.0;
    const int index = static_cast<int>(sector);
    const double fraction = sector - index;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * fraction);
    const double t = v * (1.0 - s * (1.0 - fraction));
    // These are the components of sector 0, which the default case keeps.
    double r = v, g = t, b = p;
    switch (index) {
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        break;
    }
    return {ToByte(r), ToByte(g), ToByte(b), alpha};
}

TwAnalyzerColor TwAnalyzerColor::WithShiftedValue() const noexcept {
    const int value = std::max({red, green, blue});
    const int shifted = value >= ValueShiftThreshold ? std::max(value - RightCurveValueShift, 0)
                                                     : std::min(value + RightCurveValueShift, 255);
    // Black has no ratio to scale by, so it becomes the grey {64, 64, 64}.
    if (value == 0)
        return {static_cast<std::uint8_t>(shifted), static_cast<std::uint8_t>(shifted),
                static_cast<std::uint8_t>(shifted), alpha};
    // Scaling every component by the same factor keeps hue and saturation exactly.
    const double factor = static_cast<double>(shifted) / value;
    return {ToByte(red * factor), ToByte(green * factor), ToByte(blue * factor), alpha};
}
