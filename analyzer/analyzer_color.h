// TwAnalyzerColor: an 8-bit red, green, blue, alpha colour with its hexadecimal text form and the
// value shift the analyzer uses to tell right-channel curves from left ones.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

// A plain colour record. The text form is eight upper-case hexadecimal digits, red, green, blue,
// alpha ("0000ACFF"); six digits read with alpha 255.
struct TwAnalyzerColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    constexpr TwAnalyzerColor() noexcept = default;
    constexpr TwAnalyzerColor(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                              std::uint8_t a = 255) noexcept
        : red(r), green(g), blue(b), alpha(a) {}

    friend constexpr bool operator==(const TwAnalyzerColor&, const TwAnalyzerColor&) = default;

    TwString ToHexText() const;
    // Six or eight hexadecimal digits (either case, nothing else): true and the colour set;
    // any other text gives false and leaves the colour unchanged.
    bool FromHexText(const TwString& text) noexcept;

    // Hue, saturation and value, 0 .. 255 each (value = the largest component).
    void ToHSV(int& hue, int& saturation, int& value) const noexcept;
    // The colour of hue, saturation and value (0 .. 255 each, held in range) with this alpha.
    static TwAnalyzerColor FromHSV(int hue, int saturation, int value,
                                   std::uint8_t alpha = 255) noexcept;

    // The same hue and saturation with the value lowered by 64 when it is 128 or more (not below
    // 0), raised by 64 otherwise (at most 255); alpha kept.
    TwAnalyzerColor WithShiftedValue() const noexcept;
};
