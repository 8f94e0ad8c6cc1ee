// Corner, occupy-border and switch layouts.
#include "controls/layouts/corner_layout.h"
#include "layout/occupy_border_layout.h"
#include "layout/switch_layout.h"

#include "controls/tests/control_test_peer.h"
#include "layout/tests/fake_layout_style.h"

#include "foundation/core/exception.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

// Checks three layouts by arranging children in a test window and comparing exact rectangles.
// Rectangles include their last column and row, so a control at 0 with a width of 20 covers 0 to
// 19. Arrange moves the children and returns the space left over, while ComputeMinimalSize reports
// through an Extents record; the tests look at both.
TwRect PlacedRect(const TwControl& control) {
    return TwRect{control.GetPositionValue().x, control.GetPositionValue().y,
                  control.GetPositionValue().x + control.GetSizeValue().x - 1,
                  control.GetPositionValue().y + control.GetSizeValue().y - 1};
}

// Adds the control first and reads its target afterwards, as two separate steps. When the target
// is refused, the exception leaves the control already added.
void Target(TwLayout& layout, TwControl* control, const char* target) {
    TwXMLItem element("control");
    element.SetAttribute("target", target);
    layout.AddControl(control);
    layout.LoadControlAttributes(control, element);
}

TEST(TwCornerLayoutTest, TopLeftCellTakesItsCornerAndLeavesTheMiddle) {
    LayoutTestWindow test;
    TwWindows* windows = TwControl::GetWindows();
    ASSERT_EQ(windows, nullptr) << "the corner spacing comes from the default style";
    auto* corner = new TwLayoutCorner(&test.window);
    corner->SetLayoutSpace(4);
    TwControl* cell = test.AddChild("cell", {20, 10}, {100, 100});
    cell->SetMinimalSize({20, 10});
    // Upper case here and lower case further down name the same cell.
    Target(*corner, cell, "CORNER0");
    EXPECT_EQ(corner->GetCorner(TwLayoutCorner::TopLeft), cell);
    EXPECT_EQ(TwControlTestPeer::GetLayoutPlacement(*cell), 0);
    // The rest starts behind the cell plus the layout space: 20 + 4 = 24 across and 10 + 4 = 14
    // down.
    EXPECT_EQ(corner->Arrange(test.window, TwRect{0, 0, 199, 99}), (TwRect{24, 14, 199, 99}));
    EXPECT_EQ(PlacedRect(*cell), (TwRect{0, 0, 19, 9}));

    // A second control for the same cell lets the first one go.
    TwControl* other = test.AddChild("other", {5, 5});
    Target(*corner, other, "corner0");
    EXPECT_EQ(cell->GetOwnerLayout(), nullptr);
    EXPECT_EQ(corner->GetCorner(TwLayoutCorner::TopLeft), other);
}

TEST(TwCornerLayoutTest, EdgesStackAtTheirMinimalThickness) {
    LayoutTestWindow test;
    auto* corner = new TwLayoutCorner(&test.window);
    TwControl* bar = test.AddChild("bar", {8, 30}, {0, 100});
    Target(*corner, bar, "right");
    // An edge target hands the control to a stack layout inside the corner layout, so its owner is
    // that stack and not the corner layout itself.
    EXPECT_EQ(bar->GetOwnerLayout(), &corner->GetRightStack());
    const TwRect rest = corner->Arrange(test.window, TwRect{0, 0, 99, 49});
    EXPECT_EQ(rest, (TwRect{0, 0, 91, 49}));
    // The bar keeps its width of 8 at the right edge, 99 - 8 + 1 = 92, and takes the full height;
    // the rest ends right beside it at 91.
    EXPECT_EQ(PlacedRect(*bar), (TwRect{92, 0, 99, 49}));

    TwLayout::Extents extents;
    corner->ComputeMinimalSize(test.window, extents);
    EXPECT_EQ(extents.usedWidth, 8);
    EXPECT_EQ(extents.neededHeight, 30);
}

TEST(TwCornerLayoutTest, EmptyCornerAndBadTargets) {
    LayoutTestWindow test;
    auto* corner = new TwLayoutCorner(&test.window);
    const TwRect rect{0, 0, 99, 49};
    EXPECT_EQ(corner->Arrange(test.window, rect), rect);
    // Different start values show which fields get written: the two sizes checked below keep 1 and
    // 4, while the two gaps are reset to 0.
    TwLayout::Extents extents{1, 2, 3, 4, 5, 6, 7, 8};
    corner->ComputeMinimalSize(test.window, extents);
    EXPECT_EQ(extents.usedWidth, 1);
    EXPECT_EQ(extents.neededHeight, 4);
    EXPECT_EQ(extents.gapLeft, 0);
    EXPECT_EQ(extents.gapBottom, 0);

    TwControl* lost = test.AddChild("lost", {5, 5});
    try {
        Target(*corner, lost, "middle");
        // FAIL records the failure and returns, so the catch below does not swallow it.
        FAIL() << "an unknown target must throw";
    } catch (const TwException& e) {
        EXPECT_EQ(e.GetMessage(), TwString("Invalid target for corner layout."));
    }
    // A missing target attribute is refused just like an unknown one.
    TwXMLItem bare("control");
    EXPECT_THROW(corner->LoadControlAttributes(lost, bare), TwException);
}

TEST(TwOccupyBorderLayoutTest, CutsMarginsAndRefusesControls) {
    LayoutTestWindow test;
    // The margins are given as left, top, right, bottom, so this one cuts four rows from the top.
    auto* border = new TwLayoutOccupyBorder(&test.window, 0, 4, 0, 0);
    EXPECT_EQ(border->Arrange(test.window, TwRect{0, 0, 99, 49}), (TwRect{0, 4, 99, 49}));
    TwLayout::Extents extents;
    border->ComputeMinimalSize(test.window, extents);
    EXPECT_EQ(extents.usedHeight, 4);
    EXPECT_EQ(extents.neededHeight, 4);

    auto* narrow = new TwLayoutOccupyBorder(&test.window, 4, 0, 4, 0);
    // The margins need 8 columns and the rectangle has 6. The right edge would fall to 5 - 4 = 1,
    // left of the new left edge 4, so it is held at 4.
    EXPECT_EQ(narrow->Arrange(test.window, TwRect{0, 0, 5, 5}), (TwRect{4, 0, 4, 5}));

    TwXMLItem element("occupyborder");
    element.SetAttribute("x1", "2");
    element.SetAttribute("y1", "6");
    narrow->LoadFromXml(element);
    EXPECT_EQ(narrow->GetLeft(), 2);
    EXPECT_EQ(narrow->GetTop(), 6);
    EXPECT_EQ(narrow->GetBottom(), 6);
    EXPECT_EQ(narrow->GetRight(), 4);

    try {
        narrow->AddControl(test.AddChild("refused", {5, 5}));
        FAIL() << "an occupy-border layout holds no control";
    } catch (const TwException& e) {
        EXPECT_EQ(e.GetMessage(),
                  TwString("Service \"add control to occupy-space layout\" is not implemented."));
        EXPECT_EQ(e.GetCode(), 1);
    }
}

TEST(TwSwitchLayoutTest, PlacesTheFirstVisibleChildAndFitsTheLargest) {
    LayoutTestWindow test;
    auto* pages = new TwLayoutSwitch(&test.window);
    TwControl* first = test.AddChild("first", {30, 20});
    TwControl* second = test.AddChild("second", {40, 10});
    TwControl* third = test.AddChild("third", {50, 60});
    for (TwControl* page : {first, second, third}) {
        page->SetLayoutPlacement(5);
        pages->AddControl(page);
    }
    first->GetFlags().SetVisible(false);
    third->GetFlags().SetVisible(false);
    // A position that arranging would not produce, so it shows whether a skipped child was
    // touched.
    third->SetPositionValue({7, 7});
    const TwRect rest = pages->Arrange(test.window, TwRect{0, 0, 99, 99});
    EXPECT_EQ(PlacedRect(*second), (TwRect{0, 0, 39, 9}));
    EXPECT_EQ(third->GetPositionValue(), (TwPoint{7, 7}));
    // With no spacing the rest starts at the child's end, 0 + 40 - 1 = 39 and 0 + 10 - 1 = 9.
    EXPECT_EQ(rest, (TwRect{39, 9, 99, 99}));

    // With two visible children only the first visible one is placed.
    third->GetFlags().SetVisible(true);
    // The order in which pages were added decides, not the order in which they were shown.
    first->GetFlags().SetVisible(true);
    pages->Arrange(test.window, TwRect{10, 10, 99, 99});
    EXPECT_EQ(first->GetPositionValue(), (TwPoint{10, 10}));
    EXPECT_EQ(third->GetPositionValue(), (TwPoint{7, 7}));

    // The size fits the largest child, hidden ones included.
    third->GetFlags().SetVisible(false);
    TwLayout::Extents extents;
    pages->ComputeMinimalSize(test.window, extents);
    // Both numbers come from the third child, which is hidden at this point.
    EXPECT_EQ(extents.neededWidth, 50);
    EXPECT_EQ(extents.neededHeight, 60);
}

} // namespace
