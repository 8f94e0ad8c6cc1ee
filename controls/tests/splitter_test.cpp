// The splitter: track distribution, cell placement, separator drags and crossings, cursors,
// drawing, XML cells and stored state.
#include "controls/containers/splitter.h"
#include "controls/core/drawer_using_style.h"
#include "controls/tests/container_test_style.h"
#include "controls/tests/control_test_fixture.h"
#include "layout/xml_control_loader.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Track = TwSplitter::Track;
using Event = TwSystemEvent;

TEST(TwDistributeTracksTest, ScalesThenRaisesTracksBelowTheirMinimum) {
    struct Case {
        const char* name;
        std::vector<Track> tracks;
        int total;
        std::vector<double> sizes;
    };
    // Each track is its size and its minimum. In the second case the factor is 10 / 2 = 5 with the
    // zero counted as 1, yet the zero track ends at 1, so the sizes need not fill the total. In
    // the fourth, the first track lacks 40 and the second, with 199 to spare, gives it all; the
    // third is untouched. In the last, 40 is lacking and just 5 can be spared.
    const Case cases[] = {
        {"scaled to the total", {{100.0, 1}, {100.0, 1}}, 300, {150.0, 150.0}},
        {"weights below 1 count as 1", {{0.0, 1}, {1.0, 1}}, 10, {1.0, 5.0}},
        {"a total below 1 leaves every size 1", {{100.0, 1}, {100.0, 1}}, -5, {1.0, 1.0}},
        {"the deficit comes from the first donors",
         {{10.0, 50}, {200.0, 1}, {90.0, 1}},
         300,
         {50.0, 160.0, 90.0}},
        {"without enough surplus nothing is raised", {{10.0, 50}, {20.0, 15}}, 30, {10.0, 20.0}},
    };
    for (const Case& c : cases) {
        // The function changes the tracks in place, so it works on a copy of the constant case.
        std::vector<Track> tracks = c.tracks;
        TwDistributeTracks(tracks, c.total);
        ASSERT_EQ(tracks.size(), c.sizes.size()) << c.name;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            EXPECT_DOUBLE_EQ(tracks[i].size, c.sizes[i]) << c.name << " track " << i;
        }
    }
}

class TwSplitterTest : public TwControlTest {
protected:
    TwSplitterTest() {
        // The expected places below rest on separators of 5 pixels: a width of 305 is 150 + 5 +
        // 150.
        containerStyle.sizes[TwStyleSizeVSplitterSize] = 5;
        containerStyle.sizes[TwStyleSizeHSplitterSize] = 5;
        window.SetSizeValue({400, 300});
        window.SetStyleValue(&containerStyle);
        MakeWindow(window);
    }
    ~TwSplitterTest() override { window.SetStyleValue(nullptr); }

    // A splitter at the window's origin with a test control in every cell; each cell control
    // needs `minimal` pixels, so its tracks need minimal + 1.
    TwSplitter& MakeSplitter(int columns, int rows, TwPoint size, int minimal = 0) {
        auto* splitter = new TwSplitter(&window, TwString("split"));
        splitter->SetSizeValue(size);
        // The grid comes before the cells, since SetCell places a control in a cell that must
        // already exist.
        splitter->SetGrid(columns, rows);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // The control is made as a child of the splitter, and SetCell then gives it its
                // place in the grid.
                auto* cell = new TwTestControl(splitter, TwString());
                cell->SetMinClientSize({minimal, minimal});
                splitter->SetCell(column, row, cell);
            }
        }
        window.UpdateClipRects();
        return *splitter;
    }
    // Goes through the window, as real input would, so the event has to find the splitter by its
    // place or by a drag in progress.
    std::int32_t Send(int type, int x, int y) {
        return window.DispatchEvent(Mouse(type, x, y, type == Event::MouseMove ? 1 : 0));
    }
    static TwRect CellRect(TwSplitter& splitter, int column, int row) {
        // Needs a cell that holds a control; the control pointer of an empty cell is null.
        return splitter.GetCell(column, row)->control->GetWindowRect();
    }

    TwContainerTestStyle containerStyle;
    TwTestControl window{nullptr, TwString("window")};
};

TEST_F(TwSplitterTest, TheCellControlsRatiosSizeTheirTracks) {
    auto* splitter = new TwSplitter(&window, TwString("split"));
    // The width leaves 400 pixels beside the 5 of the separator, just the sum of the ratios 300
    // and 100, so the columns come out at their ratios unscaled.
    splitter->SetSizeValue({405, 100});
    splitter->SetGrid(2, 1);
    auto* wide = new TwTestControl(splitter, TwString("wide"));
    wide->SetLayoutRatio({300, 40});
    auto* narrow = new TwTestControl(splitter, TwString("narrow"));
    narrow->SetLayoutRatio({100, 60});
    splitter->SetCell(0, 0, wide);
    splitter->SetCell(1, 0, narrow);
    EXPECT_EQ(wide->GetLayoutRatio(), (TwPoint{300, 40})) << "the control keeps its ratios";
    // The x ratio has become the column's size and the y ratio the row's, before any layout is
    // asked for.
    EXPECT_DOUBLE_EQ(splitter->GetColumns()[0].size, 300.0);
    EXPECT_DOUBLE_EQ(splitter->GetRows()[0].size, 60.0) << "the last control of the row decides";
    window.UpdateClipRects();
    // The separator takes 300 to 304. The only row gets the full height of 100, whatever its ratio
    // of 60 says.
    EXPECT_EQ(CellRect(*splitter, 0, 0), (TwRect{0, 0, 299, 99}));
    EXPECT_EQ(CellRect(*splitter, 1, 0), (TwRect{305, 0, 404, 99}));
}

TEST_F(TwSplitterTest, CellsShareTheAreaBetweenSeparators) {
    TwSplitter& splitter = MakeSplitter(2, 1, {305, 100});
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[0].size, 150.0);
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[1].size, 150.0);
    EXPECT_EQ(CellRect(splitter, 0, 0), (TwRect{0, 0, 149, 99}));
    EXPECT_EQ(CellRect(splitter, 1, 0), (TwRect{155, 0, 304, 99}));

    TwCursor* cursor = nullptr;
    // The separator covers 150 to 154, both included. The next loop takes the pixels on either
    // side, which belong to the cells.
    for (int x : {150, 154}) {
        EXPECT_EQ(splitter.HitTest(x, 50, cursor), TwStdCursor::ArrowLeftRight) << x;
    }
    for (int x : {149, 155}) {
        EXPECT_NE(splitter.HitTest(x, 50, cursor), TwStdCursor::ArrowLeftRight) << x;
    }
    EXPECT_EQ(splitter.GetStretchFlags(), 3);
    std::int32_t width = 0;
    std::int32_t height = 0;
    splitter.GetContentSize(width, height);
    // One separator and two columns at their smallest size of 1 pixel; with a single row the
    // height has no separator in it.
    EXPECT_EQ(width, 5 + 1 + 1);
    EXPECT_EQ(height, 1);
    // The cells' places do not raise the minimal size, so the splitter can shrink again.
    splitter.UpdateMinimalSize();
    EXPECT_EQ(splitter.GetMinimalSize(), (TwPoint{7, 1}));
}

TEST_F(TwSplitterTest, DraggingKeepsThePairsSumAndTheirMinimums) {
    TwSplitter& splitter = MakeSplitter(2, 1, {305, 100}, 29);
    EXPECT_EQ(splitter.GetColumns()[0].minimalSize, 30);
    // The press lands 2 pixels inside the separator. The drag keeps that offset: moving from 152
    // to 102 later makes the column 50 smaller, from 150 to 100.
    EXPECT_NE(Send(Event::LeftButtonDown, 152, 50), 0);
    // A separator is known by the track before it, and -1 means that none is dragged.
    EXPECT_EQ(splitter.GetDraggedColumn(), 0);
    EXPECT_EQ(splitter.GetDraggedRow(), -1);
    TwCursor* cursor = nullptr;
    EXPECT_EQ(splitter.HitTest(0, 0, cursor), TwStdCursor::ArrowLeftRight); // during the drag

    // Would give 150 - 130 = 20, below the minimum of 30, so the first column stops at 30 and the
    // second takes the rest of the 300.
    Send(Event::MouseMove, 22, 50);
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[0].size, 30.0);
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[1].size, 270.0);
    EXPECT_EQ(CellRect(splitter, 1, 0).left, 35);

    // x 400 lies outside the splitter and just outside the window, yet the drag still follows it.
    // The second column stops at its minimum, which leaves 300 - 30 = 270.
    Send(Event::MouseMove, 400, 50);
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[0].size, 270.0);
    // The result is 100 despite the two moves that hit a limit, so sizes follow from the mouse's
    // position and not from adding up limited steps.
    Send(Event::MouseMove, 102, 50);
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[0].size, 100.0);
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[1].size, 200.0);

    Send(Event::LeftButtonUp, 102, 50);
    EXPECT_EQ(splitter.GetDraggedColumn(), -1);
    // After the release a move no longer changes the columns, even with the same arguments as
    // during the drag.
    Send(Event::MouseMove, 40, 50);
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[0].size, 100.0);
}

TEST_F(TwSplitterTest, APressBesideTheSeparatorsChangesNothing) {
    auto* splitter = new TwSplitter(&window, TwString("split"));
    splitter->SetSizeValue({305, 100});
    splitter->SetGrid(2, 1);
    window.UpdateClipRects();
    // x 40 is inside the first column. The press is handled but starts no drag, so the move that
    // follows leaves the sizes alone.
    EXPECT_NE(Send(Event::LeftButtonDown, 40, 50), 0);
    EXPECT_EQ(splitter->GetDraggedColumn(), -1);
    Send(Event::MouseMove, 100, 50);
    EXPECT_DOUBLE_EQ(splitter->GetColumns()[0].size, 150.0);
    Send(Event::LeftButtonUp, 100, 50);
}

TEST_F(TwSplitterTest, ACrossingDragsARowAndAColumnAtOnce) {
    // Both rows are 100 high here, so the separators cross at 150 to 154 by 100 to 104, and the
    // point 152, 102 is on both.
    TwSplitter& splitter = MakeSplitter(2, 2, {305, 205});
    TwCursor* cursor = nullptr;
    EXPECT_EQ(splitter.HitTest(152, 102, cursor), TwStdCursor::Size);
    EXPECT_EQ(splitter.HitTest(20, 102, cursor), TwStdCursor::ArrowUpDown);
    Send(Event::LeftButtonDown, 152, 102);
    EXPECT_EQ(splitter.GetDraggedColumn(), 0);
    EXPECT_EQ(splitter.GetDraggedRow(), 0);
    // 50 to the right and 50 up: the columns become 200 and 100, the rows 50 and 150. The last
    // cell then starts 5 pixels after each separator, at 205, 55.
    Send(Event::MouseMove, 202, 52);
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[0].size, 200.0);
    EXPECT_DOUBLE_EQ(splitter.GetRows()[0].size, 50.0);
    EXPECT_DOUBLE_EQ(splitter.GetRows()[1].size, 150.0);
    EXPECT_EQ(CellRect(splitter, 1, 1), (TwRect{205, 55, 304, 204}));

    TwDrawerUsingStyle drawer(splitter, containerStyle);
    splitter.DrawContents(drawer);
    // One drawing call for each separator, the column's first. Each runs the whole length of the
    // splitter, so the two overlap at the crossing.
    ASSERT_EQ(containerStyle.splitters.size(), 2u);
    EXPECT_EQ(containerStyle.splitters[0].rect, (TwRect{200, 0, 204, 204}));
    EXPECT_EQ(containerStyle.splitters[0].orientation, 2);
    EXPECT_TRUE(containerStyle.splitters[0].flag);
    EXPECT_EQ(containerStyle.splitters[1].rect, (TwRect{0, 50, 304, 54}));
    EXPECT_EQ(containerStyle.splitters[1].orientation, 1);
    Send(Event::LeftButtonUp, 202, 52);
}

TEST_F(TwSplitterTest, XmlFillsTheCellsRowByRow) {
    // Must come before LoadFromXml, which makes the cell controls out of the child elements.
    TwControl::TwXmlLoader::Instance().RegisterAll();
    auto* splitter = new TwSplitter(&window, TwString("split"));
    TwXMLItem element("splitter");
    element.SetAttribute("columns", "3");
    element.SetAttribute("rows", "2");
    element.SetAttribute("background", "1");
    // Four children for six cells: three fill the first row and one starts the second, which
    // leaves columns 1 and 2 of that row empty.
    for (int i = 0; i < 4; ++i) {
        element.AddSubItem("control");
    }
    splitter->LoadFromXml(element);
    // The background attribute decides the type: without it the splitter below reports
    // NoBackground.
    EXPECT_EQ(splitter->GetControlType(), TwControlType::Control);
    ASSERT_EQ(splitter->GetChildren().size(), 4u);
    const std::vector<TwControl*>& children = splitter->GetChildren();
    EXPECT_EQ(splitter->GetCell(0, 0)->control, children[0]);
    EXPECT_EQ(splitter->GetCell(1, 0)->control, children[1]);
    EXPECT_EQ(splitter->GetCell(2, 0)->control, children[2]);
    EXPECT_EQ(splitter->GetCell(0, 1)->control, children[3]);
    for (int column : {1, 2}) {
        const TwSplitter::Cell& empty = *splitter->GetCell(column, 1);
        EXPECT_EQ(empty.control, nullptr);
        EXPECT_EQ(empty.minimalWidth, 1);
        EXPECT_EQ(empty.minimalHeight, 1);
    }

    TwSplitter plain(&window, TwString());
    EXPECT_EQ(plain.GetControlType(), TwControlType::NoBackground);
    TwXMLItem bare("splitter");
    // Without attributes the grid is one cell.
    plain.LoadFromXml(bare);
    EXPECT_EQ(plain.GetColumns().size(), 1u);
    EXPECT_EQ(plain.GetRows().size(), 1u);
    // A description cannot make the splitter allocate a grid beyond any window's use.
    TwXMLItem huge("splitter");
    huge.SetAttribute("columns", "2000000000");
    huge.SetAttribute("rows", "-3");
    plain.LoadFromXml(huge);
    // Counts are limited to the range 0 to 1024, at both ends: a negative number of rows gives
    // none.
    EXPECT_EQ(plain.GetColumns().size(), 1024u);
    EXPECT_EQ(plain.GetRows().size(), 0u);
}

TEST_F(TwSplitterTest, StateKeysRestoreEachTrackThatIsPresent) {
    TwSplitter& splitter = MakeSplitter(2, 2, {305, 205});
    TwXMLItem saved("split");
    EXPECT_TRUE(splitter.SaveState(saved));
    EXPECT_NE(saved.FindAttribute("row0"), nullptr);
    EXPECT_NE(saved.FindAttribute("row1"), nullptr);
    // The keys are "row" but "columns" before the index. Saved states depend on this spelling, so
    // making the two alike would lose stored column sizes.
    EXPECT_NE(saved.FindAttribute("columns0"), nullptr);
    EXPECT_EQ(saved.FindAttribute("column0"), nullptr);

    TwXMLItem partial("split");
    partial.SetAttribute("row0", "30.5");
    partial.SetAttribute("columns1", "80");
    // Remembered before loading, to show that a track without a key keeps its size.
    const double secondRow = splitter.GetRows()[1].size;
    splitter.LoadState(partial);
    // The stored size is taken as it is: 30.5 and 100 do not fill the 200 pixels of the rows, and
    // the loading itself does not rescale them.
    EXPECT_DOUBLE_EQ(splitter.GetRows()[0].size, 30.5);
    EXPECT_DOUBLE_EQ(splitter.GetRows()[1].size, secondRow);
    EXPECT_DOUBLE_EQ(splitter.GetColumns()[1].size, 80.0);
}

} // namespace
