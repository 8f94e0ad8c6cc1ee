// Side and client layouts: stacking, shares of free space, strips and their sizes.
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"

#include "layout/tests/fake_layout_style.h"
#include "layout/tests/plastic_test_control.h"

#include "foundation/core/exception.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// A control that may grow both ways (as an edit or a list does).
class StretchingControl : public TwControl {
public:
    using TwControl::TwControl;
    // Both bits are set, so a bit absent from a layout's GetAdaptFlags was held back by the layout
    // and not by its child.
    std::uint8_t GetStretchFlags() override { return TwLayout::AdaptX | TwLayout::AdaptY; }
};

// The first four are strips cut from one side of a rectangle; the last two are client layouts that
// use up the whole rectangle.
enum class Kind { Left, Top, Right, Bottom, Vertical, Horizontal };

// Filled by position in the case tables, so the order of the fields matters. A ratio of 0 along
// the stack means a fixed size; a positive one is a share of the free space.
struct ChildSpec {
    TwPoint size;
    TwPoint ratio;
    TwPoint border{0, 0};
    bool visible = true;
    // Extra distance after this child, on top of the style's spacing. With spacing 2 and space 3,
    // a child ending at 19 is followed by one starting at 25.
    std::int32_t space = 0;
};

struct StackCase {
    const char* name;
    Kind kind;
    std::int32_t spacing;
    // Right and bottom are inclusive: 0 to 199 is 200 pixels wide.
    TwRect rect;
    std::vector<ChildSpec> children;
    // Layout rectangles of the visible children: position and size as placed.
    std::vector<TwRect> expectedPlaced;
    // What Arrange leaves for later layouts. A strip 40 wide with spacing 2 on the right of 0 to
    // 199 leaves 0 to 157; a client layout leaves EmptyRect.
    TwRect expectedRest;
    // ComputeSize with the minimal size computer from zeroed accumulators.
    TwLayout::Extents expectedMinimal;
};

// The layout is created with its owner, and the tests do not delete it.
TwLayout* MakeLayout(Kind kind, TwControl* owner) {
    switch (kind) {
    case Kind::Left:
        return new TwLayoutLeft(owner);
    case Kind::Top:
        return new TwLayoutTop(owner);
    case Kind::Right:
        return new TwLayoutRight(owner);
    case Kind::Bottom:
        return new TwLayoutBottom(owner);
    case Kind::Vertical:
        return new TwLayoutVertical(owner);
    case Kind::Horizontal:
        return new TwLayoutHorizontal(owner);
    }
    // Reached only for a value outside the enumerators, as each of them returns above.
    return nullptr;
}

// Converts position and size to inclusive edges: x 160 and width 30 give 160 to 189.
TwRect PlacedRect(const TwControl& control) {
    return TwRect{control.GetPositionValue().x, control.GetPositionValue().y,
                  control.GetPositionValue().x + control.GetSizeValue().x - 1,
                  control.GetPositionValue().y + control.GetSizeValue().y - 1};
}

class TwSideLayoutStackTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(TwSideLayoutStackTest, ArrangesAndMeasures) {
    const StackCase& c = GetParam();
    LayoutTestWindow test;
    // Set before any measuring, because the spacing enters both the extents and the placed
    // rectangles.
    test.style.spacing = c.spacing;
    TwLayout* layout = MakeLayout(c.kind, &test.window);
    std::vector<TwControl*> visible;
    int index = 0;
    for (const ChildSpec& spec : c.children) {
        TwControl* child = test.AddChild(("c" + std::to_string(index++)).c_str(), spec.size,
                                         spec.ratio, spec.border);
        child->SetLayoutPlacement(5); // left, top
        // Hidden children are still added to the layout, which has to skip them, along with their
        // spacing, by itself.
        child->GetFlags().SetVisible(spec.visible);
        layout->AddControl(child);
        child->SetLayoutWord(spec.space);
        if (spec.visible) {
            visible.push_back(child);
        }
    }
    TwLayout::Extents minimal;
    // Measured before Arrange, which resizes children with a ratio, so the extents come from the
    // sizes given in the table.
    layout->ComputeMinimalSize(test.window, minimal);
    EXPECT_EQ(minimal.usedWidth, c.expectedMinimal.usedWidth);
    EXPECT_EQ(minimal.usedHeight, c.expectedMinimal.usedHeight);
    EXPECT_EQ(minimal.neededWidth, c.expectedMinimal.neededWidth);
    EXPECT_EQ(minimal.neededHeight, c.expectedMinimal.neededHeight);
    EXPECT_EQ(minimal.gapLeft, c.expectedMinimal.gapLeft);
    EXPECT_EQ(minimal.gapTop, c.expectedMinimal.gapTop);
    EXPECT_EQ(minimal.gapRight, c.expectedMinimal.gapRight);
    EXPECT_EQ(minimal.gapBottom, c.expectedMinimal.gapBottom);

    EXPECT_EQ(layout->Arrange(test.window, c.rect), c.expectedRest);
    // Guards the loop below, which reads both vectors with one index; hidden children have no
    // entry in either.
    ASSERT_EQ(visible.size(), c.expectedPlaced.size());
    for (std::size_t i = 0; i < visible.size(); ++i) {
        EXPECT_EQ(PlacedRect(*visible[i]), c.expectedPlaced[i]) << "child " << i;
    }
}

// The last group lists the extents in declaration order. In VerticalFixedAndTwoRatios the needed
// height is 43: the fixed 20, two spacings of 4, and 15 to share, since the child with 1 of 3
// parts gets its 5 pixels only from 15. In RightStripTwoChildrenWithSpace the used width is the
// wider child plus spacing, 40 + 2 = 42, and the needed height is 20 + 2 + 3 + 10 = 35.
const StackCase stackCases[] = {
    // A 30 wide fixed child: the rest starts 30 + s further; the gap is the whole spacing.
    {"LeftStripFixedChild",
     Kind::Left,
     4,
     {0, 0, 199, 99},
     {{{30, 20}, {0, 0}}},
     {{0, 0, 29, 19}},
     {34, 0, 199, 99},
     {34, 0, 0, 20, 4, 0, 0, 0}},
    {"RightStripTwoChildrenWithSpace",
     Kind::Right,
     2,
     {0, 0, 199, 99},
     {{{30, 20}, {0, 0}, {0, 0}, true, 3}, {{40, 10}, {0, 0}}},
     {{160, 0, 189, 19}, {160, 25, 199, 34}},
     {0, 0, 157, 99},
     {42, 0, 0, 35, 0, 0, 2, 0}},
    {"TopStripRatioShare",
     Kind::Top,
     0,
     {0, 0, 99, 49},
     {{{20, 10}, {0, 0}}, {{5, 12}, {1, 0}}},
     {{0, 0, 19, 9}, {20, 0, 99, 11}},
     {0, 12, 99, 49},
     {0, 12, 25, 0, 0, 0, 0, 0}},
    {"BottomStripAllHiddenLeavesAll",
     Kind::Bottom,
     4,
     {0, 0, 99, 49},
     {{{20, 10}, {0, 0}, {0, 0}, false}},
     {},
     {0, 0, 99, 49},
     {}},
    // T = 20 + 3 * 4 = 32, free = 100 - 32 + 4 = 72: 24 and 48, the last takes the remainder.
    {"VerticalFixedAndTwoRatios",
     Kind::Vertical,
     4,
     {0, 0, 59, 99},
     {{{50, 20}, {0, 0}}, {{50, 5}, {0, 1}}, {{50, 5}, {0, 2}}},
     {{0, 0, 49, 19}, {0, 24, 49, 47}, {0, 52, 49, 99}},
     TwLayout::EmptyRect,
     {54, 0, 0, 43, 0, 0, 0, 0}},
    {"VerticalEqualRatiosShareOddPixels",
     Kind::Vertical,
     0,
     {0, 0, 9, 100},
     {{{10, 1}, {0, 1}}, {{10, 1}, {0, 1}}},
     {{0, 0, 9, 49}, {0, 50, 9, 100}},
     TwLayout::EmptyRect,
     {10, 0, 0, 2, 0, 0, 0, 0}},
    // The border pixels count in the fixed total and stay unused at the end of the stack.
    {"VerticalBorderCountsInTotalOnly",
     Kind::Vertical,
     0,
     {0, 0, 39, 99},
     {{{40, 20}, {0, 0}, {0, 5}}, {{40, 1}, {0, 1}}},
     {{0, 5, 39, 24}, {0, 20, 39, 89}},
     TwLayout::EmptyRect,
     {40, 0, 0, 31, 0, 0, 0, 0}},
    {"HorizontalRowWithHiddenChild",
     Kind::Horizontal,
     3,
     {10, 10, 109, 29},
     {{{20, 20}, {0, 0}}, {{99, 99}, {0, 0}, {0, 0}, false}, {{5, 20}, {1, 0}}},
     {{10, 10, 29, 29}, {33, 10, 109, 29}},
     TwLayout::EmptyRect,
     {0, 23, 28, 0, 0, 0, 0, 0}},
};

// The case name becomes part of the test name, so it must be unique within the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, TwSideLayoutStackTest, ::testing::ValuesIn(stackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The eight accumulators in declaration order, to compare whole records.
std::array<int, 8> Fields(const TwLayout::Extents& e) {
    return {e.usedWidth, e.usedHeight, e.neededWidth, e.neededHeight,
            e.gapLeft,   e.gapTop,     e.gapRight,    e.gapBottom};
}

// ComputeMinimalSize adds to the record it is given; start is that record before the call and
// expected the same record after it.
struct StripExtentsCase {
    const char* name;
    Kind kind;
    TwLayout::Extents start;
    TwLayout::Extents expected;
};

// A strip of one fixed 30 x 20 child at spacing 4 added to what earlier layouts left: the strip's
// gap is the part of the spacing the earlier need leaves uncovered, the gaps along the strip
// close, the gap on the far side stays.
class TwSideLayoutStripExtentsTest : public ::testing::TestWithParam<StripExtentsCase> {};

TEST_P(TwSideLayoutStripExtentsTest, AddsTheStripToEarlierExtents) {
    const StripExtentsCase& c = GetParam();
    LayoutTestWindow test;
    test.style.spacing = 4;
    TwLayout* layout = MakeLayout(c.kind, &test.window);
    // No ratio is passed, so the child counts as fixed.
    layout->AddControl(test.AddChild("child", {30, 20}));
    // Works on a copy, as the call changes its argument and the case tables are constant.
    TwLayout::Extents extents = c.start;
    layout->ComputeMinimalSize(test.window, extents);
    EXPECT_EQ(Fields(extents), Fields(c.expected));
}

// Strip 34 wide (24 high) against a need of 32 (22): 2 of the spacing stay a gap.
constexpr TwLayout::Extents NearlyCovered{5, 6, 32, 22, 9, 9, 9, 9};
// Here the strip, spacing included, fits inside the earlier need: 100 - 34 = 66 or 100 - 24 = 76
// remains needed, and no gap is left on the strip's side.
constexpr TwLayout::Extents WellCovered{0, 0, 100, 100, 9, 9, 9, 9};

// Left, traced: used width 5 + 34 = 39; needed width 32 - 34 stops at 0 and the missing 2 become
// the left gap. The needed height stays 22, which already covers the child's 20. The top and
// bottom gaps become 0 and the right one keeps its 9.
const StripExtentsCase stripExtentsCases[] = {
    {"Left", Kind::Left, NearlyCovered, {39, 6, 0, 22, 2, 0, 9, 0}},
    {"Right", Kind::Right, NearlyCovered, {39, 6, 0, 22, 9, 0, 2, 0}},
    {"Top", Kind::Top, NearlyCovered, {5, 30, 32, 0, 0, 2, 0, 9}},
    {"Bottom", Kind::Bottom, NearlyCovered, {5, 30, 32, 0, 0, 9, 0, 2}},
    {"LeftWithinNeed", Kind::Left, WellCovered, {34, 0, 66, 100, 0, 0, 9, 0}},
    {"BottomWithinNeed", Kind::Bottom, WellCovered, {0, 24, 100, 76, 0, 9, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwSideLayoutStripExtentsTest,
                         ::testing::ValuesIn(stripExtentsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwSideLayoutTest, SinglePlasticChildWrapsToTheStripWidth) {
    LayoutTestWindow test;
    auto* layout = new TwLayoutTop(&test.window);
    auto* text = new PlasticTestControl(&test.window, "text", 600);
    // The ratio lets the text take the full width of the strip, and its height then has to follow
    // from that width.
    text->SetLayoutRatio({100, 0});
    layout->AddControl(text);
    const TwRect rest = layout->Arrange(test.window, TwRect{0, 0, 99, 99});
    EXPECT_EQ(text->GetMinimalSize().y, 6);
    EXPECT_EQ(rest.top, 6);
    // Arranging the same layout again at double the width must halve the height: 600 / 100 = 6
    // before, 600 / 200 = 3 now. A height kept from the first pass would still give 6.
    EXPECT_EQ(layout->Arrange(test.window, TwRect{0, 0, 199, 99}).top, 3);
}

TEST(TwSideLayoutTest, InvalidSideThrowsOnlyOnceItHoldsAControl) {
    LayoutTestWindow test;
    auto* layout = new TwLayoutSide(&test.window, 7);
    const TwRect rect{0, 0, 9, 9};
    // While empty, the layout returns the rectangle unchanged and the bad side goes unnoticed.
    EXPECT_EQ(layout->Arrange(test.window, rect), rect);
    layout->AddControl(test.AddChild("child", {5, 5}));
    try {
        layout->Arrange(test.window, rect);
        // Reached only if Arrange did not throw; FAIL then records the failure and leaves the
        // test.
        FAIL() << "a side outside 0 to 3 must throw";
    } catch (const TwException& e) {
        EXPECT_EQ(e.GetMessage(), TwString("Invalid side-layout direction."));
    }
    TwLayout::Extents extents;
    // Measuring must reject the side as well, not just arranging.
    EXPECT_THROW(layout->ComputeMinimalSize(test.window, extents), TwException);
}

TEST(TwSideLayoutTest, AdaptFlagsFollowRatiosAlongTheStrip) {
    LayoutTestWindow test;
    auto* top = new TwLayoutTop(&test.window);
    auto* left = new TwLayoutLeft(&test.window);
    auto* client = new TwLayoutVertical(&test.window);
    // Children differ in their ratio alone; their stretch flags are the same.
    auto stretching = [&](const char* name, TwPoint ratio) {
        auto* child = new StretchingControl(&test.window, name);
        child->SetLayoutRatio(ratio);
        return child;
    };
    // With ratios on both axes, a strip passes on the axis it runs along: X for top, Y for left.
    // Its thickness comes from the content, so the other flag is dropped. The client column has a
    // ratio on Y alone and reports just that.
    top->AddControl(stretching("a", {100, 100}));
    left->AddControl(stretching("b", {100, 100}));
    client->AddControl(stretching("c", {0, 100}));
    EXPECT_EQ(top->GetAdaptFlags(), TwLayout::AdaptX);
    EXPECT_EQ(left->GetAdaptFlags(), TwLayout::AdaptY);
    EXPECT_EQ(client->GetAdaptFlags(), TwLayout::AdaptY);
}

} // namespace
