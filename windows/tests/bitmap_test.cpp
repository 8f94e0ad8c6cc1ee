// Bitmaps: creation, failure, copies, clipping, sampling and the premultiplied copy.
#include "windows/bitmap.h"

#include "windows/alpha_mask.h"

#include <array>

#include "foundation/core/exception.h"

#include <gtest/gtest.h>

// An extent of zero or less in either direction makes the whole bitmap empty: TwSize{10, 0} must
// report width 0 as well, not 10.
TEST(TwBitmapTest, EmptySizesAndZeroedPixels) {
    for (const TwSize size : {TwSize{0, 10}, TwSize{-1, -1}, TwSize{10, 0}}) {
        TwBitmap bitmap(size, false);
        EXPECT_EQ(bitmap.GetWidth(), 0);
        EXPECT_EQ(bitmap.GetPixels(), nullptr);
        // Rectangles hold inclusive right and bottom edges, so the full clip of a w x h bitmap is
        // {0, 0, w - 1, h - 1}. For 0 x 0 that gives -1, -1, and for the 3 x 2 bitmap below 2, 1.
        EXPECT_EQ(bitmap.GetClipRect(), (TwRect{0, 0, -1, -1}));
    }
    TwBitmap bitmap(TwSize{3, 2}, true);
    EXPECT_TRUE(bitmap.HasSystemBitmap());
    EXPECT_EQ(bitmap.GetClipRect(), (TwRect{0, 0, 2, 1}));
    // One running index covers both rows of three, so this also relies on the rows following each
    // other without padding.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bitmap.GetPixels()[i], TwColor{});
    }
}

TEST(TwBitmapTest, SameSizeKeepsThePixels) {
    TwBitmap bitmap(TwSize{3, 2}, false);
    bitmap.Fill(TwColor{1, 2, 3, 4});
    bitmap.SetClipRect(TwRect{1, 1, 1, 1});
    // Only the size decides whether the pixels are kept; asking for a system bitmap this time does
    // not clear them.
    bitmap.Create(TwSize{3, 2}, true);
    EXPECT_EQ(bitmap.At(2, 1), (TwColor{1, 2, 3, 4}));
    // Pixel (2, 1) exists in both sizes, so a value left over from the 3 x 2 contents would show
    // here. The narrow clip set above is replaced by the full one of the new size.
    bitmap.Create(TwSize{4, 2}, false);
    EXPECT_EQ(bitmap.At(2, 1), TwColor{});
    EXPECT_EQ(bitmap.GetClipRect(), (TwRect{0, 0, 3, 1}));
}

TEST(TwBitmapTest, AFailedCreateLeavesAConsistentEmptyBitmap) {
    TwBitmap bitmap(TwSize{3, 2}, true);
    // 65536 * 16385 pixels of 4 bytes are 2^32 + 262144 bytes. Computed in 32 bits the size would
    // wrap to 262144 and the allocation would succeed with far too little memory.
    EXPECT_THROW(bitmap.Create(TwSize{65536, 16385}, true), TwException);
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_FALSE(bitmap.HasSystemBitmap());
    EXPECT_EQ(bitmap.GetClipRect(), (TwRect{0, 0, -1, -1}));
    // The empty clip {0, 0, -1, -1} leaves nothing of the 10 x 10 rectangle, so the fill must
    // return without touching the null pixel pointer. The Create after it shows that the object
    // stays usable after a failure.
    bitmap.FillRect(TwRect{0, 0, 10, 10}, TwColor{1, 1, 1, 1});
    bitmap.Create(TwSize{2, 2}, false);
    EXPECT_EQ(bitmap.GetWidth(), 2);
}

TEST(TwBitmapTest, CopyAssignAndAdopt) {
    TwBitmap source(TwSize{2, 2}, true);
    source.At(1, 1) = TwColor{5, 6, 7, 8};
    TwBitmap copy;
    // Assign copies the pixels but not the kind of storage: the source has a system bitmap and the
    // copy does not.
    copy.Assign(source);
    EXPECT_FALSE(copy.HasSystemBitmap());
    EXPECT_EQ(copy.At(1, 1), (TwColor{5, 6, 7, 8}));
    TwBitmap owner;
    // Adopt moves the storage itself, so the new owner has the system bitmap and the source is
    // left empty with a null pixel pointer.
    owner.Adopt(source);
    EXPECT_TRUE(owner.HasSystemBitmap());
    EXPECT_EQ(owner.At(1, 1), (TwColor{5, 6, 7, 8}));
    EXPECT_EQ(source.GetWidth(), 0);
    EXPECT_EQ(source.GetPixels(), nullptr);
}

TEST(TwBitmapTest, FillRectAndCopyRectStayInsideTheClip) {
    TwBitmap bitmap(TwSize{4, 4}, false);
    bitmap.SetClipRect(TwRect{1, 1, 2, 2});
    // The width of this rectangle does not fit in 32 bits. It has to be cut to the clip before any
    // width or height is computed from it.
    bitmap.FillRect(TwRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, TwColor{9, 9, 9, 9});
    EXPECT_EQ(bitmap.At(1, 1), (TwColor{9, 9, 9, 9}));
    EXPECT_EQ(bitmap.At(0, 0), TwColor{});
    // Column 3 lies just beyond the inclusive right edge 2, so treating the edge as exclusive or
    // filling one column too many would be noticed.
    EXPECT_EQ(bitmap.At(3, 2), TwColor{});
    TwBitmap source(TwSize{2, 2}, false);
    source.Fill(TwColor{1, 2, 3, 4});
    bitmap.ResetClipRect();
    // Of the target rectangle only (3, 3) lies in the 4 x 4 bitmap, and it receives source pixel
    // (0, 0). The rectangle is also larger than the 2 x 2 source.
    bitmap.CopyRect(TwRect{3, 3, 9, 9}, source, 0, 0);
    EXPECT_EQ(bitmap.At(3, 3), (TwColor{1, 2, 3, 4}));
}

TEST(TwBitmapTest, BilinearSamplingAtTheEdges) {
    TwBitmap wide(TwSize{2, 2}, false);
    wide.Fill(TwColor{255, 255, 255, 255});
    // The two weights of a pass add up to 255 while the sum is shifted by 8, so each pass loses a
    // little: 255 * 255 >> 8 = 254, then 254 * 255 >> 8 = 253.
    EXPECT_EQ(wide.GetPixelBilinear(0.5f, 0.5f), (TwColor{253, 253, 253, 253}));
    TwBitmap narrow(TwSize{1, 3}, false);
    narrow.Fill(TwColor{255, 255, 255, 255});
    // With a single column there is nothing to blend across, so only one pass rounds down and the
    // result is 254 instead of 253.
    EXPECT_EQ(narrow.GetPixelBilinear(0.0f, 1.0f), (TwColor{254, 254, 254, 254}));
    // One row, so no row below may be read. At x = 2 the row gives 200 * 255 >> 8 = 199, and the
    // second weighting gives 199 * 255 >> 8 = 198. The huge coordinates further down do not fit an
    // int, so they must be limited while still floats.
    TwBitmap ramp(TwSize{3, 1}, false);
    ramp.At(1, 0) = TwColor{100, 0, 0, 0};
    ramp.At(2, 0) = TwColor{200, 0, 0, 0};
    // At the last column: weight 255 on it, from the last two columns.
    EXPECT_EQ(ramp.GetPixelBilinear(2.0f, 0.0f).blue, ((((100 * 0 + 200 * 255) >> 8) * 255) >> 8));
    // Positions outside the bitmap are read at its nearest edge, never outside.
    EXPECT_EQ(ramp.GetPixelBilinear(-1e30f, 5e30f).blue, 0);
    EXPECT_EQ(TwBitmap().GetPixelBilinear(0.0f, 0.0f), TwColor{});
}

TEST(TwBitmapTest, PremultipliedCopyIsASnapshot) {
    TwBitmap bitmap(TwSize{1, 1}, true);
    bitmap.At(0, 0) = TwColor{255, 255, 255, 255};
    bitmap.CreateSystemBitmapWithAlpha();
    // Each colour channel becomes 255 * 255 >> 8 = 254, while alpha itself is stored unchanged.
    EXPECT_EQ(bitmap.GetSystemBitmapWithAlpha()[0], (TwColor{254, 254, 254, 255}));
    bitmap.At(0, 0) = TwColor{0, 0, 0, 0};
    // Later changes to the pixels do not reach the copy; it has to be created again to pick them
    // up.
    EXPECT_EQ(bitmap.GetSystemBitmapWithAlpha()[0], (TwColor{254, 254, 254, 255}));
    bitmap.ReleaseSystemBitmapWithAlpha();
    EXPECT_EQ(bitmap.GetSystemBitmapWithAlpha(), nullptr);
    TwBitmap empty;
    EXPECT_THROW(empty.CreateSystemBitmapWithAlpha(), TwException);
}

TEST(TwBitmapTest, FlipAndAlpha) {
    TwBitmap bitmap(TwSize{1, 3}, false);
    bitmap.At(0, 0) = TwColor{1, 0, 0, 0};
    bitmap.At(0, 2) = TwColor{3, 0, 0, 0};
    bitmap.FlipVertical();
    EXPECT_EQ(bitmap.At(0, 0).blue, 3);
    EXPECT_EQ(bitmap.At(0, 2).blue, 1);
    // Read back from the middle row, which the flip of an odd height leaves in place and which was
    // never written before.
    bitmap.SetAlpha(200);
    EXPECT_EQ(bitmap.At(0, 1).alpha, 200);
}

TEST(TwBaseBitmapTest, AttachmentsAreOwnedAndReplaced) {
    // Counts its living instances through a reference, so the counter must be declared outside the
    // bitmap's scope and outlive it.
    struct Counted : TwObject {
        explicit Counted(int& alive) : alive(alive) { ++alive; }
        ~Counted() override { --alive; }
        int& alive;
    };
    int alive = 0;
    {
        TwBitmap bitmap;
        bitmap.SetAttachment(7, std::make_unique<Counted>(alive));
        // Setting a tag again destroys the previous owned object, hence one instance alive and not
        // two.
        bitmap.SetAttachment(7, std::make_unique<Counted>(alive));
        EXPECT_EQ(alive, 1);
        EXPECT_NE(bitmap.GetAttachment(7), nullptr);
        EXPECT_EQ(bitmap.GetAttachment(8), nullptr);
        // Seven more tags join tag 7 and fill all eight places; a borrowed null takes a place too.
        for (int tag = 100; tag < 107; ++tag) {
            bitmap.SetBorrowedAttachment(tag, nullptr);
        }
        // The ninth tag is refused. The object passed in is destroyed with the failed call, so the
        // count stays at 1.
        EXPECT_THROW(bitmap.SetAttachment(200, std::make_unique<Counted>(alive)), TwException);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(TwBitmapTest, IndexedBitmaps) {
    std::array<TwColor, 256> palette{};
    palette[1] = TwColor{10, 20, 30, 40};
    TwBitmap bitmap;
    bitmap.CreateIndexed(TwSize{2, 3}, palette);
    ASSERT_TRUE(bitmap.IsIndexed());
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    bitmap.GetIndexRow(0)[0] = 1;
    bitmap.GetIndexRow(2)[1] = 1;
    // Rows change places while columns stay: the 1 at row 0, column 0 moves to row 2, and the one
    // at row 2, column 1 moves to row 0.
    bitmap.FlipVertical();
    EXPECT_EQ(bitmap.GetIndexRow(2)[0], 1);
    EXPECT_EQ(bitmap.GetIndexRow(0)[1], 1);
    // The same size keeps the indexes and the palette.
    bitmap.CreateIndexed(TwSize{2, 3}, std::array<TwColor, 256>{});
    EXPECT_EQ((*bitmap.GetPalette())[1], (TwColor{10, 20, 30, 40}));

    TwAlphaMask mask;
    bitmap.ExtractAlphaMask(mask);
    // The mask takes its values from the palette, not from the indexes: index 1 at (0, 2) gives
    // alpha 40, index 0 beside it gives 0.
    EXPECT_EQ(mask.Get(0, 2), 40);
    EXPECT_EQ(mask.Get(1, 2), 0);

    // A copy outlives its source; fills and alpha change only the palette.
    TwBitmap copy;
    {
        TwBitmap source;
        source.CopyFrom(bitmap);
        copy.CopyFrom(source);
    }
    copy.SetAlpha(99);
    EXPECT_EQ((*copy.GetPalette())[1].alpha, 99);
    copy.Fill(TwColor{1, 1, 1, 1});
    // Fill writes its colour into the palette entries and leaves the index at 1, so every pixel
    // shows the colour without being rewritten.
    EXPECT_EQ(copy.GetIndexRow(2)[0], 1);
    EXPECT_EQ((*copy.GetPalette())[0], (TwColor{1, 1, 1, 1}));
    // Create at the same size turns an indexed bitmap into a 32-bit one.
    copy.Create(TwSize{2, 3}, false);
    EXPECT_FALSE(copy.IsIndexed());
    ASSERT_NE(copy.GetPixels(), nullptr);
}

TEST(TwBitmapTest, HsvFiltersKeepAlpha) {
    TwBitmap bitmap(TwSize{1, 1}, false);
    const TwColor start{0x20, 0x80, 0xE0, 0x7F};
    struct Case {
        const char* name;
        void (*apply)(TwBitmap&);
        TwColor expected;
    };
    // Expected colours go through the same integer conversion as the filters, so both sides round
    // alike. Alpha is preset because FromHSV leaves it alone.
    const auto fromHsv = [](std::uint8_t h, std::uint8_t s, std::uint8_t v) {
        TwColor c{0, 0, 0, 0x7F};
        c.FromHSV(h, s, v);
        return c;
    };
    std::uint8_t h, s, v;
    start.ToHSV(h, s, v);
    const Case cases[] = {
        {"grey", [](TwBitmap& b) { b.AdjustSaturation(0, 0.0f); }, fromHsv(h, 0, v)},
        {"offset clamps", [](TwBitmap& b) { b.AdjustSaturation(1000, 1.0f); }, fromHsv(h, 255, v)},
        {"colorize at full weight",
         [](TwBitmap& b) {
             b.Colorize(TwColor{0xFF, 0, 0, 255});
         },
         TwColor{}},
        {"zero weight keeps the pixel",
         [](TwBitmap& b) {
             // Even with weight 0 the blend multiplies by 255 and shifts by 8, so each channel
             // ends one lower: 0x20 * 255 >> 8 = 0x1F, 0x80 gives 0x7F and 0xE0 gives 0xDF.
             b.Tint(TwColor{0xFF, 0, 0, 0});
         },
         TwColor{0x1F, 0x7F, 0xDF, 0x7F}},
    };
    for (const Case& c : cases) {
        // The filters work in place, so each case has to start again from the same pixel.
        bitmap.At(0, 0) = start;
        c.apply(bitmap);
        EXPECT_EQ(bitmap.At(0, 0).alpha, 0x7F) << c.name;
        // A default colour marks a case in which only alpha is checked.
        if (c.expected != TwColor{}) {
            EXPECT_EQ(bitmap.At(0, 0), c.expected) << c.name;
        }
    }
}

TEST(TwBitmapTest, ResizeWithoutTheRasterizersStretchFailsAndKeepsTheBitmap) {
    // This program links no rasterizer, so nothing installed a stretch.
    TwBitmap bitmap(TwSize{3, 2}, false);
    bitmap.Fill(TwColor::FromValue(0xFF112233));
    TwBitmap target(TwSize{4, 4}, false);
    EXPECT_THROW(target.ResizeFrom(bitmap, TwSize{6, 4}), TwException);
    // A failed ResizeFrom empties its target, whereas a failed Resize below must leave its own
    // bitmap as it was.
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_THROW(bitmap.Resize(TwSize{6, 4}), TwException);
    ASSERT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.At(2, 1).ToValue(), 0xFF112233u);
    target.ResizeFrom(bitmap, TwSize{3, 2}); // the same size needs no stretch
    EXPECT_EQ(target.At(1, 1).ToValue(), 0xFF112233u);
}
