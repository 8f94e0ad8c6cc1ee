// Clipping of transfers, pattern, block and blended transfers.
#include "raster/color_steps.h"
#include "raster/drawer_to_bitmap.h"
#include "raster/tests/recording_step.h"
#include "raster/transfers.h"
#include "windows/alpha_mask.h"

#include <gtest/gtest.h>

namespace {

// A target rectangle and source point before and after clipping. The field empty is the expected
// return value; where it is true the clipped fields are not compared and may hold anything.
struct ClipCase {
    const char* name;
    TwRect rect;
    TwPoint source;
    bool empty;
    TwRect clippedRect;
    TwPoint clippedSource;
};

// The target is 100 x 100 and the source 10 x 10. Cutting one side moves the other: a left edge of
// -3 becomes 0 and moves the source to 3, while a source x of -4 moves the left edge from 10 to
// 14. The huge cases span more than a 32-bit difference can hold. In HugeTargetSourceFarLeft both
// start at INT32_MIN, so target 0 meets source 0 and ten columns remain; with the source at 0 its
// columns end far left of the target.
const ClipCase clipCases[] = {
    {"NegativeTarget", {-3, -2, 6, 7}, {0, 0}, false, {0, 0, 6, 7}, {3, 2}},
    {"NegativeSource", {10, 10, 20, 10}, {-4, 0}, false, {14, 10, 20, 10}, {0, 0}},
    {"InvertedTarget", {6, 0, 5, 3}, {0, 0}, true, {6, 0, 5, 3}, {0, 0}},
    {"SourceBeyondItsWidth", {0, 0, 5, 5}, {10, 0}, true, {0, 0, 5, 5}, {10, 0}},
    {"HugeCoordinates",
     {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
     {INT32_MAX, 0},
     true,
     {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
     {INT32_MAX, 0}},
    {"HugeTargetSmallSource", {INT32_MIN, 0, INT32_MAX, 3}, {0, 0}, true, {}, {}},
    {"HugeTargetSourceFarLeft",
     {INT32_MIN, 0, INT32_MAX, 3},
     {INT32_MIN, 0},
     false,
     {0, 0, 9, 3},
     {0, 0}},
};

class TwClipBlitTest : public ::testing::TestWithParam<ClipCase> {};

} // namespace

TEST_P(TwClipBlitTest, ClipsTargetAndSourceTogether) {
    const ClipCase& c = GetParam();
    const TwBitmap target = TwTestBitmap(100, 100);
    const TwBitmap source = TwTestBitmap(10, 10);
    // ClipBlit changes the rectangle and the point in place, so it works on copies of the case's
    // values.
    TwRect rect = c.rect;
    TwPoint point = c.source;
    EXPECT_EQ(target.ClipBlit(rect, source, point.x, point.y), c.empty);
    if (!c.empty) {
        EXPECT_EQ(rect, c.clippedRect);
        EXPECT_EQ(point, c.clippedSource);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TwClipBlitTest, ::testing::ValuesIn(clipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwBitBltTest, NegativeSourcePointMapsTheFirstVisibleColumn) {
    TwBitmap target = TwTestBitmap(100, 100);
    TwBitmap source = TwTestBitmap(10, 10);
    for (int x = 0; x < 10; ++x) {
        // Blue starts at 1, so source column 0 differs from an untouched pixel.
        source.At(x, 0) = TwColor{static_cast<std::uint8_t>(x + 1), 0, 0, 255};
    }
    TwDrawerToTwBitmap drawer(&target);
    // Source columns -4 to -1 do not exist, so target columns 10 to 13 stay untouched. Column 14
    // gets source column 0 and column 20 gets column 6, with blue 7. The alpha argument 0 does not
    // stop a Copy.
    drawer.BitBlt(TwRect{10, 10, 20, 10}, source, -4, 0, 0, TwColorOp::Copy);
    EXPECT_EQ(target.At(13, 10).blue, 0);
    EXPECT_EQ(target.At(14, 10), (TwColor{1, 0, 0, 255}));
    EXPECT_EQ(target.At(20, 10), (TwColor{7, 0, 0, 255}));
}

TEST(TwBitBltTest, CopyIgnoresAlphaAndAddAndOverflowIgnoresIt) {
    TwBitmap target = TwTestBitmap(4, 1);
    TwBitmap source = TwTestBitmap(4, 1);
    source.Fill(TwColor{200, 100, 50, 7});
    TwDrawerToTwBitmap drawer(&target);
    drawer.BitBlt(TwRect{0, 0, 1, 0}, source, 0, 0, 0, TwColorOp::Copy);
    // The source's own alpha of 7 arrives unchanged, although the alpha argument was 0.
    EXPECT_EQ(target.At(0, 0), (TwColor{200, 100, 50, 7}));
    target.Fill(TwColor{100, 200, 250, 9});
    drawer.BitBlt(TwRect{0, 0, 0, 0}, source, 0, 0, 0, TwColorOp::AddAndOverflow);
    drawer.BitBlt(TwRect{1, 0, 1, 0}, source, 0, 0, 255, TwColorOp::AddAndOverflow);
    // All three sums are 300 and wrap to 300 - 256 = 44; the target keeps its own alpha of 9.
    EXPECT_EQ(target.At(0, 0), (TwColor{44, 44, 44, 9}));
    EXPECT_EQ(target.At(1, 0), target.At(0, 0));
    drawer.BitBlt(TwRect{2, 0, 2, 0}, source, 0, 0, 255, TwColorOp::None);
    EXPECT_EQ(target.At(2, 0), (TwColor{100, 200, 250, 9}));
}

TEST(TwPatBltTest, TilesFromTheUnclippedCorner) {
    TwBitmap source = TwTestBitmap(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Each pattern pixel carries its own column and row, so a target pixel tells which one
            // it came from.
            source.At(x, y) =
                TwColor{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255};
        }
    }
    TwBitmap whole = TwTestBitmap(20, 20);
    TwDrawerToTwBitmap drawer(&whole);
    drawer.PatBlt(TwRect{5, 5, 12, 9}, source, TwRect{0, 0, 2, 1}, 255, TwColorOp::Copy);
    for (int y = 5; y <= 9; ++y) {
        for (int x = 5; x <= 12; ++x) {
            // The pattern repeats from the rectangle's corner (5, 5), not from the bitmap's
            // origin.
            EXPECT_EQ(whole.At(x, y).blue, (x - 5) % 3) << x << "," << y;
            EXPECT_EQ(whole.At(x, y).green, (y - 5) % 2) << x << "," << y;
        }
    }
    // Column 13 is the first beyond the inclusive right edge.
    EXPECT_EQ(whole.At(13, 5).alpha, 0);

    TwBitmap clipped = TwTestBitmap(20, 20);
    // The clip starts in the middle of a tile, at pattern column (7 - 5) % 3 = 2 and row (6 - 5) %
    // 2 = 1. Tiling from the clip's corner would fail the comparison with the whole drawing.
    clipped.SetClipRect(TwRect{7, 6, 19, 19});
    TwDrawerToTwBitmap clippedDrawer(&clipped);
    clippedDrawer.PatBlt(TwRect{5, 5, 12, 9}, source, TwRect{0, 0, 2, 1}, 255, TwColorOp::Copy);
    for (int y = 6; y <= 9; ++y) {
        for (int x = 7; x <= 12; ++x) {
            EXPECT_EQ(clipped.At(x, y), whole.At(x, y));
        }
    }
}

TEST(TwPatBltTest, CopyWithAlphaZeroAndPatternsOutsideTheSource) {
    TwBitmap source = TwTestBitmap(2, 2);
    source.Fill(TwColor{9, 9, 9, 255});
    TwBitmap target = TwTestBitmap(8, 8);
    TwDrawerToTwBitmap drawer(&target);
    // Unlike BitBlt, a PatBlt copy stores the alpha argument: the colours arrive as 9 and the
    // alpha becomes 0.
    drawer.PatBlt(TwRect{0, 0, 1, 1}, source, TwRect{0, 0, 1, 1}, 0, TwColorOp::Copy);
    EXPECT_EQ(target.At(0, 0), (TwColor{9, 9, 9, 0}));
    // Patterns reaching outside the source, inverted or far from the origin draw nothing.
    for (const TwRect& pattern : {TwRect{0, 0, 2, 1}, TwRect{-1, 0, 1, 1}, TwRect{1, 0, 0, 1},
                                  TwRect{0, 0, INT32_MAX, 1}}) {
        // The patterns reach column 2 of a two-column source, start at -1, have left beyond right,
        // or end at INT32_MAX. A pattern that does not fit is dropped whole, not cut to the part
        // that exists.
        drawer.PatBlt(TwRect{2, 2, 7, 7}, source, pattern, 255, TwColorOp::Copy);
    }
    EXPECT_EQ(target.At(4, 4), (TwColor{0, 0, 0, 0}));
}

namespace {

// A 4 x 3 mask: one covered run of coverage 128 and 255 on row 1.
void MakeMask(TwAlphaMask& mask, bool withRunList) {
    mask.Create(4, 3);
    mask.Set(1, 1, 255);
    mask.Set(2, 1, 128);
    // Built after the coverages are set, so that the runs describe the finished mask. Without it
    // the mask is drawn pixel by pixel, and the callers test both paths.
    if (withRunList) {
        mask.BuildRunList();
    }
}

} // namespace

TEST(TwBlendBltTest, UncoveredPixelsUnderEachPathAndOperation) {
    const TwColor white{255, 255, 255, 255};
    const TwColor black{0, 0, 0, 255};
    // Both paths must agree wherever the mask covers; the one difference allowed is the blend's
    // effect on uncovered pixels.
    for (bool runs : {true, false}) {
        TwAlphaMask mask;
        MakeMask(mask, runs);
        TwBitmap target = TwTestBitmap(4, 3);
        TwDrawerToTwBitmap drawer(&target);
        target.Fill(white);
        drawer.BlendBlt(TwRect{0, 0, 3, 2}, mask, 0, 0, black, TwColorOp::Alphablend);
        EXPECT_EQ(target.At(1, 1), (TwColor{0, 0, 0, 255}));
        EXPECT_EQ(target.At(2, 1), (TwColor{126, 126, 126, 255}));
        // Without a run list uncovered pixels take the zero-weight loss of the blend.
        EXPECT_EQ(target.At(0, 0).blue, runs ? 255 : 254);

        // These two operations leave uncovered pixels exactly as they were on both paths. A
        // failure prints the operation and the path.
        for (TwColorOp op : {TwColorOp::Copy, TwColorOp::AddAndOverflow}) {
            target.Fill(white);
            drawer.BlendBlt(TwRect{0, 0, 3, 2}, mask, 0, 0, TwColor{1, 1, 1, 255}, op);
            EXPECT_EQ(target.At(0, 0), white) << static_cast<int>(op) << runs;
            EXPECT_EQ(target.At(3, 2), white) << static_cast<int>(op) << runs;
        }
        target.Fill(white);
        drawer.BlendBlt(TwRect{0, 0, 3, 2}, mask, 0, 0, TwColor{10, 10, 10, 255}, TwColorOp::Copy);
        // Copy stores the colour unscaled and puts the coverage of 128 into the alpha.
        EXPECT_EQ(target.At(2, 1), (TwColor{10, 10, 10, 128}));
    }
}

TEST(TwBlendBltTest, RunsAreCutToTheSourceWindow) {
    TwAlphaMask mask;
    mask.Create(8, 4);
    // Rows 0 and 2 are covered over their full width and rows 1 and 3 are empty, so a window can
    // include or miss whole runs.
    for (int x = 0; x < 8; ++x) {
        mask.Set(x, 0, 255);
        mask.Set(x, 2, 255);
    }
    mask.BuildRunList();
    TwBitmap target = TwTestBitmap(10, 10);
    std::vector<TwVisit> visits;
    // The window is 3 x 2 pixels from mask point (2, 1), so the full-width run must be cut at both
    // ends. Mask point (2, 2) lands on target (5, 6).
    TwBitmapOps::BlendBlt(target, TwRect{5, 5, 7, 6}, mask, 2, 1, TwRecordingStep{&visits});
    // Window columns 2..4, rows 1..2: only row 2 is covered.
    EXPECT_EQ(visits, (std::vector<TwVisit>{{5, 6, 255}, {6, 6, 255}, {7, 6, 255}}));
    visits.clear();
    // Mask column 9 lies beyond the width of 8, so this call adds no visits.
    TwBitmapOps::BlendBlt(target, TwRect{0, 0, 3, 3}, mask, 9, 0, TwRecordingStep{&visits});
    TwBitmapOps::BlendBlt(target, TwRect{0, 0, 3, 3}, mask, 0, 0, TwRecordingStep{&visits});
    // All eight come from the last call: its 4 x 4 window holds four pixels of row 0 and four of
    // row 2.
    EXPECT_EQ(visits.size(), 8u);
}
