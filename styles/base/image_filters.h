// Texture filters (contrast, brightness, saturation), main-colour tints and colour inversion,
// applied while a style is built so that drawing never filters.
#pragma once

#include "windows/bitmap.h"
#include "windows/color.h"

#include <array>
#include <cstdint>

class TwRenderer_TwBitmap;

// The four main colours of a style, each with its own alpha.
using TwMainColors = std::array<TwColor, 4>;

// The filter values of one texture, neutral by default.
struct TwTextureFilter {
    // Contrast factor c; 1 leaves the contrast.
    float contrast = 1.0f;
    // Brightness offset b in units of full scale (255); 0 leaves it.
    float brightness = 0.0f;
    // Saturation offset in HSV units 0 to 255, truncated toward zero before use.
    float saturationOffset = 0.0f;
    // Saturation factor; 1 leaves it.
    float saturationFactor = 1.0f;
};

// How much a texture or an image colour is tinted towards each main colour.
struct TwMainColorTints {
    // Tint amount towards main colour i; 0 = none.
    std::array<std::uint8_t, 4> amounts{};
    // Not 0: take hue and saturation of the main colour; 0: only its hue.
    std::uint8_t withSaturation = 1;
};

// True when a filter value differs from its neutral value by at least 1e-20.
[[nodiscard]] bool TwFilterValueChanged(float value, float neutral) noexcept;

// Each of red, green and blue inside the clip rectangle becomes (c - 127) * k / 255 + m + 127,
// the division truncating toward zero, clamped to 0 to 255. An indexed bitmap is left alone.
void TwChangeContrast(TwBitmap& bitmap, std::int32_t contrast, std::int32_t brightness) noexcept;

// Red, green and blue of every pixel (indexed: every palette entry) become 255 minus themselves;
// alpha stays.
void TwInvertColors(TwBitmap& bitmap) noexcept;

// The tint colour towards a main colour: the main colour with its alpha replaced by
// (amount * (alpha + 1)) >> 8.
[[nodiscard]] TwColor TwMainColorTint(TwColor mainColor, std::uint8_t amount) noexcept;

// The single-colour tint: with saturation the target takes hue and saturation of the tint and
// the colour's largest channel as value, without it only the tint's hue. Each of red, green and
// blue becomes (colour * (255 - a) + target * a) >> 8, a the tint's alpha; alpha stays. A tint
// of alpha 0 leaves the colour exactly as it is.
void TwTintColor(TwColor& colour, TwColor tint, bool withSaturation) noexcept;

// Filters a freshly loaded texture in place: contrast and brightness, then saturation, then the
// tints towards main colours 0 to 3 in that order, each step only when its values are changed.
// Returns whether any step ran; then the renderer, when given, drops its cached copy of the
// bitmap. A tint of alpha 0 (main colour alpha 0) changes no pixel but still counts as a step.
bool TwFilterTexture(TwBitmap& bitmap, const TwTextureFilter& filter, const TwMainColorTints& tints,
                     const TwMainColors& mainColors, TwRenderer_TwBitmap* renderer);

// Tints an image's fill colour and then its rectangle colour towards each main colour whose
// amount is not 0, in order 0 to 3.
void TwTintImageColors(TwColor& colour, TwColor& rectangleColour, const TwMainColorTints& tints,
                       const TwMainColors& mainColors) noexcept;
