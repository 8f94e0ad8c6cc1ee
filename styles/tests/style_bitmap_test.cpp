// Tests of the resampling of a style's images.
#include "styles/base/style_bitmap.h"

#include "raster/bitmap_stretch.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(TwResizeStyleBitmapTest, IndexedImagesBecomeTrueColourAtTheNewSize) {
    std::array<TwColor, 256> palette{};
    // TwColor starts with blue, so this entry has red 30, the number checked below. The whole
    // image shows this one colour, so wherever the sampler reads, it should give it back.
    palette[0] = TwColor{10, 20, 30, 255};
    TwBitmap bitmap;
    bitmap.CreateIndexed(TwSize{4, 2}, palette);
    TwResizeStyleBitmap(bitmap, TwSize{8, 6});
    ASSERT_FALSE(bitmap.IsIndexed());
    EXPECT_EQ((TwSize{bitmap.GetWidth(), bitmap.GetHeight()}), (TwSize{8, 6}));
    // The sampler's mix loses at most a little to rounding.
    const TwColor middle = bitmap.GetRow(3)[4];
    EXPECT_NEAR(middle.red, 30, 3);
    EXPECT_NEAR(middle.alpha, 255, 3);
}

// The targets cover the image's own size, a zero width, a zero height and a negative width. One
// bitmap serves all rounds, so a resize let through in one of them would also fail the later ones.
TEST(TwResizeStyleBitmapTest, EqualOrEmptyTargetsLeaveThePixels) {
    TwBitmap bitmap(TwSize{3, 3}, true);
    bitmap.Fill(TwColor{1, 2, 3, 4});
    for (TwSize target : {TwSize{3, 3}, TwSize{0, 5}, TwSize{5, 0}, TwSize{-2, 4}}) {
        TwResizeStyleBitmap(bitmap, target);
        EXPECT_EQ((TwSize{bitmap.GetWidth(), bitmap.GetHeight()}), (TwSize{3, 3}));
        EXPECT_EQ(bitmap.GetRow(2)[2], (TwColor{1, 2, 3, 4}));
    }
}

// A 32-bit image whose channels and alpha all change across it, and its indexed twin.
void GradientImage(TwBitmap& bitmap, bool indexed) {
    constexpr TwSize size{7, 5};
    std::array<TwColor, 256> palette{};
    for (int index = 0; index < 256; ++index) {
        // The casts wrap modulo 256, so the channels rise and fall at different rates: index 100
        // gives blue 300 - 256 = 44, green 155, red 700 - 512 = 188 and alpha 100.
        palette[static_cast<std::size_t>(index)] =
            TwColor{static_cast<std::uint8_t>(index * 3), static_cast<std::uint8_t>(255 - index),
                    static_cast<std::uint8_t>(index * 7), static_cast<std::uint8_t>(index)};
    }
    if (indexed) {
        bitmap.CreateIndexed(size, palette);
    } else {
        bitmap.Create(size, false);
    }
    for (std::int32_t y = 0; y < size.height; ++y) {
        for (std::int32_t x = 0; x < size.width; ++x) {
            // The largest sum, 6 * 37 + 4 * 11 = 266, wraps to index 10, so the index always fits
            // the palette. Both kinds of image use the same index and therefore show the same
            // colours.
            const auto index = static_cast<std::uint8_t>(x * 37 + y * 11);
            if (indexed) {
                bitmap.GetIndexRow(y)[x] = index;
            } else {
                bitmap.At(x, y) = palette[index];
            }
        }
    }
}

// The style's resampling draws exactly what the bitmap's own resize draws, up, down and mixed.
TEST(TwResizeStyleBitmapTest, PixelsEqualTheBitmapsOwnResize) {
    // Called before the first Resize, so that the bitmap's own resize runs with the stretch
    // installed.
    TwInstallBitmapStretch();
    for (const bool indexed : {false, true}) {
        // From 7 x 5 these sizes enlarge both ways, shrink both ways, widen while lowering, and
        // reduce the image to a single pixel.
        for (const TwSize size : {TwSize{14, 10}, TwSize{3, 2}, TwSize{10, 4}, TwSize{1, 1}}) {
            TwBitmap styled;
            TwBitmap resized;
            GradientImage(styled, indexed);
            GradientImage(resized, indexed);
            TwResizeStyleBitmap(styled, size);
            resized.Resize(size);
            ASSERT_EQ((TwSize{styled.GetWidth(), styled.GetHeight()}),
                      (TwSize{resized.GetWidth(), resized.GetHeight()}));
            for (std::int32_t y = 0; y < size.height; ++y) {
                for (std::int32_t x = 0; x < size.width; ++x) {
                    // Compared without a tolerance and as whole values, so a difference of one
                    // step in any channel, alpha included, fails.
                    ASSERT_EQ(styled.At(x, y).ToValue(), resized.At(x, y).ToValue())
                        << (indexed ? "indexed " : "") << size.width << " x " << size.height
                        << " at " << x << ", " << y;
                }
            }
        }
    }
}

} // namespace
