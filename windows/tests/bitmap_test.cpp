// Bitmaps: creation, failure, copies, clipping, sampling and the premultiplied copy.
#include "windows/bitmap.h"

#include "foundation/core/exception.h"

#include <gtest/gtest.h>

TEST(TwBitmapTest, EmptySizesAndZeroedPixels) {
    for (const TwSize size : {TwSize{0, 10}, TwSize{-1, -1}, TwSize{10, 0}}) {
        TwBitmap bitmap(size, false);
        EXPECT_EQ(bitmap.GetWidth(), 0);
        EXPECT_EQ(bitmap.GetPixels(), nullptr);
        EXPECT_EQ(bitmap.GetClipRect(), (TwRect{0, 0, -1, -1}));
    }
    TwBitmap bitmap(TwSize{3, 2}, true);
    EXPECT_TRUE(bitmap.HasSystemBitmap());
    EXPECT_EQ(bitmap.GetClipRect(), (TwRect{0, 0, 2, 1}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bitmap.GetPixels()[i], TwColor{});
    }
}

TEST(TwBitmapTest, SameSizeKeepsThePixels) {
    TwBitmap bitmap(TwSize{3, 2}, false);
    bitmap.Fill(TwColor{1, 2, 3, 4});
    bitmap.SetClipRect(TwRect{1, 1, 1, 1});
    bitmap.Create(TwSize{3, 2}, true);
    EXPECT_EQ(bitmap.At(2, 1), (TwColor{1, 2, 3, 4}));
    bitmap.Create(TwSize{4, 2}, false);
    EXPECT_EQ(bitmap.At(2, 1), TwColor{});
    EXPECT_EQ(bitmap.GetClipRect(), (TwRect{0, 0, 3, 1}));
}

TEST(TwBitmapTest, AFailedCreateLeavesAConsistentEmptyBitmap) {
    TwBitmap bitmap(TwSize{3, 2}, true);
    EXPECT_THROW(bitmap.Create(TwSize{65536, 16385}, true), TwException);
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_FALSE(bitmap.HasSystemBitmap());
    EXPECT_EQ(bitmap.GetClipRect(), (TwRect{0, 0, -1, -1}));
    bitmap.FillRect(TwRect{0, 0, 10, 10}, TwColor{1, 1, 1, 1});
    bitmap.Create(TwSize{2, 2}, false);
    EXPECT_EQ(bitmap.GetWidth(), 2);
}

TEST(TwBitmapTest, CopyAssignAndAdopt) {
    TwBitmap source(TwSize{2, 2}, true);
    source.At(1, 1) = TwColor{5, 6, 7, 8};
    TwBitmap copy;
    copy.Assign(source);
    EXPECT_FALSE(copy.HasSystemBitmap());
    EXPECT_EQ(copy.At(1, 1), (TwColor{5, 6, 7, 8}));
    TwBitmap owner;
    owner.Adopt(source);
    EXPECT_TRUE(owner.HasSystemBitmap());
    EXPECT_EQ(owner.At(1, 1), (TwColor{5, 6, 7, 8}));
    EXPECT_EQ(source.GetWidth(), 0);
    EXPECT_EQ(source.GetPixels(), nullptr);
}

TEST(TwBitmapTest, FillRectAndCopyRectStayInsideTheClip) {
    TwBitmap bitmap(TwSize{4, 4}, false);
    bitmap.SetClipRect(TwRect{1, 1, 2, 2});
    bitmap.FillRect(TwRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, TwColor{9, 9, 9, 9});
    EXPECT_EQ(bitmap.At(1, 1), (TwColor{9, 9, 9, 9}));
    EXPECT_EQ(bitmap.At(0, 0), TwColor{});
    EXPECT_EQ(bitmap.At(3, 2), TwColor{});
    TwBitmap source(TwSize{2, 2}, false);
    source.Fill(TwColor{1, 2, 3, 4});
    bitmap.ResetClipRect();
    bitmap.CopyRect(TwRect{3, 3, 9, 9}, source, 0, 0);
    EXPECT_EQ(bitmap.At(3, 3), (TwColor{1, 2, 3, 4}));
}

TEST(TwBitmapTest, BilinearSamplingAtTheEdges) {
    TwBitmap wide(TwSize{2, 2}, false);
    wide.Fill(TwColor{255, 255, 255, 255});
    EXPECT_EQ(wide.GetPixelBilinear(0.5f, 0.5f), (TwColor{253, 253, 253, 253}));
    TwBitmap narrow(TwSize{1, 3}, false);
    narrow.Fill(TwColor{255, 255, 255, 255});
    EXPECT_EQ(narrow.GetPixelBilinear(0.0f, 1.0f), (TwColor{254, 254, 254, 254}));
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
    EXPECT_EQ(bitmap.GetSystemBitmapWithAlpha()[0], (TwColor{254, 254, 254, 255}));
    bitmap.At(0, 0) = TwColor{0, 0, 0, 0};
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
    bitmap.SetAlpha(200);
    EXPECT_EQ(bitmap.At(0, 1).alpha, 200);
}

TEST(TwBaseBitmapTest, AttachmentsAreOwnedAndReplaced) {
    struct Counted : TwObject {
        explicit Counted(int& alive) : alive(alive) { ++alive; }
        ~Counted() override { --alive; }
        int& alive;
    };
    int alive = 0;
    {
        TwBitmap bitmap;
        bitmap.SetAttachment(7, std::make_unique<Counted>(alive));
        bitmap.SetAttachment(7, std::make_unique<Counted>(alive));
        EXPECT_EQ(alive, 1);
        EXPECT_NE(bitmap.GetAttachment(7), nullptr);
        EXPECT_EQ(bitmap.GetAttachment(8), nullptr);
        for (int tag = 100; tag < 107; ++tag) {
            bitmap.SetBorrowedAttachment(tag, nullptr);
        }
        EXPECT_THROW(bitmap.SetAttachment(200, std::make_unique<Counted>(alive)), TwException);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}
