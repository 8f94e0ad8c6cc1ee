// Tests of rectangle intersection and point containment.
#include "foundation/records/rect.h"

#include <gtest/gtest.h>

namespace {

struct IntersectCase {
    TwRect a;
    TwRect b;
    TwRect expected;
    bool empty;
};

const IntersectCase IntersectCases[] = {
    {{0, 0, 9, 9}, {5, 5, 20, 20}, {5, 5, 9, 9}, false},
    {{0, 0, 9, 9}, {10, 0, 19, 9}, {10, 0, 9, 9}, true}, // side by side: left above right
    {{0, 0, 9, 9}, {0, 10, 9, 19}, {0, 10, 9, 9}, true}, // stacked: top above bottom
    {{0, 0, 9, 9}, {9, 9, 30, 30}, {9, 9, 9, 9}, false}, // touching corners share one pixel
    {{-5, -5, 5, 5}, {-2, -8, 2, 8}, {-2, -5, 2, 5}, false},
    {{3, 3, 1, 1}, {0, 0, 9, 9}, {3, 3, 1, 1}, true}, // an empty operand stays empty
};

TEST(TwRectTest, IntersectTable) {
    for (const IntersectCase& test : IntersectCases) {
        TwRect result;
        EXPECT_EQ(&result.Intersect(test.a, test.b), &result);
        EXPECT_EQ(result, test.expected);
        EXPECT_EQ(result.IsEmpty(), test.empty);
        // The operation is symmetric.
        TwRect swapped;
        EXPECT_EQ(swapped.Intersect(test.b, test.a), test.expected);
    }
}

TEST(TwRectTest, IntersectIntoAnOperand) {
    for (const IntersectCase& test : IntersectCases) {
        TwRect first = test.a;
        EXPECT_EQ(first.Intersect(first, test.b), test.expected);
        TwRect second = test.b;
        EXPECT_EQ(second.Intersect(test.a, second), test.expected);
        TwRect both = test.a;
        EXPECT_EQ(both.Intersect(both, both), test.a);
    }
}

TEST(TwRectTest, ContainsEdgesInclusive) {
    const TwRect pixel{5, 5, 5, 5};
    for (int y = 3; y <= 7; ++y) {
        for (int x = 3; x <= 7; ++x) {
            EXPECT_EQ(pixel.Contains({x, y}), x == 5 && y == 5) << x << "," << y;
        }
    }

    const TwRect area{10, 20, 30, 40};
    EXPECT_TRUE(area.Contains({10, 20}));
    EXPECT_TRUE(area.Contains({30, 40})); // right and bottom edges are inside
    EXPECT_TRUE(area.Contains({30, 20}));
    EXPECT_FALSE(area.Contains({31, 40})); // one pixel right of the right edge
    EXPECT_FALSE(area.Contains({30, 41})); // one pixel below the bottom edge
    EXPECT_FALSE(area.Contains({9, 20}));
    EXPECT_FALSE(area.Contains({10, 19}));
    EXPECT_EQ(area.GetWidth(), 21);
    EXPECT_EQ(area.GetHeight(), 21);
}

TEST(TwRectTest, EmptyRectangleContainsNoPoint) {
    TwRect empty;
    empty.Intersect({0, 0, 9, 9}, {10, 0, 19, 9});
    for (int y = -1; y <= 20; ++y) {
        for (int x = -1; x <= 20; ++x) {
            EXPECT_FALSE(empty.Contains({x, y})) << x << "," << y;
        }
    }
    EXPECT_LE(empty.GetWidth(), 0);
    EXPECT_FALSE(TwRect({4, 9, 4, 2}).Contains({4, 5}));
}

} // namespace
