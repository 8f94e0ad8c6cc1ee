// Bitmap resizing through the rasterizer's stretch: the drawer's stretched copy, opaque.
#include "raster/bitmap_stretch.h"

#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

namespace {

// Checks that resizing a bitmap gives exactly the pixels of the drawer's opaque stretched copy.
// The source is a small gradient whose rows and columns all differ, so a shifted or swapped sample
// shows up. One path stretches it through a drawer, the other through Resize or ResizeFrom, and
// SamePixels compares the two results. Both tests install the stretch before they resize anything.
void Gradient(TwBitmap& bitmap, TwSize size) {
    bitmap.Create(size, false);
    for (std::int32_t y = 0; y < size.height; ++y) {
        for (std::int32_t x = 0; x < size.width; ++x) {
            bitmap.At(x, y) =
                TwColor{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60), 200,
                        static_cast<std::uint8_t>(100 + x)};
        }
    }
}

bool SamePixels(const TwBitmap& a, const TwBitmap& b) {
    // The sizes must match first, because the loops below use a's size to index b. Two empty
    // bitmaps compare equal.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return false;
    }
    for (std::int32_t y = 0; y < a.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < a.GetWidth(); ++x) {
            if (a.At(x, y).ToValue() != b.At(x, y).ToValue()) {
                return false;
            }
        }
    }
    return true;
}

TEST(TwBitmapStretchTest, ResizeDrawsWhatTheDrawersStretchedCopyDraws) {
    TwInstallBitmapStretch();
    // Against the 5 x 4 source these sizes widen and flatten, narrow and heighten, shrink both
    // ways, and reduce to a single pixel.
    for (const TwSize size : {TwSize{9, 2}, TwSize{2, 7}, TwSize{3, 3}, TwSize{1, 1}}) {
        TwBitmap source;
        Gradient(source, TwSize{5, 4});
        TwBitmap expected(size, true);
        TwDrawerToTwBitmap drawer(&expected);
        drawer.StretchBlt(TwRect{0, 0, size.width - 1, size.height - 1}, source, TwRect{0, 0, 4, 3},
                          255, TwColorOp::Copy);

        TwBitmap resized;
        resized.CopyFrom(source);
        resized.Resize(size);
        EXPECT_TRUE(SamePixels(resized, expected)) << size.width << " x " << size.height;
        EXPECT_TRUE(resized.HasSystemBitmap());

        // The destination starts at 20 x 20, so the comparison also proves that ResizeFrom
        // replaces the old size.
        TwBitmap into(TwSize{20, 20}, false);
        into.ResizeFrom(source, size);
        EXPECT_TRUE(SamePixels(into, expected)) << size.width << " x " << size.height;
    }
}

TEST(TwBitmapStretchTest, SameSizeCopiesAndIndexedSourcesAreExpandedFirst) {
    TwInstallBitmapStretch();
    TwBitmap source;
    Gradient(source, TwSize{4, 3});
    TwBitmap copy;
    copy.ResizeFrom(source, TwSize{4, 3});
    EXPECT_TRUE(SamePixels(copy, source));

    std::array<TwColor, 256> palette{};
    // Index 0 keeps the zero colour and is not used by the row, so a wrong palette lookup changes
    // the result.
    palette[1] = TwColor::FromValue(0xFF102030);
    palette[2] = TwColor::FromValue(0xFF405060);
    TwBitmap indexed;
    indexed.CreateIndexed(TwSize{2, 1}, palette);
    indexed.GetIndexRow(0)[0] = 1;
    indexed.GetIndexRow(0)[1] = 2;
    TwBitmap expanded(TwSize{2, 1}, false);
    expanded.At(0, 0) = palette[1];
    expanded.At(1, 0) = palette[2];
    TwBitmap fromIndexed;
    TwBitmap fromExpanded;
    fromIndexed.ResizeFrom(indexed, TwSize{5, 2});
    fromExpanded.ResizeFrom(expanded, TwSize{5, 2});
    EXPECT_FALSE(fromIndexed.IsIndexed());
    EXPECT_TRUE(SamePixels(fromIndexed, fromExpanded));

    TwBitmap kept;
    kept.CopyFrom(source);
    kept.Resize(TwSize{0, 0});
    EXPECT_TRUE(SamePixels(kept, source)) << "no size: unchanged";
}

} // namespace
