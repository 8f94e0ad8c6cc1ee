// Polygon fill: spans between edge crossings, each pixel once.
#include "raster/polygon.h"

#include "raster/color_steps.h"
#include "raster/tests/recording_step.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Painted columns per row as runs {first, last}.
using Rows = std::map<std::int64_t, std::vector<std::pair<std::int64_t, std::int64_t>>>;

// Joins visits into runs, relying on the left-to-right order within a row. Columns 0, 1, 2, 8
// become {0, 2} and {8, 8}. A column visited twice in succession opens a new run instead of
// vanishing, and a row without visits has no entry in the map.
Rows ToRows(const std::vector<TwVisit>& visits) {
    Rows rows;
    for (const TwVisit& v : visits) {
        auto& runs = rows[v.y];
        if (!runs.empty() && runs.back().second + 1 == v.x) {
            runs.back().second = v.x;
        } else {
            runs.emplace_back(v.x, v.x);
        }
    }
    return rows;
}

// The expected rows are already clipped, and the clip edges are inclusive. A row where nothing is
// painted must be left out, because the maps are compared whole.
struct PolygonCase {
    const char* name;
    std::vector<TwPoint> points;
    TwRect clip;
    Rows rows;
};

// Both ends are inclusive, so Block(0, 10, 0, 10) is 11 rows of 11 columns.
Rows Block(std::int64_t top, std::int64_t bottom, std::int64_t left, std::int64_t right) {
    Rows rows;
    for (std::int64_t y = top; y <= bottom; ++y) {
        rows[y] = {{left, right}};
    }
    return rows;
}

// The two arms are apart on rows 0 to 6. Row 6 still has the gap at columns 5 to 7, since the
// horizontal edge from (4, 6) to (8, 6) does not paint its own row.
Rows URows() {
    Rows rows;
    for (int y = 0; y <= 6; ++y) {
        rows[y] = {{0, 4}, {8, 12}};
    }
    for (int y = 7; y <= 10; ++y) {
        rows[y] = {{0, 12}};
    }
    return rows;
}

// The half width grows by one per row down to row 10 and then shrinks. Row 3 covers 7 to 13, row
// 15 covers 5 to 15.
Rows DiamondRows() {
    Rows rows;
    for (int y = 0; y <= 20; ++y) {
        const int half = y <= 10 ? y : 20 - y;
        rows[y] = {{10 - half, 10 + half}};
    }
    return rows;
}

// Two points make an edge and its way back, so a row gets one pixel where both cross it. In
// TwoPointsShallow row 1 is crossed at 9 x 1 / 2 = 4.5, which is cut to 4. Points that all lie on
// one row paint nothing.
const PolygonCase polygonCases[] = {
    {"Square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 39, 39}, Block(0, 10, 0, 10)},
    {"ClippedSquare", {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, {4, 5, 9, 7}, Block(5, 7, 4, 9)},
    {"Triangle",
     {{2, 2}, {12, 2}, {7, 7}},
     {0, 0, 39, 39},
     {{2, {{2, 12}}}, {3, {{3, 11}}}, {4, {{4, 10}}}, {5, {{5, 9}}}, {6, {{6, 8}}}, {7, {{7, 7}}}}},
    {"U",
     {{0, 0}, {4, 0}, {4, 6}, {8, 6}, {8, 0}, {12, 0}, {12, 10}, {0, 10}},
     {0, 0, 39, 39},
     URows()},
    // The right-pointing vertex ends its row: nothing beyond column 20.
    {"Diamond", {{10, 0}, {20, 10}, {10, 20}, {0, 10}}, {0, 0, 39, 39}, DiamondRows()},
    {"TwoPointsSteep",
     {{0, 0}, {6, 3}},
     {0, 0, 39, 39},
     {{0, {{0, 0}}}, {1, {{2, 2}}}, {2, {{4, 4}}}, {3, {{6, 6}}}}},
    {"TwoPointsShallow",
     {{0, 0}, {9, 2}},
     {0, 0, 39, 39},
     {{0, {{0, 0}}}, {1, {{4, 4}}}, {2, {{9, 9}}}}},
    {"Empty", {}, {0, 0, 39, 39}, {}},
    {"SinglePoint", {{5, 5}}, {0, 0, 39, 39}, {}},
    {"OneRow", {{1, 5}, {9, 5}, {20, 5}}, {0, 0, 39, 39}, {}},
};

class TwFillPolygonTest : public ::testing::TestWithParam<PolygonCase> {};

} // namespace

TEST_P(TwFillPolygonTest, PaintsTheListedRows) {
    const PolygonCase& c = GetParam();
    TwBitmap target = TwTestBitmap(40, 40);
    target.SetClipRect(c.clip);
    std::vector<TwVisit> visits;
    TwBitmapOps::FillPolygon(target, c.points, TwRecordingStep{&visits});
    EXPECT_EQ(ToRows(visits), c.rows);
    // The rows alone say nothing about coverage, so the loop checks that fills are solid and that
    // no pixel is stepped twice, which would show with blending operations.
    for (const TwVisit& v : visits) {
        EXPECT_EQ(v.coverage, 255u);
        EXPECT_EQ(TwVisitCount(visits, v.x, v.y), 1) << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TwFillPolygonTest, ::testing::ValuesIn(polygonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwFillPolygonTest, SquareCountsOneHundredTwentyOnePixels) {
    TwBitmap target = TwTestBitmap(20, 20);
    const std::vector<TwPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Adding 1 to blue turns the channel into a visit counter: a pixel painted twice would add 2
    // to the sum. The square is 11 x 11 because its right and bottom edges belong to it.
    TwBitmapOps::FillPolygon(target, square,
                             TwColorOpSolidStep<TwColorOp::AddAndOverflow>{TwColor{1, 0, 0, 0}});
    int painted = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            painted += target.At(x, y).blue;
        }
    }
    EXPECT_EQ(painted, 121);
}

TEST(TwFillPolygonTest, SlotBetweenTwoVertexCrossingsStaysUnpainted) {
    TwBitmap target = TwTestBitmap(40, 40);
    // Row 6 passes through the vertex (4, 6), where two edges end. The crossings are 0, 4, 4, 10,
    // 14, 16, and their pairs give 0 to 10 and 14 to 16. If the vertex counted once, the pairs
    // would shift and 10 to 14, the slot, would be painted.
    const std::vector<TwPoint> points{{0, 0},   {4, 6},  {8, 0},  {10, 0},  {10, 10},
                                      {14, 10}, {14, 0}, {16, 0}, {16, 14}, {0, 14}};
    std::vector<TwVisit> visits;
    TwBitmapOps::FillPolygon(target, points, TwRecordingStep{&visits});
    // The index creates an empty row if row 6 is missing, so the comparison fails cleanly. The
    // runs are copied because the map is a temporary.
    const auto runs = ToRows(visits)[6];
    EXPECT_EQ(runs, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 10}, {14, 16}}));
}

TEST(TwFillPolygonTest, RaisingTheClipTopKeepsTheRowsBelow) {
    // The outline crosses itself and has a horizontal edge on row 12, just above the clip top used
    // below. Edges that start higher must reach row 13 with the same positions as in the full
    // fill.
    const std::vector<TwPoint> star{{20, 0}, {26, 30}, {0, 12}, {39, 12}, {14, 30}, {25, 3}};
    TwBitmap target = TwTestBitmap(40, 40);
    std::vector<TwVisit> full;
    TwBitmapOps::FillPolygon(target, star, TwRecordingStep{&full});
    target.SetClipRect(TwRect{0, 13, 39, 39});
    std::vector<TwVisit> lower;
    TwBitmapOps::FillPolygon(target, star, TwRecordingStep{&lower});
    Rows expected = ToRows(full);
    // Drops the rows before 13, as lower_bound gives the first row at or after it.
    expected.erase(expected.begin(), expected.lower_bound(13));
    EXPECT_EQ(ToRows(lower), expected);
}

TEST(TwFillPolygonTest, AHugePolygonCostsOnlyItsVisibleRows) {
    TwBitmap target = TwTestBitmap(8, 8);
    // The polygon spans 2^32 rows, so walking them from its top instead of from the clip would
    // make the test run far too long.
    const std::vector<TwPoint> huge{{INT32_MIN, INT32_MIN},
                                    {INT32_MAX, INT32_MIN},
                                    {INT32_MAX, INT32_MAX},
                                    {INT32_MIN, INT32_MAX}};
    std::vector<TwVisit> visits;
    TwBitmapOps::FillPolygon(target, huge, TwRecordingStep{&visits});
    EXPECT_EQ(ToRows(visits), Block(0, 7, 0, 7));
}

TEST(TwSortPolygonEdgesTest, EqualKeysInTwoEntriesChangePlaces) {
    // The two entries differ in direction alone, and the second must come first afterwards. A
    // stable sort would keep them in place and fail here.
    std::vector<TwPolygonEdge> edges{{0, 0, 0, 0, 6, 3, -1}, {0, 0, 0, 0, 6, 3, 1}};
    TwSortPolygonEdges(edges);
    EXPECT_EQ(edges[0].direction, 1);
    std::vector<TwPolygonEdge> many;
    for (int i = 0; i < 40; ++i) {
        // Since 17 and 13 share no factor, the keys run through 0 to 12 in mixed order, and 40
        // entries repeat each key at least three times. The loop below accepts equal neighbours in
        // either order.
        const int key = (i * 17) % 13;
        many.push_back(TwPolygonEdge{key, key / 3, key, key / 3, 0, 50, 1});
    }
    TwSortPolygonEdges(many);
    for (std::size_t i = 1; i < many.size(); ++i) {
        EXPECT_TRUE(many[i - 1].y0 < many[i].y0 ||
                    (many[i - 1].y0 == many[i].y0 && many[i - 1].x0 <= many[i].x0));
    }
}
