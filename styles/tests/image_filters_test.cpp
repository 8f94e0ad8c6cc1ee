// Texture filters, main-colour tints and inversion: the arithmetic on known pixels.
#include "styles/base/image_filters.h"

#include "raster/bitmap_renderer.h"

#include <gtest/gtest.h>

#include <vector>

// Found by argument lookup from GoogleTest's printers (TwColor lives in the global namespace).
static std::ostream& operator<<(std::ostream& out, const TwColor& colour) {
    // The int casts make the channels print as numbers; a std::uint8_t sent to a stream would come
    // out as a character.
    return out << "rgba(" << int{colour.red} << ", " << int{colour.green} << ", "
               << int{colour.blue} << ", " << int{colour.alpha} << ")";
}

namespace {

// TwColor lists its channels as blue, green, red, alpha, so this helper lets the tests write
// colours in the usual order. Writing TwColor{255, 0, 0, 255} directly would give blue, not red.
constexpr TwColor Rgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                       std::uint8_t alpha = 255) {
    return TwColor{blue, green, red, alpha};
}

constexpr TwColor Red = Rgba(255, 0, 0);
constexpr TwColor Blue = Rgba(0, 0, 255);

// One row of the pixels.
void SetPixels(TwBitmap& bitmap, const std::vector<TwColor>& pixels) {
    bitmap.Create(TwSize{static_cast<std::int32_t>(pixels.size()), 1}, false);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        bitmap.At(static_cast<std::int32_t>(i), 0) = pixels[i];
    }
}

// Reads GetWidth() pixels from the start, which is the whole bitmap only because SetPixels makes
// it one row high.
std::vector<TwColor> Pixels(const TwBitmap& bitmap) {
    return std::vector<TwColor>(bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetWidth());
}

// The blend the tints use: (pixel * (255 - a) + target * a) >> 8 per channel, alpha kept.
TwColor Blended(TwColor pixel, TwColor target, int weight) {
    // The weights add up to 255 but the shift divides by 256, so a non-zero channel ends slightly
    // low at both ends: 128 at weight 0 or towards 128 at weight 255 gives 32640 >> 8 = 127.
    // Expected values must go through this rounding instead of using the target colour itself.
    auto mix = [weight](int a, int b) {
        return static_cast<std::uint8_t>((a * (255 - weight) + b * weight) >> 8);
    };
    return TwColor{mix(pixel.blue, target.blue), mix(pixel.green, target.green),
                   mix(pixel.red, target.red), pixel.alpha};
}

// Blended takes its alpha from the pixel, so the alpha passed here does not reach the expected
// colours.
TwColor FromHsv(std::uint8_t hue, std::uint8_t saturation, std::uint8_t value, std::uint8_t alpha) {
    TwColor colour{0, 0, 0, alpha};
    colour.FromHSV(hue, saturation, value);
    return colour;
}

std::uint8_t HueOf(TwColor colour) {
    std::uint8_t hue, saturation, value;
    colour.ToHSV(hue, saturation, value);
    return hue;
}

// One row of the table: the input pixels, what is done to them, the pixels wanted and the value
// TwFilterTexture must return.
struct FilterCase {
    const char* name;
    TwTextureFilter filter;
    TwMainColorTints tints;
    TwMainColors mains;
    std::vector<TwColor> input;
    std::vector<TwColor> expected;
    // The expected return value, kept apart from the pixels because a tint can count as run while
    // every pixel stays the same, as in the alpha 0 case.
    bool changed;
};

// Sets slot 0 only, so the first main colour is the one that tints. With withSaturation at 1 the
// target takes the main colour's saturation as well as its hue; at 0 it takes the hue alone, which
// leaves a grey pixel grey.
TwMainColorTints Tint0(std::uint8_t amount, std::uint8_t withSaturation = 1) {
    TwMainColorTints tints;
    tints.amounts[0] = amount;
    tints.withSaturation = withSaturation;
    return tints;
}

// Alpha 200 instead of 255, so a filter that reset or tinted the alpha would show up in the
// comparison.
const TwColor Grey = Rgba(128, 128, 128, 200);

// The four filter numbers stand for contrast, brightness, saturation offset and saturation factor,
// in that order; 1, 0, 0, 1 changes nothing. With factor 0 the grey takes the largest channel, not
// an average: 200, 100, 100 becomes 200 in all three. The opaque tint keeps the pixel's value of
// 128 and takes red's hue and saturation.
const FilterCase filterCases[] = {
    {"neutral values leave the bitmap",
     {},
     {},
     {},
     {Rgba(12, 200, 99, 7)},
     {Rgba(12, 200, 99, 7)},
     false},
    // k = 127: 255 -> 128 * 127 / 255 + 127 = 190, 0 -> -127 * 127 / 255 + 127 = 64.
    {"contrast 0.5",
     {0.5f, 0.0f, 0.0f, 1.0f},
     {},
     {},
     {Rgba(255, 0, 127, 9)},
     {Rgba(190, 64, 127, 9)},
     true},
    {"brightness 1 saturates every channel",
     {1.0f, 1.0f, 0.0f, 1.0f},
     {},
     {},
     {Rgba(0, 77, 255, 3)},
     {Rgba(255, 255, 255, 3)},
     true},
    {"saturation factor 0 makes grey",
     {1.0f, 0.0f, 0.0f, 0.0f},
     {},
     {},
     {Rgba(200, 100, 100)},
     {Rgba(200, 200, 200)},
     true},
    {"full tint with an opaque main colour takes its hue",
     {},
     Tint0(255),
     {Red},
     {Grey},
     {Blended(Grey, FromHsv(0, 255, 128, 200), 255)},
     true},
    // The blend itself keeps 255 of 256 parts: grey 128 becomes grey 127.
    {"hue-only tint keeps a grey pixel grey",
     {},
     Tint0(255, 0),
     {Red},
     {Grey},
     {Rgba(127, 127, 127, 200)},
     true},
    {"main colour of alpha 0 changes nothing but counts",
     {},
     Tint0(255),
     {Rgba(255, 0, 0, 0)},
     {Grey},
     {Grey},
     true},
};

} // namespace

// Each case gets a new bitmap, and both the return value and the pixels are checked, since either
// can be wrong without the other.
TEST(TwImageFiltersTest, TextureFilterTable) {
    for (const FilterCase& c : filterCases) {
        TwBitmap bitmap;
        SetPixels(bitmap, c.input);
        EXPECT_EQ(TwFilterTexture(bitmap, c.filter, c.tints, c.mains, nullptr), c.changed)
            << c.name;
        EXPECT_EQ(Pixels(bitmap), c.expected) << c.name;
    }
}

// Both pixels start partly saturated, at about 127 and 226 of 255, so the large offset pushes them
// past the end of the range. They must stop at 255; a sum that wrapped round in a byte would land
// lower.
TEST(TwImageFiltersTest, SaturationOffsetOfThreeHundredSaturatesFully) {
    TwBitmap bitmap;
    SetPixels(bitmap, {Rgba(200, 100, 100), Rgba(10, 90, 50)});
    TwTextureFilter filter;
    filter.saturationOffset = 300.0f;
    ASSERT_TRUE(TwFilterTexture(bitmap, filter, {}, {}, nullptr));
    for (const TwColor& pixel : Pixels(bitmap)) {
        std::uint8_t hue, saturation, value;
        pixel.ToHSV(hue, saturation, value);
        EXPECT_EQ(saturation, 255) << pixel;
    }
}

TEST(TwImageFiltersTest, SecondTintActsOnTheFirstOnesResult) {
    TwBitmap bitmap;
    SetPixels(bitmap, {Grey});
    TwMainColorTints tints;
    tints.amounts = {255, 255, 0, 0};
    ASSERT_TRUE(TwFilterTexture(bitmap, {}, tints, {Red, Blue}, nullptr));
    const TwColor afterRed = Blended(Grey, FromHsv(0, 255, 128, 200), 255);
    // The second target takes its value from the brightest channel left by the first tint. That is
    // 127, because the first blend turned 128 into 127, and the second blend then gives blue 32385
    // >> 8 = 126. Tinting the original grey would give 127 instead.
    const TwColor expected = Blended(
        afterRed, FromHsv(HueOf(Blue), 255, std::max(afterRed.red, afterRed.blue), 200), 255);
    EXPECT_EQ(bitmap.At(0, 0), expected);
    EXPECT_EQ(HueOf(bitmap.At(0, 0)), HueOf(Blue));
}

TEST(TwImageFiltersTest, RendererCopyIsDroppedOnlyWhenAFilterRan) {
    TwRenderer_TwBitmap renderer;
    TwBitmap bitmap;
    SetPixels(bitmap, {Grey, Red});
    // The neutral call has to come first: it must leave this system copy in place so that the
    // contrast call has one to drop. After the contrast call the copy would show outdated pixels.
    bitmap.CreateSystemBitmapWithAlpha();
    ASSERT_FALSE(TwFilterTexture(bitmap, {}, {}, {}, &renderer));
    EXPECT_NE(bitmap.GetSystemBitmapWithAlpha(), nullptr);
    ASSERT_TRUE(TwFilterTexture(bitmap, {0.5f, 0.0f, 0.0f, 1.0f}, {}, {}, &renderer));
    EXPECT_EQ(bitmap.GetSystemBitmapWithAlpha(), nullptr);
}

// The two small differences lie on either side of the tolerance. They are measured from 0 because
// a float near 1 cannot hold steps that small.
TEST(TwImageFiltersTest, ChangedMeansAtLeastTheTolerance) {
    EXPECT_FALSE(TwFilterValueChanged(1.0f, 1.0f));
    EXPECT_TRUE(TwFilterValueChanged(1.0e-19f, 0.0f));
    EXPECT_FALSE(TwFilterValueChanged(1.0e-21f, 0.0f));
}

TEST(TwImageFiltersTest, TintColourAlphaFollowsTheAmount) {
    struct Case {
        std::uint8_t amount;
        std::uint8_t mainAlpha;
        std::uint8_t expected;
    };
    // The expected alpha is amount * main alpha / 255, rounded to the nearest: 100 * 127 / 255 =
    // 49.8 gives 50, where cutting off the fraction would give 49.
    for (const Case& c :
         {Case{255, 255, 255}, Case{255, 0, 0}, Case{128, 255, 128}, Case{100, 127, 50}}) {
        const TwColor tint = TwMainColorTint(Rgba(1, 2, 3, c.mainAlpha), c.amount);
        EXPECT_EQ(tint.alpha, c.expected) << int{c.amount} << " of " << int{c.mainAlpha};
        EXPECT_EQ(tint.red, 1);
    }
}

TEST(TwImageFiltersTest, ImageColoursAreTintedLikeTextures) {
    const TwColor fill = Rgba(90, 160, 90, 40);
    const TwColor outline = Rgba(0, 0, 0, 255);
    TwColor tintedFill = fill;
    TwColor tintedOutline = outline;
    TwMainColorTints tints;
    tints.amounts[2] = 255;
    TwMainColors mains{};
    mains[2] = Blue;
    TwTintImageColors(tintedFill, tintedOutline, tints, mains);

    // The same two colours go through the bitmap path as neighbouring pixels, so the two ways of
    // tinting are held to each other and not to numbers written here.
    TwBitmap reference;
    SetPixels(reference, {fill, outline});
    ASSERT_TRUE(TwFilterTexture(reference, {}, tints, mains, nullptr));
    EXPECT_EQ(tintedFill, reference.At(0, 0));
    EXPECT_EQ(tintedOutline, reference.At(1, 0));
    EXPECT_EQ(tintedFill.alpha, 40);

    // This fill has a saturation of its own, so a tint of the hue alone is visible on it, unlike
    // on a grey.
    TwColor hueOnly = fill;
    TwTintColor(hueOnly, Blue, false);
    EXPECT_EQ(HueOf(hueOnly), HueOf(Blue));
}

TEST(TwImageFiltersTest, InversionKeepsAlphaAndCoversPalettes) {
    // The single pixel starts as transparent black and must become transparent white: each colour
    // channel is 255 minus itself, and alpha stays 0.
    TwBitmap placeholder(TwSize{1, 1}, false);
    TwInvertColors(placeholder);
    EXPECT_EQ(placeholder.At(0, 0), Rgba(255, 255, 255, 0));

    std::array<TwColor, 256> palette{};
    // For an indexed bitmap the colours are in the palette, so the entry is what must change: 255
    // - 10 = 245, 255 - 20 = 235, 255 - 30 = 225, with alpha 40 kept.
    palette[1] = Rgba(10, 20, 30, 40);
    TwBitmap indexed;
    indexed.CreateIndexed(TwSize{2, 2}, palette);
    TwInvertColors(indexed);
    EXPECT_EQ((*indexed.GetPalette())[1], Rgba(245, 235, 225, 40));
}

TEST(TwImageFiltersTest, ContrastLeavesIndexedBitmaps) {
    std::array<TwColor, 256> palette{};
    palette[0] = Rgba(255, 0, 0);
    TwBitmap indexed;
    indexed.CreateIndexed(TwSize{2, 2}, palette);
    // True is returned although the palette stays as it was: the result says that the filter was
    // not neutral, not that a colour changed. On a 32-bit bitmap the same contrast would turn this
    // red into 190, 64, 64.
    EXPECT_TRUE(TwFilterTexture(indexed, {0.5f, 0.0f, 0.0f, 1.0f}, {}, {}, nullptr));
    EXPECT_EQ((*indexed.GetPalette())[0], Rgba(255, 0, 0));
}
