// Stretched transfers: sample positions, clipping and the repeated axis.
#include "raster/color_steps.h"
#include "raster/drawer_to_bitmap.h"
#include "raster/stretch.h"
#include "raster/tests/recording_step.h"

#include <gtest/gtest.h>

namespace {

// Blue 10 x column, green 10 x row, opaque.
void DrawRamp(TwBitmap& source) {
    // The products must fit in eight bits, which holds up to column or row 25; the sources here
    // have at most ten of either.
    for (int y = 0; y < source.GetHeight(); ++y) {
        for (int x = 0; x < source.GetWidth(); ++x) {
            source.At(x, y) = TwColor{static_cast<std::uint8_t>(10 * x),
                                      static_cast<std::uint8_t>(10 * y), 0, 255};
        }
    }
}

// Both ends of the range are included, so 0 to 8 returns nine values.
std::vector<std::uint8_t> Blues(const TwBitmap& bitmap, int y, int from, int to) {
    std::vector<std::uint8_t> blues;
    for (int x = from; x <= to; ++x) {
        blues.push_back(bitmap.At(x, y).blue);
    }
    return blues;
}

// Copies samples at full alpha. The darkening in the expected values therefore comes from the two
// mixes of the sampling, not from this step.
const TwColorOpSourceStep<TwColorOp::Copy> copy{255};

} // namespace

TEST(TwStretchBltTest, EnlargingSamplesBothEndsExactly) {
    TwBitmap source = TwTestBitmap(3, 1);
    DrawRamp(source);
    TwBitmap target = TwTestBitmap(9, 1);
    // The source corners are inclusive like the target's, so the step is the distance 2 over the
    // distance 8, or 0.25 source columns for each target column.
    TwBitmapOps::StretchBlt(target, TwRect{0, 0, 8, 0}, source, 0, 0, 2, 0, copy);
    // Positions 0, 0.25, ..., 2, weight trunc(255 x fraction); a one-row source mixes the row
    // with itself at weight 0, so each value is (mix x 255) >> 8: 0.25 gives (630 >> 8) = 2,
    // then 1; the last column mixes 10 and 20 at 255 (19), then 18.
    EXPECT_EQ(Blues(target, 0, 0, 8), (std::vector<std::uint8_t>{0, 1, 3, 6, 8, 11, 13, 16, 18}));
}

TEST(TwStretchBltTest, ShrinkingSkipsColumnsBetweenSamples) {
    TwBitmap source = TwTestBitmap(10, 1);
    DrawRamp(source);
    TwBitmap target = TwTestBitmap(4, 1);
    // The distance 9 over the distance 3 gives a step of three source columns. Worked for column
    // 3: 30 becomes (30 x 255) >> 8 = 29, then 28.
    TwBitmapOps::StretchBlt(target, TwRect{0, 0, 3, 0}, source, 0, 0, 9, 0, copy);
    // Columns 0, 3, 6 and 9 only (9 as the mix of 80 and 90 at weight 255), each (v x 255) >> 8
    // twice.
    EXPECT_EQ(Blues(target, 0, 0, 3), (std::vector<std::uint8_t>{0, 28, 58, 88}));
}

TEST(TwStretchBltTest, ClippedStartMatchesTheUnclippedDrawing) {
    TwBitmap source = TwTestBitmap(8, 1);
    DrawRamp(source);
    TwBitmap whole = TwTestBitmap(15, 1);
    TwBitmapOps::StretchBlt(whole, TwRect{0, 0, 14, 0}, source, 0, 0, 7, 0, copy);
    TwBitmap clipped = TwTestBitmap(15, 1);
    // The step is 7 / 14 = 0.5, so the first visible column 5 must sample position 2.5. Starting
    // again from position 0 at the clip edge would shift the whole picture.
    clipped.SetClipRect(TwRect{5, 0, 14, 0});
    TwBitmapOps::StretchBlt(clipped, TwRect{0, 0, 14, 0}, source, 0, 0, 7, 0, copy);
    EXPECT_EQ(Blues(clipped, 0, 5, 14), Blues(whole, 0, 5, 14));
    // Alpha shows whether a pixel was written, as an untouched test bitmap has alpha 0 and the
    // ramp is opaque.
    EXPECT_EQ(clipped.At(4, 0).alpha, 0);
}

TEST(TwStretchBltTest, SourceOutsideTheBitmapShortensTheTarget) {
    TwBitmap source = TwTestBitmap(10, 1);
    DrawRamp(source);
    TwBitmap target = TwTestBitmap(20, 1);
    // The step is 1, so target column 9 takes the last source column and column 10 would need one
    // that does not exist. The alpha of 255 passes both mixes as 254 and then 253.
    TwBitmapOps::StretchBlt(target, TwRect{0, 0, 14, 0}, source, 0, 0, 14, 0, copy);
    EXPECT_EQ(target.At(9, 0).alpha, 253);
    EXPECT_EQ(target.At(10, 0).alpha, 0);
    // A start at -4 with step 0.5 moves the first drawn column 8 to the right.
    TwBitmap moved = TwTestBitmap(20, 1);
    // Source -4 to 5 over target 0 to 18 gives the step 9 / 18 = 0.5, and 4 / 0.5 = 8 columns lie
    // before the bitmap's edge.
    TwBitmapOps::StretchBlt(moved, TwRect{0, 0, 18, 0}, source, -4, 0, 5, 0, copy);
    EXPECT_EQ(moved.At(7, 0).alpha, 0);
    // Source column 0 is black, so blue alone can't tell it from an untouched pixel; the alpha of
    // 253 proves that it was drawn.
    EXPECT_EQ(moved.At(8, 0).blue, 0);
    EXPECT_EQ(moved.At(8, 0).alpha, 253);
}

TEST(TwStretchBltTest, ClipOnTheRightAndSourceBeyondItsWidthTogetherStayInside) {
    TwBitmap source = TwTestBitmap(4, 1);
    DrawRamp(source);
    TwBitmap target = TwTestBitmap(30, 1);
    target.SetClipRect(TwRect{0, 0, 5, 0});
    // The step is 100 / 29, about 3.4 source columns, so the four-column source runs out near the
    // left while the clip ends at column 5. Both limits shorten the same right end and must not
    // add up to a write beyond it.
    TwBitmapOps::StretchBlt(target, TwRect{0, 0, 29, 0}, source, 0, 0, 100, 0, copy);
    for (int x = 6; x < 30; ++x) {
        EXPECT_EQ(target.At(x, 0).alpha, 0) << x;
    }
}

TEST(TwStretchBltTest, UniformWhiteUnderAlphablendAndCopy) {
    TwBitmap source = TwTestBitmap(2, 2);
    source.Fill(TwColor{255, 255, 255, 255});
    TwBitmap target = TwTestBitmap(6, 6);
    target.Fill(TwColor{0, 0, 0, 255});
    TwDrawerToTwBitmap drawer(&target);
    // The alpha argument here lies above 255. The white sample reaches the blend as 253 after the
    // two mixes, and blending over black leaves 250 with the target's own alpha of 255 unchanged.
    drawer.StretchBlt(TwRect{0, 0, 5, 2}, source, TwRect{0, 0, 1, 1}, 0x1FF, TwColorOp::Alphablend);
    EXPECT_EQ(target.At(3, 1), (TwColor{250, 250, 250, 255}));
    // Drawn into rows 3 to 5, below the blended block. Copy also replaces the alpha, so all four
    // channels show the sample's 253.
    drawer.StretchBlt(TwRect{0, 3, 5, 5}, source, TwRect{0, 0, 1, 1}, 255, TwColorOp::Copy);
    EXPECT_EQ(target.At(3, 4), (TwColor{253, 253, 253, 253}));
    target.Fill(TwColor{0, 0, 0, 255});
    // The target is black again and the source white, so any drawing by the operation None or by
    // the value 17 would show.
    drawer.StretchBlt(TwRect{0, 0, 5, 5}, source, TwRect{0, 0, 1, 1}, 255, TwColorOp::None);
    drawer.StretchBlt(TwRect{0, 0, 5, 5}, source, TwRect{0, 0, 1, 1}, 255,
                      static_cast<TwColorOp>(17));
    EXPECT_EQ(target.At(3, 3), (TwColor{0, 0, 0, 255}));
}

TEST(TwStretchBltHTest, RowsRepeatFromTheUnclippedTop) {
    TwBitmap source = TwTestBitmap(2, 3);
    DrawRamp(source);
    TwBitmap target = TwTestBitmap(1, 7);
    // The rows are not scaled: target row y takes source row y % 3, while the horizontal axis is
    // the stretched one.
    TwBitmapOps::StretchBltH(target, TwRect{0, 0, 0, 6}, source, 0, 0, 0, 2, copy);
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 7; ++y) {
        rows.push_back(target.At(0, y).green);
    }
    // Rows 0, 1, 2, 0, 1, 2, 0 of the source: row 1 is its cell's upper row (weight 0), row 2
    // the lower one (weight 255), both darkened by the mixes' shift.
    const std::uint8_t r0 = 0, r1 = 8, r2 = 18;
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{r0, r1, r2, r0, r1, r2, r0}));

    TwBitmap clipped = TwTestBitmap(1, 7);
    // The clip starts at row 4, and 4 % 3 = 1, so the first visible row must be source row 1.
    // Counting from the clip's top would give row 0 instead.
    clipped.SetClipRect(TwRect{0, 4, 0, 6});
    TwBitmapOps::StretchBltH(clipped, TwRect{0, 0, 0, 6}, source, 0, 0, 0, 2, copy);
    EXPECT_EQ(clipped.At(0, 4).green, r1);

    TwBitmap none = TwTestBitmap(1, 7);
    // Source rows 3 to 5 lie wholly below the three-row source, so not even the first target row
    // is written.
    TwBitmapOps::StretchBltH(none, TwRect{0, 0, 0, 6}, source, 0, 3, 0, 5, copy);
    EXPECT_EQ(none.At(0, 0).alpha, 0);
    TwBitmapOps::StretchBltH(none, TwRect{0, 0, 0, 6}, source, 0, -2, 0, 0, copy);
    EXPECT_EQ(none.At(0, 1).green, r0);
}

TEST(TwStretchBltVTest, ColumnsRepeatFromTheUnclippedLeft) {
    TwBitmap source = TwTestBitmap(3, 2);
    DrawRamp(source);
    TwBitmap target = TwTestBitmap(7, 1);
    // The counterpart of StretchBltH: column x takes source column x % 3 unscaled. The values 8
    // and 18 come from 10 and 20 through the same two mixes.
    TwBitmapOps::StretchBltV(target, TwRect{0, 0, 6, 0}, source, 0, 0, 2, 0, copy);
    EXPECT_EQ(Blues(target, 0, 0, 6), (std::vector<std::uint8_t>{0, 8, 18, 0, 8, 18, 0}));
}

TEST(TwStretchBltTest, AddAndOverflowIgnoresTheAlphaArgument) {
    TwBitmap source = TwTestBitmap(2, 2);
    source.Fill(TwColor{100, 100, 100, 0});
    TwBitmap a = TwTestBitmap(4, 4);
    TwBitmap b = TwTestBitmap(4, 4);
    a.Fill(TwColor{200, 200, 200, 255});
    b.Fill(TwColor{200, 200, 200, 255});
    // The two drawings differ in the alpha argument alone, 0 against 255, and must give equal
    // pixels.
    TwDrawerToTwBitmap(&a).StretchBlt(TwRect{0, 0, 3, 3}, source, TwRect{0, 0, 1, 1}, 0,
                                      TwColorOp::AddAndOverflow);
    TwDrawerToTwBitmap(&b).StretchBlt(TwRect{0, 0, 3, 3}, source, TwRect{0, 0, 1, 1}, 255,
                                      TwColorOp::AddAndOverflow);
    EXPECT_EQ(a.At(2, 2), b.At(2, 2));
    // The sample of 100 is (((100 x 255) >> 8) x 255) >> 8 = 98.
    EXPECT_EQ(a.At(2, 2).blue, (200 + 98) & 255);
}
