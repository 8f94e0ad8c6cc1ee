// Rounded rectangles: corners, limited radii and clipping.
#include "raster/round_rectangles.h"

#include "raster/tests/recording_step.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Coverage = std::map<std::pair<std::int64_t, std::int64_t>, unsigned>;

// Keys the recorded coverages by pixel so that a test can ask for single positions. With unique
// set, a pixel visited twice fails the expectation; the map then keeps the coverage of its first
// visit, because emplace leaves an existing entry alone.
Coverage ToMap(const std::vector<TwVisit>& visits, bool unique = true) {
    Coverage map;
    for (const TwVisit& v : visits) {
        const bool fresh = map.emplace(std::make_pair(v.x, v.y), v.coverage).second;
        if (unique) {
            EXPECT_TRUE(fresh) << v;
        }
    }
    return map;
}

// Records the outline's visits in drawing order on a 20 x 20 bitmap. The rectangle's right and
// bottom edges belong to the shape, so {0, 0, 10, 6} is 11 pixels wide and 7 high.
std::vector<TwVisit> Outline(const TwRect& rect, int radius) {
    TwBitmap target = TwTestBitmap(20, 20);
    std::vector<TwVisit> visits;
    TwBitmapOps::DrawRoundRectangle(target, rect, radius, TwRecordingStep{&visits});
    return visits;
}

// The default clip spans the whole 20 x 20 bitmap, so a call without a clip gives the reference
// that a clipped drawing can be compared with.
std::vector<TwVisit> Filled(const TwRect& rect, int radius, const TwRect& clip = {0, 0, 19, 19}) {
    TwBitmap target = TwTestBitmap(20, 20);
    target.SetClipRect(clip);
    std::vector<TwVisit> visits;
    TwBitmapOps::FillRoundRectangle(target, rect, radius, TwRecordingStep{&visits});
    return visits;
}

} // namespace

TEST(TwDrawRoundRectangleTest, CornerCoveragesForRadiusOneTwoAndThree) {
    Coverage one = ToMap(Outline({0, 0, 10, 6}, 1));
    // At radius one the corner pixel is still visited, with coverage 0: at() throws for a position
    // that was not recorded. Radius two differs, as its corner must not be visited at all.
    for (auto corner : {std::pair{0, 0}, {10, 0}, {0, 6}, {10, 6}}) {
        EXPECT_EQ(one.at({corner.first, corner.second}), 0u);
    }
    EXPECT_EQ(one.at({5, 0}), 255u);

    Coverage two = ToMap(Outline({0, 0, 10, 6}, 2));
    for (auto p : {std::pair{1, 0}, {9, 0}, {1, 6}, {9, 6}, {0, 1}, {10, 1}, {0, 5}, {10, 5}}) {
        EXPECT_EQ(two.at({p.first, p.second}), 186u);
    }
    for (auto p : {std::pair{1, 1}, {9, 1}, {1, 5}, {9, 5}}) {
        EXPECT_EQ(two.at({p.first, p.second}), 69u);
    }
    EXPECT_EQ(two.count({0, 0}), 0u);

    Coverage three = ToMap(Outline({0, 0, 10, 10}, 3));
    for (auto p : {std::pair{2, 0}, {8, 0}, {0, 2}, {10, 2}, {2, 10}, {8, 10}, {0, 8}, {10, 8}}) {
        EXPECT_EQ(three.at({p.first, p.second}), 211u);
    }
    // These positions sample the two upper corners; the eight positions above cover all four.
    for (auto p : {std::pair{2, 1}, {8, 1}, {1, 2}, {9, 2}}) {
        EXPECT_EQ(three.at({p.first, p.second}), 44u);
    }
    for (auto p : {std::pair{1, 0}, {9, 0}, {0, 1}, {10, 1}}) {
        EXPECT_EQ(three.at({p.first, p.second}), 60u);
    }
    for (auto p : {std::pair{1, 1}, {9, 1}, {1, 9}, {9, 9}}) {
        EXPECT_EQ(three.at({p.first, p.second}), 195u);
    }
}

TEST(TwDrawRoundRectangleTest, RadiusIsLimitedToHalfTheShorterSide) {
    // The limit comes from right - left = 9, halved in whole numbers to 4, although the square is
    // ten pixels wide. So 5 is the first radius to be reduced. Comparing the vectors checks the
    // order of the visits as well as their weights.
    EXPECT_EQ(Outline({0, 0, 9, 9}, 100), Outline({0, 0, 9, 9}, 4));
    EXPECT_EQ(Outline({0, 0, 9, 9}, 5), Outline({0, 0, 9, 9}, 4));
}

TEST(TwDrawRoundRectangleTest, NegativeRadiusAndInvertedRectangleStayInside) {
    // A negative radius is held to positions inside the rectangle; coverage and number of visits
    // are left open.
    for (const TwVisit& v : Outline({2, 2, 8, 8}, -3)) {
        EXPECT_TRUE(v.x >= 2 && v.x <= 8 && v.y >= 2 && v.y <= 8) << v;
    }
    // The first rectangle has left beyond right, the second top below bottom, so each axis is
    // inverted once.
    EXPECT_TRUE(Outline({8, 2, 2, 8}, 2).empty());
    EXPECT_TRUE(Filled({2, 8, 8, 2}, 2).empty());
}

TEST(TwFillRoundRectangleTest, CornerCoveragesForRadiusOneTwoAndThree) {
    Coverage one = ToMap(Filled({0, 0, 10, 6}, 1));
    // 11 columns x 7 rows = 77, so at radius one every pixel of the rectangle is visited, the
    // partly covered corners included.
    EXPECT_EQ(one.size(), 77u);
    EXPECT_EQ(one.at({0, 0}), 149u);
    EXPECT_EQ(one.at({10, 6}), 149u);
    EXPECT_EQ(one.at({1, 0}), 255u);

    Coverage two = ToMap(Filled({0, 0, 10, 6}, 2));
    EXPECT_EQ(two.size(), 77u);
    for (auto p : {std::pair{0, 0}, {10, 0}, {0, 6}, {10, 6}}) {
        EXPECT_EQ(two.at({p.first, p.second}), 43u);
    }
    for (auto p : {std::pair{1, 0}, {0, 1}, {9, 0}, {10, 1}, {1, 6}, {0, 5}, {9, 6}, {10, 5}}) {
        EXPECT_EQ(two.at({p.first, p.second}), 194u);
    }
    EXPECT_EQ(two.at({2, 2}), 255u);

    Coverage three = ToMap(Filled({0, 0, 10, 10}, 3));
    // Coverages of columns 1 to 9 on the top and bottom rows, hence the index x - 1. Columns 0 and
    // 10 are missing from the row because a corner of radius three leaves its outermost pixel
    // unvisited.
    const unsigned edgeRow[] = {100, 213, 255, 255, 255, 255, 255, 213, 100};
    for (int x = 1; x <= 9; ++x) {
        EXPECT_EQ(three.at({x, 0}), edgeRow[x - 1]);
        EXPECT_EQ(three.at({x, 10}), edgeRow[x - 1]);
    }
    EXPECT_EQ(three.count({0, 0}), 0u);
    // The sides repeat the edge row's values: 100 one pixel from the corner and 213 two pixels
    // from it.
    EXPECT_EQ(three.at({0, 1}), 100u);
    EXPECT_EQ(three.at({10, 9}), 100u);
    EXPECT_EQ(three.at({0, 2}), 213u);
    EXPECT_EQ(three.at({5, 1}), 255u);
    EXPECT_EQ(three.at({0, 5}), 255u);
}

TEST(TwFillRoundRectangleTest, ClippedShapeMatchesTheUnclippedOne) {
    // This clip cuts into the rounded corners as well as the straight sides, so the clipped
    // drawing must keep the corner weights of the full shape.
    const TwRect clip{3, 4, 12, 9};
    std::vector<TwVisit> expected;
    for (const TwVisit& v : Filled({1, 1, 14, 12}, 4)) {
        if (v.x >= clip.left && v.x <= clip.right && v.y >= clip.top && v.y <= clip.bottom) {
            expected.push_back(v);
        }
    }
    // Compared as maps, so the clipped drawing may visit its pixels in another order, yet still no
    // pixel twice.
    EXPECT_EQ(ToMap(Filled({1, 1, 14, 12}, 4, clip)), ToMap(expected));
}

TEST(TwFillRoundRectangleTest, RadiusZeroFillsTheRectangleOnce) {
    const auto visits = Filled({2, 3, 4, 9}, 0);
    // 3 columns x 7 rows = 21. The map counts distinct pixels and the vector counts visits, so
    // equal sizes mean that none is repeated.
    EXPECT_EQ(ToMap(visits).size(), 21u);
    EXPECT_EQ(visits.size(), 21u);
}
