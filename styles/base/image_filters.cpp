// Texture filters, main-colour tints and colour inversion on bitmaps and single colours.
#include "styles/base/image_filters.h"

#include "raster/bitmap_renderer.h"
#include "raster/contrast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Below this difference a filter value counts as neutral.
constexpr double NeutralTolerance = 1.0e-20;

// trunc(value) as an int32, saturated, NaN giving 0: definitions may hold any text.
std::int32_t TruncateToInt(double value) noexcept {
    // NaN is caught first because std::clamp would pass it through, and converting NaN to an
    // integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // The limit is used with both signs, so the lowest result is -2147483647. A double holds it
    // exactly, so the cast cannot overflow.
    constexpr double limit = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, -limit, limit));
}

// The two weights add up to 255 while the shift divides by 256, so results lean slightly downward:
// channel 200, target 100, weight 128 gives 38200 >> 8 = 149, and weight 0 turns 200 into 199.
std::uint8_t Blend(std::uint8_t channel, std::uint8_t target, int weight) noexcept {
    return static_cast<std::uint8_t>((channel * (255 - weight) + target * weight) >> 8);
}

} // namespace

bool TwFilterValueChanged(float value, float neutral) noexcept {
    // Written as a negated less-than so that NaN, for which each comparison is false, counts as
    // changed.
    return !(std::fabs(static_cast<double>(value) - neutral) < NeutralTolerance);
}

void TwChangeContrast(TwBitmap& bitmap, std::int32_t contrast, std::int32_t brightness) noexcept {
    if (bitmap.IsIndexed() || bitmap.GetPixels() == nullptr) {
        return;
    }
    TwChangeContrastAndBrightness(bitmap, TwContrastAndBrightness{contrast, brightness});
}

void TwInvertColors(TwBitmap& bitmap) noexcept {
    auto invert = [](TwColor& colour) {
        colour.blue = static_cast<std::uint8_t>(255 - colour.blue);
        colour.green = static_cast<std::uint8_t>(255 - colour.green);
        colour.red = static_cast<std::uint8_t>(255 - colour.red);
    };
    if (bitmap.IsIndexed()) {
        for (TwColor& entry : *bitmap.GetPalette()) {
            invert(entry);
        }
        // The pixels of an indexed bitmap only refer to palette entries, so inverting the palette
        // is enough.
        return;
    }
    TwColor* pixels = bitmap.GetPixels();
    const std::size_t count = static_cast<std::size_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    for (std::size_t i = 0; pixels != nullptr && i < count; ++i) {
        invert(pixels[i]);
    }
}

TwColor TwMainColorTint(TwColor mainColor, std::uint8_t amount) noexcept {
    // Adding 1 to alpha lets full strength survive the shift: 255 * 256 >> 8 = 255. Small products
    // vanish: amount 1 with alpha 254 gives 0, so an amount other than 0 can still yield a tint of
    // alpha 0.
    mainColor.alpha = static_cast<std::uint8_t>((amount * (mainColor.alpha + 1)) >> 8);
    return mainColor;
}

void TwTintColor(TwColor& colour, TwColor tint, bool withSaturation) noexcept {
    // Without this exit a weight of 0 would still darken the colour, 255 becoming 254.
    if (tint.alpha == 0) {
        return;
    }
    std::uint8_t hue, saturation, value;
    tint.ToHSV(hue, saturation, value);
    TwColor target = colour;
    if (withSaturation) {
        target.FromHSV(hue, saturation, std::max({colour.blue, colour.green, colour.red}));
    } else {
        std::uint8_t ownHue, ownSaturation, ownValue;
        colour.ToHSV(ownHue, ownSaturation, ownValue);
        target.FromHSV(hue, ownSaturation, ownValue);
    }
    colour.blue = Blend(colour.blue, target.blue, tint.alpha);
    colour.green = Blend(colour.green, target.green, tint.alpha);
    colour.red = Blend(colour.red, target.red, tint.alpha);
}

bool TwFilterTexture(TwBitmap& bitmap, const TwTextureFilter& filter, const TwMainColorTints& tints,
                     const TwMainColors& mainColors, TwRenderer_TwBitmap* renderer) {
    bool changed = false;
    if (TwFilterValueChanged(filter.contrast, 1.0f) ||
        TwFilterValueChanged(filter.brightness, 0.0f)) {
        // Both values are scaled to 255 as full scale and then truncated: contrast 1.5 is passed
        // as 382, brightness -0.1 as -25.
        TwChangeContrast(bitmap, TruncateToInt(filter.contrast * 255.0),
                         TruncateToInt(filter.brightness * 255.0));
        changed = true;
    }
    if (TwFilterValueChanged(filter.saturationOffset, 0.0f) ||
        TwFilterValueChanged(filter.saturationFactor, 1.0f)) {
        bitmap.AdjustSaturation(TruncateToInt(filter.saturationOffset), filter.saturationFactor);
        changed = true;
    }
    for (std::size_t i = 0; i < tints.amounts.size(); ++i) {
        if (tints.amounts[i] == 0) {
            continue;
        }
        const TwColor tint = TwMainColorTint(mainColors[i], tints.amounts[i]);
        changed = true;
        if (tint.alpha == 0) {
            // A blend of weight 0 would still take 1/256 off every channel.
            continue;
        }
        if (tints.withSaturation != 0) {
            bitmap.Tint(tint);
        } else {
            bitmap.Colorize(tint);
        }
    }
    if (changed && renderer != nullptr) {
        renderer->UpdateBitmap(bitmap);
    }
    return changed;
}

void TwTintImageColors(TwColor& colour, TwColor& rectangleColour, const TwMainColorTints& tints,
                       const TwMainColors& mainColors) noexcept {
    for (std::size_t i = 0; i < tints.amounts.size(); ++i) {
        if (tints.amounts[i] == 0) {
            continue;
        }
        const TwColor tint = TwMainColorTint(mainColors[i], tints.amounts[i]);
        // Each tint works on the result of the one before, so the order of the main colours
        // matters. Alpha 0 needs no test here, since TwTintColor returns at once for it.
        TwTintColor(colour, tint, tints.withSaturation != 0);
        TwTintColor(rectangleColour, tint, tints.withSaturation != 0);
    }
}
