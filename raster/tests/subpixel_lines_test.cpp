// Sub-pixel lines: deposits one pixel length apart.
#include "raster/subpixel_lines.h"

#include "raster/tests/recording_step.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One line with its clip and the exact visits expected from it. The order counts too, and an empty
// list means that nothing may be drawn.
struct SubpixelCase {
    const char* name;
    TwPointDouble from;
    TwPointDouble to;
    TwRect clip;
    std::vector<TwVisit> visits;
};

const SubpixelCase subpixelCases[] = {
    {"WholeLength", {2.0, 2.0}, {4.0, 2.0}, {0, 0, 9, 9}, {{2, 2, 255}, {3, 2, 255}, {4, 2, 255}}},
    {"FarEndWithoutDeposit",
     {0.0, 0.0},
     {2.6, 0.0},
     {0, 0, 9, 9},
     {{0, 0, 255}, {1, 0, 255}, {2, 0, 255}}},
    {"HalfPixel",
     {2.5, 2.0},
     {4.5, 2.0},
     {0, 0, 9, 9},
     {{3, 2, 127}, {2, 2, 128}, {4, 2, 127}, {3, 2, 128}, {5, 2, 127}, {4, 2, 128}}},
    {"Diagonal",
     {1.0, 1.0},
     {3.0, 3.0},
     {0, 0, 9, 9},
     {{1, 1, 255},
      {2, 2, 127},
      {2, 1, 53},
      {1, 2, 53},
      {1, 1, 22},
      {3, 3, 43},
      {3, 2, 62},
      {2, 3, 61},
      {2, 2, 88}}},
    {"VerticalUpward",
     {3.0, 5.0},
     {3.0, 1.0},
     {0, 0, 9, 9},
     {{3, 1, 255}, {3, 2, 255}, {3, 3, 255}, {3, 4, 255}, {3, 5, 255}}},
    {"ClippedAtTheRight",
     {2.0, 2.0},
     {6.0, 4.0},
     {0, 0, 5, 5},
     {{2, 2, 255},
      {3, 3, 101},
      {3, 2, 126},
      {2, 3, 12},
      {2, 2, 15},
      {4, 3, 179},
      {4, 2, 21},
      {3, 3, 48},
      {3, 2, 5},
      {5, 4, 59},
      {5, 3, 114},
      {4, 4, 27},
      {4, 3, 53}}},
    {"OneColumnClip", {0.0, 0.0}, {5.0, 5.0}, {3, 0, 3, 9}, {}},
    {"NotANumber", {0.0, std::numeric_limits<double>::quiet_NaN()}, {5.0, 5.0}, {0, 0, 9, 9}, {}},
    {"Infinite", {0.0, 0.0}, {std::numeric_limits<double>::infinity(), 5.0}, {0, 0, 9, 9}, {}},
};

class TwDrawLineSubpixelTest : public ::testing::TestWithParam<SubpixelCase> {};

} // namespace

TEST_P(TwDrawLineSubpixelTest, DepositsTheListedWeightsInOrder) {
    const SubpixelCase& c = GetParam();
    TwBitmap target = TwTestBitmap(10, 10);
    target.SetClipRect(c.clip);
    std::vector<TwVisit> visits;
    TwBitmapOps::DrawLineSubpixel(target, c.from.x, c.from.y, c.to.x, c.to.y,
                                  TwRecordingStep{&visits});
    EXPECT_EQ(visits, c.visits);
}

// The name function labels each test after its case, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TwDrawLineSubpixelTest, ::testing::ValuesIn(subpixelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwLineToSubpixelTest, NearVerticalLinesPassTheSamePointsBothWays) {
    TwBitmap target = TwTestBitmap(10, 10);
    std::vector<TwVisit> down;
    std::vector<TwVisit> up;
    TwBitmapOps::DrawLineSubpixel(target, 4.0, 1.0, 4.0005, 8.0, TwRecordingStep{&down});
    TwBitmapOps::DrawLineSubpixel(target, 4.0005, 8.0, 4.0, 1.0, TwRecordingStep{&up});
    // Equal vectors mean the same points in the same order, so the walk must start from the same
    // end whichever way the line is given. Stepping from the other end would place the deposits at
    // slightly different fractions.
    EXPECT_EQ(down, up);
}

TEST(TwLineToSubpixelTest, ThePenMovesEvenWhenClippedAwayAndStaysOnTheSamePoint) {
    TwBitmap target = TwTestBitmap(10, 10);
    std::vector<TwVisit> visits;
    const TwRecordingStep step{&visits};
    // The pen and its destination both lie outside the 10 x 10 bitmap. The pen must still move, or
    // the next line would start from the wrong point.
    target.SubpixelPen() = TwPointDouble{20.0, 20.0};
    TwBitmapOps::LineToSubpixel(target, TwPointDouble{30.0, 20.0}, step);
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(target.SubpixelPen().x, 30.0);
    // The pen already stands on this point, so this is a line of length zero.
    TwBitmapOps::LineToSubpixel(target, TwPointDouble{30.0, 20.0}, step);
    EXPECT_TRUE(visits.empty());
}
