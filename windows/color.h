// TwColor: one pixel of a bitmap (blue, green, red, alpha in memory order) and its 8-bit HSV form.
#pragma once

#include <cstdint>

// Four bytes in memory order blue, green, red, alpha; as a 32-bit word 0xAARRGGBB. Colours are
// never premultiplied in a bitmap.
struct TwColor {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t alpha = 0;

    // Alpha in bits 24 to 31, red 16 to 23, green 8 to 15, blue 0 to 7.
    static constexpr TwColor FromValue(std::uint32_t value) noexcept {
        return TwColor{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                       static_cast<std::uint8_t>(value >> 16),
                       static_cast<std::uint8_t>(value >> 24)};
    }
    constexpr std::uint32_t ToValue() const noexcept {
        return static_cast<std::uint32_t>(blue) | static_cast<std::uint32_t>(green) << 8 |
               static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(alpha) << 24;
    }

    // 8-bit hue (0..255 for the full circle), saturation and value of blue, green and red; alpha is
    // not read. Integer arithmetic throughout, the hue wrapping modulo 256.
    void ToHSV(std::uint8_t& hue, std::uint8_t& saturation, std::uint8_t& value) const noexcept;
    // Sets blue, green and red from an 8-bit hue, saturation and value; alpha stays.
    void FromHSV(std::uint8_t hue, std::uint8_t saturation, std::uint8_t value) noexcept;

    friend constexpr bool operator==(const TwColor& a, const TwColor& b) noexcept {
        return a.ToValue() == b.ToValue();
    }
};

static_assert(sizeof(TwColor) == 4, "a pixel is four bytes");
