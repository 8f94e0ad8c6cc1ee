// Circle outlines and discs: coverage tables and clipping.
#include "raster/circles.h"

#include "raster/tests/recording_step.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Coverage = std::map<std::pair<std::int64_t, std::int64_t>, unsigned>;

// Coverage by offset from the centre (10, 10); a pixel visited twice fails.
Coverage Offsets(const std::vector<TwVisit>& visits) {
    Coverage map;
    for (const TwVisit& v : visits) {
        // emplace keeps the first coverage and returns false for a key that is already there,
        // which is how a second visit is noticed.
        const bool fresh = map.emplace(std::make_pair(v.x - 10, v.y - 10), v.coverage).second;
        EXPECT_TRUE(fresh) << v;
    }
    return map;
}

// The eight mirrors of (a, b) at one coverage.
void Mirrors(Coverage& map, int a, int b, unsigned coverage) {
    // When a equals b the two assignments hit the same keys, so (1, 1) gives four entries where
    // (1, 2) gives eight.
    for (int sa : {-1, 1}) {
        for (int sb : {-1, 1}) {
            map[{sa * a, sb * b}] = coverage;
            map[{sb * b, sa * a}] = coverage;
        }
    }
}

// The four points where the circle meets its axes lie exactly on the outline and so have full
// coverage.
Coverage Axis(int r) {
    return {{{0, r}, 255}, {{0, -r}, 255}, {{r, 0}, 255}, {{-r, 0}, 255}};
}

} // namespace

TEST(TwDrawCircleTest, RadiusOneTwoAndFiveCoverages) {
    TwBitmap target = TwTestBitmap(21, 21);
    std::vector<TwVisit> visits;
    TwBitmapOps::DrawCircle(target, TwPoint{10, 10}, 1, TwRecordingStep{&visits});
    Coverage one = Axis(1);
    // Pixels with coverage 0 are still passed to the step, so the expected map has to list them.
    Mirrors(one, 1, 1, 0);
    EXPECT_EQ(Offsets(visits), one);

    visits.clear();
    TwBitmapOps::DrawCircle(target, TwPoint{10, 10}, 2, TwRecordingStep{&visits});
    Coverage two = Axis(2);
    Mirrors(two, 1, 2, 186);
    Mirrors(two, 1, 1, 69);
    EXPECT_EQ(Offsets(visits), two);

    visits.clear();
    TwBitmapOps::DrawCircle(target, TwPoint{10, 10}, 5, TwRecordingStep{&visits});
    // In each column the outer and inner pixel share 255. At offset 1 the circle is at sqrt(24) =
    // 4.899, so row 5 gets 0.899 x 255 = 229 and row 4 the remaining 26. At offset 3 the height is
    // exactly 4, which leaves row 5 with 0.
    Coverage five = Axis(5);
    Mirrors(five, 1, 5, 229);
    Mirrors(five, 1, 4, 26);
    Mirrors(five, 2, 5, 148);
    Mirrors(five, 2, 4, 107);
    Mirrors(five, 3, 5, 0);
    Mirrors(five, 3, 4, 255);
    Mirrors(five, 4, 4, 0);
    // Four axis points, six sets of eight mirrors and four diagonal points make 56 visits.
    EXPECT_EQ(visits.size(), 56u);
    EXPECT_EQ(Offsets(visits), five);
}

// The visits are compared as a list because Offsets would reject the repeated centre. A blending
// step therefore acts on that pixel four times.
TEST(TwDrawCircleTest, RadiusZeroStepsTheCentreFourTimes) {
    TwBitmap target = TwTestBitmap(21, 21);
    std::vector<TwVisit> visits;
    TwBitmapOps::DrawCircle(target, TwPoint{10, 10}, 0, TwRecordingStep{&visits});
    EXPECT_EQ(visits, std::vector<TwVisit>(4, TwVisit{10, 10, 255}));
}

TEST(TwFillCircleTest, RadiusOneTwoAndThreeCoverages) {
    TwBitmap target = TwTestBitmap(21, 21);
    std::vector<TwVisit> visits;
    TwBitmapOps::FillCircle(target, TwPoint{10, 10}, 1, TwRecordingStep{&visits});
    Coverage one;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // A corner is sqrt(2) = 1.414 from the centre, 0.414 beyond the radius, and keeps
            // 0.586 x 255 = 149.
            one[{dx, dy}] = dx != 0 && dy != 0 ? 149 : 255;
        }
    }
    EXPECT_EQ(Offsets(visits), one);

    visits.clear();
    TwBitmapOps::FillCircle(target, TwPoint{10, 10}, 2, TwRecordingStep{&visits});
    // The maps must be equal, so a visit to a corner such as (2, 2) would fail as well as a wrong
    // coverage.
    Coverage two;
    for (int dy : {-2, 2}) {
        two[{-1, dy}] = 194, two[{0, dy}] = 255, two[{1, dy}] = 194;
    }
    for (int dy : {-1, 1}) {
        two[{-2, dy}] = 194, two[{2, dy}] = 194;
        for (int dx = -1; dx <= 1; ++dx) {
            two[{dx, dy}] = 255;
        }
    }
    for (int dx = -2; dx <= 2; ++dx) {
        two[{dx, 0}] = 255;
    }
    EXPECT_EQ(Offsets(visits), two);

    visits.clear();
    TwBitmapOps::FillCircle(target, TwPoint{10, 10}, 3, TwRecordingStep{&visits});
    // Comparing a list instead of a map also fixes the order: the top row comes first, from left
    // to right.
    const std::vector<TwVisit> top(visits.begin(), visits.begin() + 5);
    EXPECT_EQ(top, (std::vector<TwVisit>{
                       {8, 7, 100}, {9, 7, 213}, {10, 7, 255}, {11, 7, 213}, {12, 7, 100}}));
}

TEST(TwFillCircleTest, ClipTopBelowTheCentreTreatsTheFirstRowAsInner) {
    TwBitmap target = TwTestBitmap(21, 21);
    target.SetClipRect(TwRect{0, 10, 20, 20});
    std::vector<TwVisit> visits;
    TwBitmapOps::FillCircle(target, TwPoint{10, 10}, 5, TwRecordingStep{&visits});
    std::vector<TwVisit> full;
    TwBitmap whole = TwTestBitmap(21, 21);
    TwBitmapOps::FillCircle(whole, TwPoint{10, 10}, 5, TwRecordingStep{&full});
    // Row 10 is an inner row either way; every row below it matches the unclipped disc.
    std::vector<TwVisit> lower;
    for (const TwVisit& v : full) {
        if (v.y >= 10) {
            lower.push_back(v);
        }
    }
    EXPECT_EQ(visits, lower);
}

TEST(TwCircleTest, EmptyClipNegativeAndHugeRadiiDrawNothingOutside) {
    TwBitmap target = TwTestBitmap(21, 21);
    std::vector<TwVisit> visits;
    const TwRecordingStep step{&visits};
    // The bottom, 7, lies above the top, 8, so this clip holds no pixels.
    target.SetClipRect(TwRect{5, 8, 15, 7});
    TwBitmapOps::DrawCircle(target, TwPoint{10, 10}, 3, step);
    TwBitmapOps::FillCircle(target, TwPoint{10, 10}, 3, step);
    EXPECT_TRUE(visits.empty());
    target.ResetClipRect();
    TwBitmapOps::FillCircle(target, TwPoint{10, 10}, -3, step);
    // The square of 46340 still fits in 32 signed bits, that of 46341 does not. The outline passes
    // far outside the bitmap. The fill at INT32_MAX must visit nothing either, so a huge radius is
    // no way to flood a bitmap.
    TwBitmapOps::DrawCircle(target, TwPoint{10, 10}, 46340, step);
    TwBitmapOps::FillCircle(target, TwPoint{10, 10}, INT32_MAX, step);
    EXPECT_TRUE(visits.empty());
    // A negative radius outlines the circle of its absolute radius.
    TwBitmapOps::DrawCircle(target, TwPoint{10, 10}, -2, step);
    // The same count as the radius 2 outline: 4 axis points, 8 mirrors of (1, 2) and 4 of (1, 1).
    EXPECT_EQ(visits.size(), 16u);
}
