// Outlines, fills and gradients.
#include "raster/drawer_to_bitmap.h"
#include "raster/rectangles.h"
#include "raster/tests/recording_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The rectangle may have its edges swapped, and pixels is the size of the whole outline with
// corners counted once.
struct OutlineCase {
    const char* name;
    TwRect rect;
    std::size_t pixels;
};

// Columns 2 to 5 and rows 2 to 4 give two rows of 4 plus 2 side pixels on row 3, which is 10. With
// one or two rows, or one column, the edges meet or coincide, and a pixel drawn by two of them
// would raise the count.
const OutlineCase outlineCases[] = {
    {"Ordered", {2, 2, 5, 4}, 10},          {"LeftRightSwapped", {5, 2, 2, 4}, 10},
    {"TopBottomSwapped", {2, 4, 5, 2}, 10}, {"OneRow", {2, 3, 5, 3}, 4},
    {"TwoRows", {2, 3, 5, 4}, 8},           {"OneColumn", {3, 1, 3, 5}, 5},
    {"OnePixel", {3, 3, 3, 3}, 1},
};

class TwDrawRectangleTest : public ::testing::TestWithParam<OutlineCase> {};

} // namespace

TEST_P(TwDrawRectangleTest, StepsEachOutlinePixelOnceAndNothingOutside) {
    const OutlineCase& c = GetParam();
    TwBitmap target = TwTestBitmap(10, 10);
    std::vector<TwVisit> visits;
    TwBitmapOps::DrawRectangle(target, c.rect, TwRecordingStep{&visits});
    // The count alone could hide a missing pixel behind a doubled one. Together with the loop,
    // which demands distinct pixels on the outline, it proves the outline complete.
    EXPECT_EQ(visits.size(), c.pixels);
    // Outlines accept swapped edges, so the expected bounds are put in order first.
    const std::int64_t left = std::min(c.rect.left, c.rect.right);
    const std::int64_t right = std::max(c.rect.left, c.rect.right);
    const std::int64_t top = std::min(c.rect.top, c.rect.bottom);
    const std::int64_t bottom = std::max(c.rect.top, c.rect.bottom);
    for (const TwVisit& v : visits) {
        EXPECT_TRUE(v.x >= left && v.x <= right && v.y >= top && v.y <= bottom) << v;
        EXPECT_TRUE(v.x == left || v.x == right || v.y == top || v.y == bottom) << v;
        EXPECT_EQ(TwVisitCount(visits, v.x, v.y), 1) << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TwDrawRectangleTest, ::testing::ValuesIn(outlineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwDrawRectangleTest, OutlineAboveTheClipKeepsItsSidesInside) {
    TwBitmap target = TwTestBitmap(10, 10);
    // The clip cuts off the top edge on row 1 and part of both sides, which must then start at row
    // 3 instead of being dropped with the top edge.
    target.SetClipRect(TwRect{0, 3, 9, 9});
    std::vector<TwVisit> visits;
    TwBitmapOps::DrawRectangle(target, TwRect{1, 1, 6, 5}, TwRecordingStep{&visits});
    // Bottom edge (6) and the sides on rows 3 and 4 (4).
    EXPECT_EQ(visits.size(), 10u);
}

TEST(TwFillRectangleTest, ShortcutBlendCopyAndInvertedRectangles) {
    TwBitmap target = TwTestBitmap(8, 8);
    target.Fill(TwColor{100, 100, 100, 255});
    TwDrawerToTwBitmap drawer(&target);
    // Both axes are inverted here. Unlike an outline, a fill does not put the edges in order, so
    // (3, 3) keeps its colour.
    drawer.FillRectangle(5, 4, 2, 2, TwColor{0, 0, 0, 255}, TwColorOp::Copy);
    EXPECT_EQ(target.At(3, 3), (TwColor{100, 100, 100, 255}));
    // An opaque colour has to arrive exactly. The blend formula used below would give (200 x 255)
    // >> 8 = 199, so this expects the blend to be bypassed.
    drawer.FillRectangle(0, 0, 0, 0, TwColor{200, 200, 200, 255}, TwColorOp::Alphablend);
    EXPECT_EQ(target.At(0, 0), (TwColor{200, 200, 200, 255}));
    // Alpha 254: w = 254, (200 x 254 + 100 x 1) >> 8 = 198.
    drawer.FillRectangle(1, 0, 1, 0, TwColor{200, 200, 200, 254}, TwColorOp::Alphablend);
    EXPECT_EQ(target.At(1, 0), (TwColor{198, 198, 198, 255}));
    // Copy writes the colour even at alpha 0, and stores that alpha.
    drawer.FillRectangle(2, 0, 2, 0, TwColor{1, 2, 3, 0}, TwColorOp::Copy);
    EXPECT_EQ(target.At(2, 0), (TwColor{1, 2, 3, 0}));
    // Neither None nor a value without an operation may touch the pixel, which still has the
    // colour of the initial Fill.
    drawer.FillRectangle(3, 0, 3, 0, TwColor{1, 2, 3, 255}, TwColorOp::None);
    drawer.FillRectangle(3, 0, 3, 0, TwColor{1, 2, 3, 255}, static_cast<TwColorOp>(17));
    EXPECT_EQ(target.At(3, 0), (TwColor{100, 100, 100, 255}));
}

namespace {

// Records the colour of every FillRectangle call of a gradient.
class GradientRecorder : public TwDrawerToTwBitmap {
public:
    using TwDrawerToTwBitmap::TwDrawerToTwBitmap;
    // The gradient calls this virtual method once per line, so the recorder sees the lines as
    // passed, before FillRectangle clips them. The qualified call at the end does the painting and
    // avoids calling this override again.
    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       TwColor colour, TwColorOp op) override {
        lines.push_back(TwRect{left, top, right, bottom});
        colours.push_back(colour);
        TwDrawerToTwBitmap::FillRectangle(left, top, right, bottom, colour, op);
    }
    // Both lists grow together, one entry per call. A test that clears only the colours can no
    // longer match them by index.
    std::vector<TwRect> lines;
    std::vector<TwColor> colours;
};

} // namespace

TEST(TwFillRectangleGradientTest, WeightsRunFromZeroTo255) {
    TwBitmap target = TwTestBitmap(300, 300);
    GradientRecorder drawer(&target);
    const TwColor black{0, 0, 0, 255};
    const TwColor white{255, 255, 255, 255};
    drawer.FillRectangleGradient(TwRect{0, 0, 2, 5}, black, white, 1, TwColorOp::Alphablend);
    ASSERT_EQ(drawer.colours.size(), 3u);
    // t = 0, 127, 255: channel (t x 255) >> 8, alpha (255 x 255) >> 8 = 254.
    EXPECT_EQ(drawer.colours[0], (TwColor{0, 0, 0, 254}));
    EXPECT_EQ(drawer.colours[1], (TwColor{126, 126, 126, 254}));
    EXPECT_EQ(drawer.colours[2], (TwColor{254, 254, 254, 254}));
    EXPECT_EQ(drawer.lines[1], (TwRect{1, 0, 1, 5}));

    drawer.colours.clear();
    // With a single column the distance from first to last is zero, so there is nothing to divide
    // by. The line takes the first colour.
    drawer.FillRectangleGradient(TwRect{4, 0, 4, 5}, black, white, 1, TwColorOp::Alphablend);
    EXPECT_EQ(drawer.colours, std::vector<TwColor>{(TwColor{0, 0, 0, 254})});

    drawer.colours.clear();
    // Direction 2 steps through rows. With 256 of them the weight equals the row number, so row
    // 128 gives (128 x 255) >> 8 = 127.
    drawer.FillRectangleGradient(TwRect{0, 0, 9, 255}, black, white, 2, TwColorOp::Alphablend);
    ASSERT_EQ(drawer.colours.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>((i * 255) >> 8);
        EXPECT_EQ(drawer.colours[i], (TwColor{grey, grey, grey, 254})) << i;
    }
}

TEST(TwFillRectangleGradientTest, ClippedLinesKeepTheWeightsOfTheWholeRectangle) {
    // Heights whose line count does not divide 255, and a clip that cuts the first lines off.
    for (const int bottom : {6, 99, 300, 1000}) {
        TwBitmap target = TwTestBitmap(8, 40);
        target.SetClipRect(TwRect{0, 3, 7, 39});
        GradientRecorder drawer(&target);
        const TwColor black{0, 0, 0, 255};
        const TwColor white{255, 255, 255, 255};
        drawer.FillRectangleGradient(TwRect{0, 0, 7, bottom}, black, white, 2,
                                     TwColorOp::Alphablend);
        // The visible lines run from 3 to the smaller of bottom and 39, both included. That is 4
        // lines for bottom 6 and 37 for bottom 1000.
        ASSERT_EQ(drawer.lines.size(), static_cast<std::size_t>(std::min(bottom, 39) - 2))
            << bottom;
        for (std::size_t k = 0; k < drawer.lines.size(); ++k) {
            const int line = drawer.lines[k].top;
            const int t = 255 * line / bottom;
            const auto grey = static_cast<std::uint8_t>((t * 255) >> 8);
            EXPECT_EQ(line, 3 + static_cast<int>(k));
            EXPECT_EQ(drawer.colours[k], (TwColor{grey, grey, grey, 254})) << bottom << " " << line;
        }
    }
}

TEST(TwFillRectangleGradientTest, AHugeRectangleDrawsOnlyItsVisibleLines) {
    TwBitmap target = TwTestBitmap(16, 16);
    GradientRecorder drawer(&target);
    // The rectangle is 2^32 columns wide, so its extent needs more than 32 bits, and the line loop
    // has to start at the clip to finish in reasonable time.
    drawer.FillRectangleGradient(TwRect{INT32_MIN, 0, INT32_MAX, 15}, TwColor{0, 0, 0, 255},
                                 TwColor{255, 255, 255, 255}, 1, TwColorOp::Add);
    EXPECT_EQ(drawer.lines.size(), 16u);
}
