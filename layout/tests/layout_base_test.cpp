// The layout base: placement in a layout rectangle, the two size computers, registration.
#include "controls/core/layout.h"

#include "layout/tests/fake_layout_style.h"

#include "foundation/core/exception.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

// Checks how a layout places one control in a rectangle, what footprint the two size computers
// give a control, and how a layout takes controls in and lets them go. Each test builds its own
// LayoutTestWindow, and the placement body runs once per row of placementCases. Rectangles have
// inclusive edges, so 10 to 109 is 100 wide. The registration test depends on its order:
// attributes are loaded before AddControl, which then applies the default borders.
struct PlacementCase {
    const char* name;
    std::int32_t width;
    std::int32_t ratio;
    std::int32_t border;
    std::uint8_t placement;
    std::int32_t expectedX;
    std::int32_t expectedWidth;
};

class TwLayoutPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// With 100 units to fill, a ratio stretches the control to 100 - 2 * 3 = 94 starting at 10 + 3 =
// 13. Without a ratio the width stays, and right placement gives 109 - 20 - 2 = 87. Centring 21
// gives 59 - 10 = 49 with the border of 5 left out. With both side bits set, left decides: 10 + 2
// = 12.
TEST_P(TwLayoutPlacementTest, PlacesAlongXInRangeTenToOneHundredNine) {
    const PlacementCase& c = GetParam();
    LayoutTestWindow test;
    TwControl* child = test.AddChild("child", {c.width, 10}, {c.ratio, 0}, {c.border, 0});
    child->GetFlags().SetLayoutPlaced(true);
    child->SetLayoutPlacement(c.placement);
    child->SetLayoutRect(TwRect{10, 0, 109, 29});
    EXPECT_EQ(child->GetPositionValue().x, c.expectedX);
    EXPECT_EQ(child->GetSizeValue().x, c.expectedWidth);
}

// Placement bits: 1 left, 2 right, 4 top, 8 bottom; 0 centres.
const PlacementCase placementCases[] = {
    {"RatioStretchesLessBorder", 20, 2, 3, 1, 13, 94},
    {"RightFixedNoBorder", 20, 0, 0, 2, 89, 20},
    {"RightFixedBorderTwo", 20, 0, 2, 2, 87, 20},
    {"CentredIgnoresBorder", 21, 0, 5, 0, 49, 21},
    {"LeftWinsOverRight", 20, 0, 2, 3, 12, 20},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TwLayoutPlacementTest, ::testing::ValuesIn(placementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwLayoutPlacementTest, CollapsedControlKeepsItsExpandedHeightAndOffsetFollows) {
    LayoutTestWindow test;
    TwControl* child = test.AddChild("child", {20, 40}, {0, 100});
    child->GetFlags().SetLayoutPlaced(true);
    // Collapsing has to win over the height ratio of 100: the rectangle is 24 high, yet the stored
    // height stays 40 so that expanding can bring it back.
    child->GetFlags().SetCollapsed(true);
    child->SetCollapsedSize({0, 8});
    child->SetLayoutRect(TwRect{5, 7, 50, 30});
    EXPECT_EQ(child->GetPositionValue().y, 7);
    EXPECT_EQ(child->GetSizeValue().y, 40);
    EXPECT_EQ(child->GetWindowOrigin().x, child->GetOffsetX());
    EXPECT_EQ(child->GetWindowOrigin().y, 7);
}

// Distinct current, minimal and collapsed sizes show which one each computer picked. A border
// counts on both sides: the fixed control measures 30 + 2 * 2 = 34 by 20 + 2 * 3 = 26, the
// collapsed one 12 + 4 = 16 by 6 + 6 = 12.
TEST(TwLayoutSizeComputerTest, FootprintsOfPlasticCollapsedAndFixedControls) {
    LayoutTestWindow test;
    TwControl* fixed = test.AddChild("fixed", {30, 20}, {0, 0}, {2, 3});
    fixed->SetMinimalSize({10, 5});
    TwControl* ratio = test.AddChild("ratio", {30, 20}, {100, 100}, {2, 3});
    ratio->SetMinimalSize({10, 5});
    TwControl* collapsed = test.AddChild("collapsed", {30, 20}, {0, 0}, {2, 3});
    collapsed->GetFlags().SetCollapsed(true);
    collapsed->SetCollapsedSize({12, 6});
    // With a minimal size of 0 the expected 16 can come from nothing but the collapsed width.
    collapsed->SetMinimalSize({0, 0});
    TwControl* plastic = test.AddChild("plastic", {30, 20}, {0, 0}, {1, 1});
    plastic->GetFlags().SetPlastic(true);
    // A plastic control counts with its minimal size in both computers: 7 + 2 = 9 wide, not 30 +
    // 2.
    plastic->SetMinimalSize({7, 9});

    const TwLayout::CurrentSizeComputer current;
    const TwLayout::MinimalSizeComputer minimal;
    EXPECT_EQ(current.GetSizeX(*fixed), 34);
    EXPECT_EQ(current.GetSizeY(*fixed), 26);
    EXPECT_EQ(current.GetSizeX(*collapsed), 16);
    EXPECT_EQ(current.GetSizeY(*collapsed), 12);
    EXPECT_EQ(current.GetSizeX(*plastic), 9);
    EXPECT_EQ(current.GetSizeY(*plastic), 11);

    // Without a ratio the current size counts; with one only the minimal size.
    EXPECT_EQ(minimal.GetSizeX(*fixed), 34);
    EXPECT_EQ(minimal.GetSizeX(*ratio), 14);
    EXPECT_EQ(minimal.GetSizeY(*ratio), 11);
    EXPECT_EQ(minimal.GetSizeX(*collapsed), 16);
    // A collapsed control measures 0 in height, borders left out.
    EXPECT_EQ(minimal.GetSizeY(*collapsed), 0);
    EXPECT_EQ(minimal.GetSizeX(*plastic), 9);
}

TEST(TwLayoutRegistrationTest, DefaultBordersAttributesAndRemoval) {
    LayoutTestWindow test;
    TwControl* kept = test.AddChild("kept", {10, 10}, {0, 0}, {3, 3});
    TwControl* cleared = test.AddChild("cleared", {10, 10}, {0, 0}, {3, 3});
    auto* keeping = new TwLayout(&test.window);
    auto* clearing = new TwLayout(&test.window);
    ASSERT_EQ(test.window.GetLayouts().size(), 2u);

    TwXMLItem item("grid");
    item.SetAttribute("layoutspace", "7px");
    item.SetAttribute("deflayoutborderx", "0");
    // Text without a leading number reads as 0, while "7px" above gives 7.
    item.SetAttribute("deflayoutbordery", "x");
    clearing->LoadFromXml(item);
    EXPECT_EQ(clearing->GetLayoutSpace(), 7);
    EXPECT_EQ(clearing->GetDefaultBorderX(), 0);
    EXPECT_EQ(clearing->GetDefaultBorderY(), 0);

    keeping->AddControl(kept);
    clearing->AddControl(cleared);
    EXPECT_EQ(kept->GetLayoutBorder().x, 3);
    // A default border of 0 is a real value and overwrites the control's 3; the layout that loaded
    // no default leaves the 3 alone.
    EXPECT_EQ(cleared->GetLayoutBorder().x, 0);
    EXPECT_TRUE(cleared->GetFlags().IsLayoutPlaced());
    EXPECT_EQ(cleared->GetOwnerLayout(), clearing);
    // Spacing: style size 0 plus the layout space.
    test.style.spacing = 4;
    // The style's spacing is read at the call, so the 4 set after loading counts: 4 + 7 = 11.
    EXPECT_EQ(clearing->GetSpacing(), 11);

    try {
        keeping->RemoveControl(cleared);
        // FAIL leaves the test body, so the checks below do not run when nothing was thrown.
        FAIL() << "removing a control the layout does not hold must throw";
    } catch (const TwException& e) {
        EXPECT_EQ(e.GetMessage(), TwString("Index out of range."));
    }
    // The failed removal must not touch the control's tie to the layout that does hold it.
    EXPECT_EQ(cleared->GetOwnerLayout(), clearing);

    // Deleting a layout has to release its controls and leave the window's list, or both would
    // keep pointers to freed memory.
    delete clearing;
    EXPECT_EQ(cleared->GetOwnerLayout(), nullptr);
    EXPECT_FALSE(cleared->GetFlags().IsLayoutPlaced());
    EXPECT_EQ(test.window.GetLayouts().size(), 1u);
}

TEST(TwLayoutRegistrationTest, EmptyBaseLayoutLeavesRectangleAndAccumulators) {
    LayoutTestWindow test;
    // Without a window there is no style to ask, hence the spacing of 0 below.
    TwLayout layout(nullptr);
    const TwRect rect{3, 4, 50, 60};
    EXPECT_EQ(layout.Arrange(test.window, rect), rect);
    // Nonzero start values reveal a layout that resets the accumulators instead of adding to them.
    TwLayout::Extents extents{1, 2, 3, 4, 5, 6, 7, 8};
    layout.ComputeMinimalSize(test.window, extents);
    EXPECT_EQ(extents.usedWidth, 1);
    EXPECT_EQ(extents.gapBottom, 8);
    EXPECT_EQ(layout.GetSpacing(), 0);
}

} // namespace
