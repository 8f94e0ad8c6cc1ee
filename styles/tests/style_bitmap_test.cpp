// Tests of the resampling of a style's images.
#include "styles/base/style_bitmap.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(TwResizeStyleBitmapTest, IndexedImagesBecomeTrueColourAtTheNewSize) {
    std::array<TwColor, 256> palette{};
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

TEST(TwResizeStyleBitmapTest, EqualOrEmptyTargetsLeaveThePixels) {
    TwBitmap bitmap(TwSize{3, 3}, true);
    bitmap.Fill(TwColor{1, 2, 3, 4});
    for (TwSize target : {TwSize{3, 3}, TwSize{0, 5}, TwSize{5, 0}, TwSize{-2, 4}}) {
        TwResizeStyleBitmap(bitmap, target);
        EXPECT_EQ((TwSize{bitmap.GetWidth(), bitmap.GetHeight()}), (TwSize{3, 3}));
        EXPECT_EQ(bitmap.GetRow(2)[2], (TwColor{1, 2, 3, 4}));
    }
}

} // namespace
