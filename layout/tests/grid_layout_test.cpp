// The grid layout: filling order, spans, column widths, vertical fill and its size.
#include "controls/layouts/grid_layout.h"

#include "layout/tests/fake_layout_style.h"

#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

// Builds small grids on a test window and checks where controls land, how columns and rows get
// their sizes and what a parent layout is told. Controls enter a grid in reading order through
// AddControl, and spans set before the next AddControl decide which cell that control gets.
// Arrange then places the controls inside a rectangle and returns what is left of it, while
// ComputeMinimalSize reports the space needed without a rectangle. Rectangles hold inclusive
// edges, so 0 to 299 is 300 pixels wide.
TEST(TwGridLayoutTest, FillsRowsInReadingOrderAndSkipsSpannedCells) {
    LayoutTestWindow test;
    auto* grid = new TwLayoutGrid(&test.window, 2, 0);
    std::vector<TwControl*> cells;
    for (int i = 0; i < 4; ++i) {
        cells.push_back(test.AddChild(("c" + std::to_string(i)).c_str(), {10, 10}));
        grid->AddControl(cells.back());
    }
    EXPECT_EQ(grid->GetCell(0, 0), cells[0]);
    EXPECT_EQ(grid->GetCell(1, 0), cells[1]);
    EXPECT_EQ(grid->GetCell(0, 1), cells[2]);
    EXPECT_EQ(grid->GetCell(1, 1), cells[3]);
    EXPECT_EQ(grid->GetRowCount(), 2);
    // Four controls fill both rows of the two-column grid, so the fifth one opens a third row.
    grid->AddControl(test.AddChild("fifth", {10, 10}));
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(TwLayoutGrid::GetColumnSpan(*cells[0]), 1);
    EXPECT_EQ(TwLayoutGrid::GetRowSpan(*cells[0]), 1);

    // Dropping the only control of the last row drops the row.
    grid->RemoveControl(grid->GetCell(0, 2));
    EXPECT_EQ(grid->GetRowCount(), 2);

    auto* wide = new TwLayoutGrid(&test.window, 3, 0);
    TwControl* spanning = test.AddChild("spanning", {10, 10});
    wide->AddControl(spanning);
    TwXMLItem element("static");
    element.SetAttribute("hspan", "2");
    element.SetAttribute("vspan", "3");
    // The spans are loaded while the control already sits in the grid, and before the next control
    // is added. It then covers columns 0 and 1 of the first row, which leaves column 2 as the next
    // free cell.
    wide->LoadControlAttributes(spanning, element);
    EXPECT_EQ(TwLayoutGrid::GetColumnSpan(*spanning), 2);
    EXPECT_EQ(TwLayoutGrid::GetRowSpan(*spanning), 3);
    TwControl* next = test.AddChild("next", {10, 10});
    wide->AddControl(next);
    EXPECT_EQ(wide->GetCell(2, 0), next);
}

TEST(TwGridLayoutTest, ColumnCountStaysWithinARow) {
    LayoutTestWindow test;
    auto* grid = new TwLayoutGrid(&test.window, 40, 1);
    // The requested 40 columns are cut to MaxColumns instead of being rejected.
    EXPECT_EQ(grid->GetColumnCount(), TwLayoutGrid::MaxColumns);
    TwXMLItem element("grid");
    element.SetAttribute("columns", "3");
    element.SetAttribute("rows", "2");
    element.SetAttribute("verticalfill", "1");
    grid->LoadFromXml(element);
    EXPECT_EQ(grid->GetColumnCount(), 3);
    EXPECT_EQ(grid->GetRowCount(), 2);
}

// Labels in the first column, edits with a horizontal ratio in the second.
struct LabelEditGrid {
    LayoutTestWindow test;
    TwLayoutGrid* grid = new TwLayoutGrid(&test.window, 2, 0);
    TwControl* shortLabel = test.AddChild("short", {40, 20});
    TwControl* firstEdit = test.AddChild("edit1", {50, 20}, {1, 0});
    TwControl* longLabel = test.AddChild("long", {60, 20});
    TwControl* secondEdit = test.AddChild("edit2", {50, 20}, {1, 0});

    LabelEditGrid() {
        test.style.spacing = 4;
        // The order of this list decides the cells: with two columns the labels fall into column 0
        // and the edits into column 1.
        for (TwControl* control : {shortLabel, firstEdit, longLabel, secondEdit}) {
            control->SetLayoutPlacement(5);
            grid->AddControl(control);
        }
    }
};

TEST(TwGridLayoutTest, RatioColumnTakesTheFreeWidth) {
    LabelEditGrid form;
    const TwRect rest = form.grid->Arrange(form.test.window, TwRect{0, 0, 299, 199});
    // The longest label sets the first column to 60, and 60 + 4 spacing = 64. The edit has a
    // minimum of 50 but takes all that remains: 300 - 64 = 236.
    EXPECT_EQ(form.firstEdit->GetPositionValue().x, 64);
    EXPECT_EQ(form.firstEdit->GetSizeValue().x, 236);
    EXPECT_EQ(form.secondEdit->GetPositionValue().y, 24);
    EXPECT_EQ(form.longLabel->GetPositionValue().x, 0);
    EXPECT_EQ(form.longLabel->GetSizeValue().x, 60);
    // The rest starts below the last row and its spacing.
    EXPECT_EQ(rest, (TwRect{0, 48, 299, 199}));
}

TEST(TwGridLayoutTest, MinimalSizeCountsAsAStripAtTheTop) {
    LabelEditGrid form;
    TwLayout::Extents extents;
    form.grid->ComputeMinimalSize(form.test.window, extents);
    // Width 60 + 4 + 50; height 20 + 4 + 20 and one spacing after the strip.
    EXPECT_EQ(extents.neededWidth, 114);
    EXPECT_EQ(extents.usedHeight, 48);
    EXPECT_EQ(extents.gapTop, 4);
    // A strip at the top uses up height but no width, so the width goes to the needed fields and
    // the height to the used ones.
    EXPECT_EQ(extents.usedWidth, 0);
    EXPECT_EQ(extents.neededHeight, 0);
}

TEST(TwGridLayoutTest, SpanningLabelWidensTheFixedColumnsItCovers) {
    LayoutTestWindow test;
    auto* grid = new TwLayoutGrid(&test.window, 2, 0);
    TwControl* title = test.AddChild("title", {100, 10});
    grid->AddControl(title);
    // The span has to be set before the other two are added, so that the title fills the whole
    // first row and they share the second.
    grid->SetColumnSpan(title, 2, true);
    TwControl* left = test.AddChild("left", {30, 10});
    TwControl* right = test.AddChild("right", {40, 10});
    grid->AddControl(left);
    grid->AddControl(right);
    for (TwControl* control : {title, left, right}) {
        control->SetLayoutPlacement(5);
    }
    grid->Arrange(test.window, TwRect{0, 0, 299, 99});
    // 30 missing pixels: 30 / 2 = 15 to the second column, the remainder 15 to the first.
    EXPECT_EQ(right->GetPositionValue().x, 45);
    // The widened columns are 30 + 15 = 45 and 40 + 15 = 55, together exactly the title's 100.
    EXPECT_EQ(title->GetSizeValue().x, 100);
}

TEST(TwGridLayoutTest, EmptyGridAndVerticalFill) {
    LayoutTestWindow test;
    auto* empty = new TwLayoutGrid(&test.window, 2, 0);
    const TwRect rect{0, 0, 99, 99};
    EXPECT_EQ(empty->Arrange(test.window, rect), rect);
    // Distinct nonzero values show that an empty grid leaves the extents as they were, adding
    // neither height nor spacing.
    TwLayout::Extents extents{1, 2, 3, 4, 5, 6, 7, 8};
    empty->ComputeMinimalSize(test.window, extents);
    EXPECT_EQ(extents.usedHeight, 2);
    EXPECT_EQ(extents.gapTop, 6);

    auto* filling = new TwLayoutGrid(&test.window, 1, 0);
    filling->SetVerticalFill(true);
    TwControl* page = test.AddChild("page", {10, 10}, {0, 1});
    filling->AddControl(page);
    filling->Arrange(test.window, TwRect{0, 5, 99, 84});
    EXPECT_EQ(page->GetPositionValue().y, 5);
    // Rows 5 to 84 inclusive are 80 pixels, all given to the only control, whose minimum is 10.
    EXPECT_EQ(page->GetSizeValue().y, 80);
    EXPECT_EQ(filling->GetAdaptFlags(), 0); // a plain control does not stretch itself
}

} // namespace
