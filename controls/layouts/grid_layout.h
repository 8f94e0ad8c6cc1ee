// TwLayoutGrid: controls in rows and columns, filled in reading order, with column and row spans.
#pragma once

#include "controls/core/layout.h"

#include <array>
#include <cstdint>
#include <vector>

// Column widths follow the widest cell of each column; columns whose cells carry a horizontal
// layout ratio share the free width; with vertical fill, rows with a vertical ratio share the free
// height. The grid takes its rows from the top of the free rectangle and leaves the rest below.
// A control's layout word holds its column span (low 16 bits) and row span (high 16 bits).
class TwLayoutGrid : public TwLayout {
public:
    // A row holds this many cells; the column count never exceeds it.
    static constexpr int MaxColumns = 32;

    // columnCount is kept within 1 to MaxColumns; rowCount empty rows are made.
    TwLayoutGrid(TwControl* owner, int columnCount, int rowCount);

    int GetColumnCount() const noexcept { return columnCount; }
    int GetRowCount() const noexcept { return static_cast<int>(rows.size()); }
    int GetCurrentRow() const noexcept { return currentRow; }
    int GetCurrentColumn() const noexcept { return currentColumn; }
    // The control in a cell, or null (also outside the grid).
    TwControl* GetCell(int column, int row) const noexcept;

    // Fewer columns let the controls of the dropped columns go; the count is kept within 1 to
    // MaxColumns.
    void SetColumnCount(int count);
    // Appends empty rows or drops rows from the end; controls of dropped rows stay registered
    // but are no longer placed. The fill position never stays beyond the last row.
    void SetRowCount(int count);
    // Appends an empty row and moves the fill position to its first column.
    void AppendRow();
    // Skips one cell (a new row after the last column); AddCells skips n (nothing for n <= 0).
    void NextCell();
    void AddCells(int count);
    // Puts the control into the cell (a control already there is let go), spans 1 and 1.
    // A cell outside the grid throws "Index out of range.".
    void SetCell(int column, int row, TwControl* control);
    // Sets the control's column span; with skip the fill position moves past the spanned cells.
    void SetColumnSpan(TwControl* control, int span, bool skip);
    void SetVerticalFill(bool on) noexcept { verticalFill = on; }

    static int GetColumnSpan(const TwControl& control);
    static int GetRowSpan(const TwControl& control);
    static void SetSpans(TwControl& control, int columnSpan, int rowSpan);

    // "columns", "rows", "verticalfill", "columnspancount" after the common attributes.
    void LoadFromXml(const TwXMLItem& item) override;
    // "hspan" (moving the fill position past the spanned cells) and "vspan".
    void LoadControlAttributes(TwControl* control, const TwXMLItem& item) override;
    // Puts the control into the next cell.
    void AddControl(TwControl* control) override;
    // Empties the control's cell; an emptied row is dropped.
    void RemoveControl(TwControl* control) override;
    TwRect Arrange(TwControl& owner, const TwRect& rect) override;
    void ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) override;
    std::uint8_t GetAdaptFlags() override;

private:
    struct Row {
        std::array<TwControl*, MaxColumns> cells{};
        int height = 0;
        int ratio = 0;
        // Every visible single-row cell is plastic, or there is none.
        bool allPlastic = true;
    };

    // Column span limited to the columns from `column` on, at least 1.
    int SpanInGrid(const TwControl& control, int column) const;
    // Rows measured: current extents (arrange) or the computer's footprints (size computation).
    void MeasureRows(const SizeComputer* computer);
    void SpreadSpanningCells(std::vector<int>& widths, std::vector<int>& ratios, bool arranging,
                             const SizeComputer* computer) const;
    void ApplyColumnGroups(std::vector<int>& widths, std::vector<int>& ratios) const;
    void SizeAllPlasticRows(const std::vector<int>& widths);

    int columnCount = 1;
    int currentRow = 0;
    int currentColumn = 0;
    int columnSpanCount = 0;
    bool verticalFill = false;
    std::vector<Row> rows;
};
