// Integer lines, the pen and open polylines.
#include "raster/lines.h"

#include "raster/color_steps.h"
#include "raster/tests/recording_step.h"

#include <gtest/gtest.h>

namespace {

// One DrawLine call and its full expected trace. The clip edges are inclusive, and the visits are
// compared as a list, so their order counts as much as their coverage.
struct LineCase {
    const char* name;
    TwPoint from;
    TwPoint to;
    TwRect clip;
    std::vector<TwVisit> visits;
};

const LineCase lineCases[] = {
    {"Shallow",
     {0, 0},
     {4, 1},
     {0, 0, 19, 19},
     {{0, 0, 255},
      {1, 0, 191},
      {1, 1, 64},
      {2, 1, 127},
      {2, 0, 128},
      {3, 1, 191},
      {3, 0, 64},
      {4, 1, 255}}},
    {"ShallowReversed",
     {4, 1},
     {0, 0},
     {0, 0, 19, 19},
     {{0, 0, 255},
      {1, 0, 191},
      {1, 1, 64},
      {2, 1, 127},
      {2, 0, 128},
      {3, 1, 191},
      {3, 0, 64},
      {4, 1, 255}}},
    {"Steep",
     {0, 0},
     {1, 3},
     {0, 0, 19, 19},
     {{0, 0, 255}, {0, 1, 170}, {1, 1, 85}, {1, 2, 170}, {0, 2, 85}, {1, 3, 255}}},
    {"ClippedAtTheLeft",
     {-5, 0},
     {5, 3},
     {0, 0, 10, 10},
     {{0, 1, 255},
      {1, 1, 153},
      {1, 2, 102},
      {2, 2, 204},
      {2, 1, 51},
      {3, 2, 204},
      {3, 3, 51},
      {4, 3, 153},
      {4, 2, 102},
      {5, 3, 255}}},
    {"SinglePoint", {3, 3}, {3, 3}, {0, 0, 19, 19}, {{3, 3, 255}}},
    {"Diagonal",
     {0, 0},
     {3, 3},
     {0, 0, 19, 19},
     {{0, 0, 255}, {1, 1, 255}, {2, 2, 255}, {3, 3, 255}}},
    {"Horizontal",
     {2, 5},
     {6, 5},
     {0, 0, 19, 19},
     {{2, 5, 255}, {3, 5, 255}, {4, 5, 255}, {5, 5, 255}, {6, 5, 255}}},
    {"EmptyClipWidth", {0, 0}, {5, 5}, {5, 0, 4, 19}, {}},
    {"EmptyClipHeight", {0, 0}, {5, 5}, {0, 5, 19, 4}, {}},
    {"OneColumnClip", {0, 0}, {10, 0}, {4, 0, 4, 19}, {{4, 0, 255}}},
};

// The parameterised cases run under the name Cases/TwDrawLineTest, which lets the plain tests
// below use the bare suite name without this fixture.
class TwDrawLineTest : public ::testing::TestWithParam<LineCase> {};

} // namespace

TEST_P(TwDrawLineTest, WritesTheListedPixelsInOrder) {
    const LineCase& c = GetParam();
    TwBitmap target = TwTestBitmap(20, 20);
    // Some cases set a clip whose left is greater than its right, or top greater than bottom. Such
    // a clip must suppress the whole line.
    target.SetClipRect(c.clip);
    std::vector<TwVisit> visits;
    TwBitmapOps::DrawLine(target, c.from.x, c.from.y, c.to.x, c.to.y, TwRecordingStep{&visits});
    EXPECT_EQ(visits, c.visits);
}

// The case name becomes part of the test name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, TwDrawLineTest, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwLineToTest, ThePenMovesToThePointGivenAndAnEqualPointDrawsNothing) {
    TwBitmap target = TwTestBitmap(10, 10);
    std::vector<TwVisit> visits;
    const TwRecordingStep step{&visits};
    target.Pen() = TwPoint{2, 2};
    TwBitmapOps::LineTo(target, TwPoint{2, 2}, step);
    EXPECT_TRUE(visits.empty());
    TwBitmapOps::LineTo(target, TwPoint{50, 2}, step);
    // The pen holds the point as it was given, not the last pixel inside the clip, so a following
    // LineTo starts from the true end.
    EXPECT_EQ(target.Pen(), (TwPoint{50, 2}));
    EXPECT_EQ(visits.size(), 8u); // columns 2 to 9
}

TEST(TwPolyLineTest, StaysOpenSkipsRepeatsAndAcceptsAnEmptyList) {
    TwBitmap target = TwTestBitmap(20, 20);
    std::vector<TwVisit> visits;
    const TwRecordingStep step{&visits};
    // The doubled (0, 0) is a segment without length. If it drew its point, the count below would
    // be 13.
    const std::vector<TwPoint> points{{0, 0}, {0, 0}, {5, 0}, {5, 5}};
    TwBitmapOps::PolyLine(target, points, step);
    EXPECT_EQ(target.Pen(), (TwPoint{5, 5}));
    // Two segments of six pixels, the inner vertex drawn by both; nothing joins (5, 5) to (0, 0).
    EXPECT_EQ(visits.size(), 12u);
    EXPECT_EQ(TwVisitCount(visits, 5, 0), 2);
    EXPECT_EQ(TwVisitCount(visits, 2, 2), 0);

    visits.clear();
    target.Pen() = TwPoint{7, 7};
    // An empty list gives the pen no point to move to, so it stays at (7, 7), while the one-point
    // list below moves it without drawing.
    TwBitmapOps::PolyLine(target, std::span<const TwPoint>(), step);
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(target.Pen(), (TwPoint{7, 7}));
    const std::vector<TwPoint> single{{3, 4}};
    TwBitmapOps::PolyLine(target, single, step);
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(target.Pen(), (TwPoint{3, 4}));
}

TEST(TwDrawLineTest, CopyWritesTheColourWithTheWeightAsAlpha) {
    TwBitmap target = TwTestBitmap(5, 2);
    TwBitmapOps::DrawLine(target, 0, 0, 4, 1,
                          TwColorOpSolidStep<TwColorOp::Copy>{TwColor{10, 20, 30, 255}});
    // This is the line of the Shallow case, whose visit of (1, 1) has coverage 64. Copy stores
    // that as alpha and leaves the colour channels unscaled.
    EXPECT_EQ(target.At(1, 1), (TwColor{10, 20, 30, 64}));
    EXPECT_EQ(target.At(0, 0), (TwColor{10, 20, 30, 255}));
}

TEST(TwDrawLineTest, HugeCoordinatesAreClippedWithoutOverflow) {
    TwBitmap target = TwTestBitmap(16, 16);
    std::vector<TwVisit> visits;
    // The two ends lie 2^32 - 1 apart on both axes, a distance that does not fit in 32 bits.
    TwBitmapOps::DrawLine(target, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX,
                          TwRecordingStep{&visits});
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(visits.empty());
    for (const TwVisit& v : visits) {
        EXPECT_TRUE(v.x >= 0 && v.x < 16 && v.y >= 0 && v.y < 16) << v;
    }
}
