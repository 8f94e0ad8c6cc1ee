// TwSplitter: a panel whose layout area is a grid of cells divided by draggable separators.
#pragma once

#include "controls/basic/static_controls.h"

#include <cstdint>
#include <vector>

// Column and row sizes are weights, rescaled to the layout area on every layout pass, so the
// splitter keeps its proportions when it is resized; each keeps at least its minimal size when
// others have room to give. A drag moves one column separator, one row separator or both at a
// crossing. GUI thread.
class TwSplitter : public TwPanel {
public:
    // A column or a row.
    struct Track {
        double size = 100.0;
        std::int32_t minimalSize = 1;
    };
    struct Cell {
        std::int32_t minimalWidth = 1;
        std::int32_t minimalHeight = 1;
        TwControl* control = nullptr; // a child; not owned through this link
    };

    // Without the panel look the control type is nobackground. An empty grid.
    TwSplitter(TwControl* parent, const TwString& name, bool panelLook = false);

    // "background" (non-zero: control look, zero: nobackground), "columns" and "rows" (1 each
    // when absent); the children already made from the element fill the cells row by row.
    void LoadFromXml(TwXMLItem& element) override;
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    std::uint8_t GetStretchFlags() override;
    // The TwControl pass, then the tracks are fitted to the layout area and the cell controls
    // placed.
    void UpdateClipRect() override;
    void DrawContents(TwDrawer& drawer) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    // "size" over a crossing, "arrowud" over a row separator, "arrowlr" over a column one.
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // The control state, then "row{i}" and "columns{j}" (the keys as stored files have them).
    bool SaveState(TwXMLItem& element) override;
    void LoadState(TwXMLItem& element) override;
    void WriteHelpInfo(TwXMLItem& element) override;

    // New tracks get size 100 and minimal size 1; surplus ones go.
    void SetGrid(std::int32_t columnCount, std::int32_t rowCount);
    // A control's minimal size becomes the cell's, and its layout ratios the sizes of its
    // column and row; an empty cell gets minimal size 1 x 1. Out-of-grid cells are ignored.
    void SetCell(std::int32_t column, std::int32_t row, TwControl* control);

    const std::vector<Track>& GetColumns() const noexcept { return columns; }
    const std::vector<Track>& GetRows() const noexcept { return rows; }
    // Null outside the grid.
    const Cell* GetCell(std::int32_t column, std::int32_t row) const noexcept;
    std::int32_t GetDraggedColumn() const noexcept { return draggedColumn; }
    std::int32_t GetDraggedRow() const noexcept { return draggedRow; }

    // The separators under the point (splitter coordinates), -1 for none; with grab set the
    // grab offsets become the point's distance from the hit separators' starts.
    void HitSeparators(std::int32_t x, std::int32_t y, std::int32_t& column, std::int32_t& row,
                       bool grab);

private:
    std::int32_t ColumnGap();
    std::int32_t RowGap();
    // Each track's minimal size: 1 + the largest minimal extent of its cells.
    void UpdateMinimalSizes();
    void LayoutCells();
    // Moves separator index to p (pixels from the list's start) within its two neighbours.
    static void DragSeparator(std::int32_t p, std::int32_t index, std::int32_t gap,
                              std::vector<Track>& list);

    std::vector<Track> columns;
    std::vector<Track> rows;
    std::vector<Cell> cells; // rows x columns, row-major
    std::int32_t draggedColumn = -1;
    std::int32_t draggedRow = -1;
    std::int32_t grabX = 0;
    std::int32_t grabY = 0;
};

// Fits the sizes to the total length T: scaled by T / the sum of the sizes (each at least 1),
// limited to [1, T]; then tracks below their minimum take from the others' surplus, first to last,
// when the surplus covers the whole deficit.
void TwDistributeTracks(std::vector<TwSplitter::Track>& tracks, std::int32_t total);
