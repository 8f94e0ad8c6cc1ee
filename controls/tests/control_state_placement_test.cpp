// Tests of the placement of a stored window rectangle on its work area and of the clamped
// reading of state numbers.
#include "controls/core/control_state.h"

#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

constexpr TwRect FullHd{0, 0, 1919, 1079};

struct PlacementCase {
    const char* what;
    TwStoredWindowRect stored;
    TwRect workArea;
    std::optional<TwRect> expected;
};

class TwPlaceStoredWindowRectTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(TwPlaceStoredWindowRectTest, PlacesOrRejects) {
    const PlacementCase& tested = GetParam();
    EXPECT_EQ(TwPlaceStoredWindowRect(tested.stored, tested.workArea), tested.expected)
        << tested.what;
}

const PlacementCase PlacementCases[] = {
    {"inside stays", {100, 50, 300, 200}, FullHd, TwRect{100, 50, 399, 249}},
    {"right edge 100 beyond moves left", {1720, 10, 300, 200}, FullHd, TwRect{1620, 10, 1919, 209}},
    {"wider than the area: left edge, narrowed",
     {500, 0, 2500, 100},
     FullHd,
     TwRect{0, 0, 1919, 99}},
    {"bottom beyond moves up", {0, 1000, 100, 200}, FullHd, TwRect{0, 880, 99, 1079}},
    {"left of the area moves right", {-50, -20, 100, 100}, FullHd, TwRect{0, 0, 99, 99}},
    {"far left is ignored", {-5000, 10, 300, 200}, FullHd, std::nullopt},
    {"far below is ignored", {10, 2200, 300, 200}, FullHd, std::nullopt},
    {"offset work area", {0, 0, 100, 100}, TwRect{1920, 0, 3839, 1079}, TwRect{1920, 0, 2019, 99}},
    {"across the right of an offset area moves left",
     {3000, 500, 300, 200},
     TwRect{1920, 0, 3199, 1023},
     TwRect{2900, 500, 3199, 699}},
    {"far right of an offset area is ignored",
     {5800, 10, 300, 200},
     TwRect{1920, 0, 3199, 1023},
     std::nullopt},
    {"zero size grows to one pixel", {10, 10, 0, -7}, FullHd, TwRect{10, 10, 10, 10}},
    {"huge numbers never overflow", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, FullHd, std::nullopt},
    {"huge size from the origin is rejected", {0, 0, INT_MAX, 10}, FullHd, std::nullopt},
    {"empty work area uses the default",
     {100, 100, 200, 200},
     TwRect{0, 0, -1, -1},
     TwRect{100, 100, 299, 299}},
    {"zero-height work area uses the default",
     {1800, 10, 300, 200},
     TwRect{0, 0, 799, -1},
     TwRect{1620, 10, 1919, 209}},
};
INSTANTIATE_TEST_SUITE_P(Cases, TwPlaceStoredWindowRectTest, testing::ValuesIn(PlacementCases));

TEST(TwPlaceStoredWindowRectTest, RaisesToTheMinimumSize) {
    EXPECT_EQ(TwPlaceStoredWindowRect({10, 10, 5, 5}, FullHd, TwSize{120, 80}),
              (TwRect{10, 10, 129, 89}));
}

TEST(TwSaneWorkAreaTest, KeepsARealAreaAndReplacesAnEmptyOne) {
    EXPECT_EQ(TwSaneWorkArea(TwRect{0, 24, 1279, 799}), (TwRect{0, 24, 1279, 799}));
    EXPECT_EQ(TwSaneWorkArea(TwRect{0, 0, -1, 799}), TwDefaultWorkArea);
    EXPECT_EQ(TwSaneWorkArea(TwRect{0, 0, 0, 0}), (TwRect{0, 0, 0, 0}));
    EXPECT_EQ(TwSaneWorkArea(TwRect{INT_MIN, 0, INT_MAX, 10}), (TwRect{INT_MIN, 0, INT_MAX, 10}));
}

TEST(TwReadStateIntTest, ReadsLeadingDigitsAndClamps) {
    TwXMLItem element("ControlState");
    element.SetAttribute("a", "12px");
    element.SetAttribute("b", "yes");
    element.SetAttribute("c", "99999999999999");
    element.SetAttribute("d", "-3");
    EXPECT_EQ(TwReadStateInt(element, "a", 0, 0, 100), 12);
    EXPECT_EQ(TwReadStateInt(element, "b", 5, 0, 100), 0);
    EXPECT_EQ(TwReadStateInt(element, "c", 0, 0, 1), 1);
    EXPECT_EQ(TwReadStateInt(element, "d", 0, 0, 1), 0);
    EXPECT_EQ(TwReadStateInt(element, "missing", 7, 0, 100), 7);
    EXPECT_TRUE(TwReadStateFlag(element, "d", false));
    EXPECT_FALSE(TwReadStateFlag(element, "b", true));
    EXPECT_TRUE(TwReadStateFlag(element, "missing", true));
}

} // namespace
