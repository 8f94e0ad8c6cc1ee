// The splitter: track distribution, cell placement, separator drags, drawing, XML and state.
#include "controls/containers/splitter.h"

#include "controls/core/control_state.h"
#include "controls/core/style.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "windows/window_system.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Most columns (rows) an XML description may give.
constexpr std::int32_t MaximalTracks = 1024;

// Drops the fraction toward zero (3.9 gives 3, -3.9 gives -3). The clamp comes before the cast
// because converting a double outside the 32-bit range is undefined behaviour.
std::int32_t Truncate(double value) {
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Separator index under `point` along a list whose first track starts at `start`; -1 for none.
// `separatorStart` receives the hit separator's first pixel.
std::int32_t HitTrackSeparator(const std::vector<TwSplitter::Track>& tracks, std::int32_t start,
                               std::int32_t gap, std::int32_t point, std::int32_t& separatorStart) {
    // Walks the tracks in whole pixels, the way LayoutCells places them. With start 10, gap 4 and
    // a first size of 50.7, the first separator covers 60 to 63 and the second track starts at 64.
    std::int32_t edge = start;
    // The last track has no separator after it, so the loop stops one short. Writing i + 1 <
    // size() instead of subtracting from the unsigned size keeps an empty list from wrapping
    // around.
    for (std::size_t i = 0; i + 1 < tracks.size(); ++i) {
        const std::int32_t size = Truncate(tracks[i].size);
        const std::int32_t first = edge + size;
        // With a gap of 0 the range is empty, so no point can hit a separator.
        if (point >= first && point <= first + gap - 1) {
            separatorStart = first;
            return static_cast<std::int32_t>(i);
        }
        edge += size + gap;
    }
    return -1;
}

// Joins prefix and decimal index, so "row" and 2 give "row2". SaveState and LoadState both build
// their keys here, which keeps the two in step.
TwString IndexedKey(const char* prefix, std::size_t index) {
    TwString key(prefix);
    key += Int64ToString(static_cast<std::int64_t>(index));
    return key;
}

// A missing attribute returns the current value, so a stored state with fewer tracks leaves the
// remaining ones as they are.
double ReadDouble(const TwXMLItem& element, const TwString& name, double current) {
    const TwAttribute* attribute = element.FindAttribute(name);
    return attribute != nullptr ? StringToDouble(attribute->value) : current;
}

} // namespace

// Works in two stages: proportional scaling first, then a transfer of whole pixels toward tracks
// under their minimum. LayoutCells calls it with the gaps already taken off and with fresh minimal
// sizes.
void TwDistributeTracks(std::vector<TwSplitter::Track>& tracks, std::int32_t total) {
    // More gaps than room can make the total negative; it then counts as 0 and the scaling below
    // leaves each track at 1.
    const double length = std::max(0, total);
    double sum = 0.0;
    for (const TwSplitter::Track& track : tracks) {
        sum += std::max(1.0, track.size);
    }
    // Sizes 100, 100 and 200 fitted to 200 become 50, 50 and 100. The test for a positive sum
    // keeps an empty list away from the division.
    if (length != sum && sum > 0.0) {
        for (TwSplitter::Track& track : tracks) {
            track.size = std::max(1.0, std::min(length, track.size * length / sum));
        }
    }
    // Both totals must be known before any track changes, because the transfer happens either in
    // full or not at all, and tracks in front of a needy one give as well.
    std::int64_t deficit = 0;
    std::int64_t surplus = 0;
    for (const TwSplitter::Track& track : tracks) {
        const std::int64_t spare = Truncate(track.size - track.minimalSize);
        (spare < 0 ? deficit : surplus) += spare < 0 ? -spare : spare;
    }
    // When the surplus cannot cover the deficit, the proportional sizes stay, so a splitter that
    // is too small has tracks below their minimum.
    if (deficit <= 0 || surplus < deficit) {
        return;
    }
    // Continuing with 50, 50 and 100 and minimal sizes of 70, 10 and 10: the deficit is 20, the
    // first track rises to 70, the second gives 20 and drops to 30, and the third keeps 100. The
    // sum is still 200.
    for (TwSplitter::Track& track : tracks) {
        const std::int64_t spare = Truncate(track.size - track.minimalSize);
        if (spare < 0) {
            track.size = track.minimalSize;
        } else if (deficit > 0) {
            const std::int64_t given = std::min(spare, deficit);
            track.size -= static_cast<double>(given);
            deficit -= given;
        }
    }
}

TwSplitter::TwSplitter(TwControl* parent, const TwString& name, bool panelLook)
    : TwPanel(parent, name, panelLook) {
    if (!panelLook) {
        SetControlTypeValue(TwControlType::NoBackground);
    }
    // The panel passes hit tests on; the splitter takes the separators' presses itself.
    GetFlags().SetHitTestsToParent(false);
    // The cells' minimal sizes make the splitter's; their current places must not.
    GetFlags().SetChildrenAbsolute(false);
    GetFlags().SetHighlightOnHover(true);
    GetFlags().SetDocumented(true);
    SetDefaultSize();
}

// Cells inside both the old and the new grid keep their contents. A cell that falls away loses
// only its link; the control stays a child of the splitter. Negative counts are taken as 0.
void TwSplitter::SetGrid(std::int32_t columnCount, std::int32_t rowCount) {
    TwAssertGuiThread(*this);
    const std::size_t newColumns = static_cast<std::size_t>(std::max(0, columnCount));
    const std::size_t newRows = static_cast<std::size_t>(std::max(0, rowCount));
    // The cells are copied into a new array because the row-major index depends on the column
    // count. Going from 3 columns to 2, the cell at column 1, row 1 moves from index 4 to index 3.
    std::vector<Cell> resized(newColumns * newRows);
    for (std::size_t row = 0; row < std::min(newRows, rows.size()); ++row) {
        for (std::size_t column = 0; column < std::min(newColumns, columns.size()); ++column) {
            resized[row * newColumns + column] = cells[row * columns.size() + column];
        }
    }
    // The columns and rows are resized only after the copy, which needs the old column count to
    // find each old cell.
    cells = std::move(resized);
    columns.resize(newColumns);
    rows.resize(newRows);
    // Before the root is realized no layout pass is started here; the new grid takes effect with
    // the next one.
    if (GetRoot()->GetFlags().IsRealized()) {
        UpdateLayout();
    }
}

const TwSplitter::Cell* TwSplitter::GetCell(std::int32_t column, std::int32_t row) const noexcept {
    // The negative test comes first, so the casts to an unsigned type below only see values from 0
    // up. An empty grid fails the size tests and gives null as well.
    if (column < 0 || row < 0 || static_cast<std::size_t>(column) >= columns.size() ||
        static_cast<std::size_t>(row) >= rows.size()) {
        return nullptr;
    }
    return &cells[static_cast<std::size_t>(row) * columns.size() +
                  static_cast<std::size_t>(column)];
}

// Only records the cell and the weights; it starts no layout pass, so a caller changing a visible
// grid has to cause one. The minimal size is copied at this moment, and a later change of the
// control's minimal size reaches the cell only through another call.
void TwSplitter::SetCell(std::int32_t column, std::int32_t row, TwControl* control) {
    TwAssertGuiThread(*this);
    // GetCell serves as the range check; the cell is then indexed again because GetCell returns it
    // const.
    if (GetCell(column, row) == nullptr) {
        return;
    }
    Cell& cell =
        cells[static_cast<std::size_t>(row) * columns.size() + static_cast<std::size_t>(column)];
    cell.control = control;
    // Emptying a cell resets its minimal size but leaves the weights of its column and row alone.
    if (control == nullptr) {
        cell.minimalWidth = 1;
        cell.minimalHeight = 1;
        return;
    }
    // The minimal size is brought up to date before it is read; otherwise the cell would copy a
    // stale value.
    control->UpdateMinimalSize();
    cell.minimalWidth = control->GetMinimalSize().x;
    cell.minimalHeight = control->GetMinimalSize().y;
    // The control's ratios size its column and its row: the last control set decides.
    columns[static_cast<std::size_t>(column)].size = control->GetLayoutRatio().x;
    rows[static_cast<std::size_t>(row)].size = control->GetLayoutRatio().y;
}

// The vertical splitter size of the style is the width of the separators between columns. Without
// a style the gap is 0, and the separators can be neither hit nor dragged.
std::int32_t TwSplitter::ColumnGap() {
    TwStyle* current = GetStyle();
    return current != nullptr ? current->GetSize(TwStyleSizeVSplitterSize) : 0;
}

std::int32_t TwSplitter::RowGap() {
    TwStyle* current = GetStyle();
    return current != nullptr ? current->GetSize(TwStyleSizeHSplitterSize) : 0;
}

// Recomputes the minimal sizes from the cells instead of adjusting them, so a replaced or emptied
// cell can also shrink its track. Cells 40 and 55 wide in one column give that column 56.
void TwSplitter::UpdateMinimalSizes() {
    for (Track& column : columns) {
        column.minimalSize = 0;
    }
    for (Track& row : rows) {
        row.minimalSize = 0;
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const Cell& cell = cells[row * columns.size() + column];
            columns[column].minimalSize = std::max(columns[column].minimalSize, cell.minimalWidth);
            rows[row].minimalSize = std::max(rows[row].minimalSize, cell.minimalHeight);
        }
    }
    // The extra pixel comes after all maxima are taken; added inside the loop above it would grow
    // with the number of cells.
    for (Track& column : columns) {
        column.minimalSize += 1;
    }
    for (Track& row : rows) {
        row.minimalSize += 1;
    }
}

// Sums the tracks' minimal sizes and the gaps between them. Columns of 56, 31 and 21 with a gap of
// 4 give 108 + 8 = 116.
void TwSplitter::GetContentSize(std::int32_t& x, std::int32_t& y) {
    UpdateMinimalSizes();
    // The sum is kept in 64 bits so that many large tracks cannot overflow it. An empty grid
    // counts -1 gaps and so gives a negative sum, which the clamp at the end turns into 0.
    std::int64_t width =
        std::int64_t{ColumnGap()} * (static_cast<std::int64_t>(columns.size()) - 1);
    for (const Track& column : columns) {
        width += column.minimalSize;
    }
    std::int64_t height = std::int64_t{RowGap()} * (static_cast<std::int64_t>(rows.size()) - 1);
    for (const Track& row : rows) {
        height += row.minimalSize;
    }
    x = static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 0, INT32_MAX));
    y = static_cast<std::int32_t>(std::clamp<std::int64_t>(height, 0, INT32_MAX));
}

// Bit 1 stands for the horizontal direction and bit 2 for the vertical one; a single visible cell
// control with a positive ratio is enough to set a bit. Empty cells and hidden controls have no
// say.
std::uint8_t TwSplitter::GetStretchFlags() {
    std::uint8_t flags = 0;
    for (const Cell& cell : cells) {
        if (cell.control == nullptr || !cell.control->GetFlags().IsVisible()) {
            continue;
        }
        if (cell.control->GetLayoutRatio().x > 0) {
            flags |= 1;
        }
        if (cell.control->GetLayoutRatio().y > 0) {
            flags |= 2;
        }
    }
    return flags;
}

void TwSplitter::UpdateClipRect() {
    // The base pass comes first; LayoutCells then places the cell controls inside the layout area.
    TwControl::UpdateClipRect();
    LayoutCells();
}

void TwSplitter::LayoutCells() {
    // Must come before the two distribution calls, which read the minimal sizes to decide which
    // tracks give and which take.
    UpdateMinimalSizes();
    const TwRect area = GetLayoutArea();
    const std::int32_t columnGap = ColumnGap();
    const std::int32_t rowGap = RowGap();
    const std::int32_t columnCount = static_cast<std::int32_t>(columns.size());
    const std::int32_t rowCount = static_cast<std::int32_t>(rows.size());
    // Only the space between the separators is shared out: an area 208 wide with 3 columns and a
    // gap of 4 leaves 200.
    TwDistributeTracks(columns, area.right - area.left + 1 - columnGap * (columnCount - 1));
    TwDistributeTracks(rows, area.bottom - area.top + 1 - rowGap * (rowCount - 1));
    // Cell rectangles relative to the layout area, where the children's positions start.
    double x = 0.0;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        // Positions restart from a whole pixel for each track. With a column size of 66.7 and a
        // gap of 4, the first cell covers 0 to 65 and the next starts at 70. Both edges are
        // inclusive, hence the -1.
        const std::int32_t left = Truncate(x);
        const std::int32_t right = Truncate(x + columns[column].size) - 1;
        double y = 0.0;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const std::int32_t top = Truncate(y);
            const std::int32_t bottom = Truncate(y + rows[row].size) - 1;
            if (TwControl* control = cells[row * columns.size() + column].control) {
                control->SetLayoutRect({left, top, right, bottom});
            }
            // Steps on from the truncated edge, not from the fractional size, so the gap between
            // two cells keeps exactly its width.
            y = bottom + 1 + rowGap;
        }
        x = right + 1 + columnGap;
    }
}

// The two axes are tested independently, so a point on a crossing reports a column and a row. Both
// results are set to -1 before the area test, so a point outside never leaves old values behind.
void TwSplitter::HitSeparators(std::int32_t x, std::int32_t y, std::int32_t& column,
                               std::int32_t& row, bool grab) {
    column = -1;
    row = -1;
    const TwRect area = GetLayoutArea();
    if (!TwRectContains(area, x, y)) {
        return;
    }
    std::int32_t start = 0;
    column = HitTrackSeparator(columns, area.left, ColumnGap(), x, start);
    if (column >= 0 && grab) {
        // Remembers how far into the separator the press was. OnEvent subtracts this during the
        // drag, so the separator does not jump to put its first pixel under the pointer.
        grabX = x - start;
    }
    row = HitTrackSeparator(rows, area.top, RowGap(), y, start);
    if (row >= 0 && grab) {
        grabY = y - start;
    }
}

// Only the two tracks beside the separator change and the rest keep their sizes. With two tracks
// of 100, minimal sizes of 20 and a gap of 4, moving separator 0 to 190 gives 180 and 20, and
// moving it to -5 gives 20 and 180.
void TwSplitter::DragSeparator(std::int32_t p, std::int32_t index, std::int32_t gap,
                               std::vector<Track>& list) {
    const std::size_t i = static_cast<std::size_t>(index);
    // The index was stored when the button went down, and SetGrid may have removed tracks since; a
    // separator without a track after it is ignored.
    if (i + 1 >= list.size()) {
        return;
    }
    double wanted = p;
    // Takes off everything in front of the left track, gaps included, which turns the position
    // into the size wanted for that track.
    for (std::size_t j = 0; j < i; ++j) {
        wanted -= list[j].size + gap;
    }
    const double both = Truncate(list[i].size + list[i + 1].size);
    // The outer max gives the left track's minimum priority when the pair is too small for both.
    // The right track gets what is left, so the pair's sum is kept.
    list[i].size =
        std::max<double>(list[i].minimalSize, std::min(both - list[i + 1].minimalSize, wanted));
    list[i + 1].size = both - list[i].size;
}

std::int32_t TwSplitter::OnEvent(const TwSystemEvent& event) {
    // The event carries window coordinates, while HitSeparators and the drag work relative to the
    // splitter.
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown: {
        std::int32_t column = -1;
        std::int32_t row = -1;
        HitSeparators(x, y, column, row, true);
        // A press beside the separators is consumed too, but leaves the drag state alone.
        if (column >= 0 || row >= 0) {
            draggedColumn = column;
            draggedRow = row;
            Invalidate();
        }
        return 1;
    }
    case TwSystemEvent::LeftButtonUp:
        draggedColumn = -1;
        draggedRow = -1;
        Invalidate();
        return 1;
    case TwSystemEvent::MouseMove: {
        if (!GetFlags().IsLeftDown()) {
            return 1;
        }
        // The drag positions are measured from the layout area, where the first track starts.
        const TwRect area = GetLayoutArea();
        bool dragged = false;
        if (draggedColumn >= 0) {
            // Taking off the grab offset and the area's left edge gives the separator's new first
            // pixel, counted from the start of the first column.
            DragSeparator(x - grabX - area.left, draggedColumn, ColumnGap(), columns);
            dragged = true;
        }
        if (draggedRow >= 0) {
            DragSeparator(y - grabY - area.top, draggedRow, RowGap(), rows);
            dragged = true;
        }
        if (dragged) {
            // One pass after both axes have moved is enough: it fits the changed sizes to the area
            // again and places the cell controls.
            UpdateLayout();
        }
        return 1;
    }
    default:
        return TwControl::OnEvent(event);
    }
}

std::int32_t TwSplitter::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    // During a drag the dragged separators decide the cursor, so it keeps its shape when the
    // pointer runs ahead of them or leaves the area. Otherwise the point is tested without grab,
    // which leaves the offsets of the last press intact.
    std::int32_t column = draggedColumn;
    std::int32_t row = draggedRow;
    if (column < 0 && row < 0) {
        HitSeparators(x, y, column, row, false);
    }
    if (column >= 0 && row >= 0) {
        return TwStdCursor::Size;
    }
    if (row >= 0) {
        return TwStdCursor::ArrowUpDown;
    }
    if (column >= 0) {
        return TwStdCursor::ArrowLeftRight;
    }
    return TwControl::HitTest(x, y, cursorOverride);
}

void TwSplitter::DrawContents(TwDrawer& drawer) {
    TwStyle* current = GetStyle();
    if (current == nullptr) {
        return;
    }
    const TwRect area = GetLayoutArea();
    const std::int32_t columnGap = ColumnGap();
    const std::int32_t rowGap = RowGap();
    double sum = 0.0;
    // Like the hit test, the drawing covers one separator fewer than there are tracks, and none
    // for a single track or an empty grid.
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
        sum += columns[i].size;
        const std::int32_t x = Truncate(area.left + sum + static_cast<double>(i) * columnGap);
        current->DrawSplitter(*this, drawer, x, area.top, x + columnGap - 1, area.bottom, 2,
                              static_cast<std::int32_t>(i) == draggedColumn);
    }
    sum = 0.0;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        sum += rows[i].size;
        const std::int32_t y = Truncate(area.top + sum + static_cast<double>(i) * rowGap);
        current->DrawSplitter(*this, drawer, area.left, y, area.right, y + rowGap - 1, 1,
                              static_cast<std::int32_t>(i) == draggedRow);
    }
}

void TwSplitter::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    if (const TwAttribute* background = element.FindAttribute(TwString("background"))) {
        SetControlTypeValue(ParseInteger(background->value) != 0 ? TwControlType::Control
                                                                 : TwControlType::NoBackground);
    }
    // A description cannot ask for more cells than a window could ever show.
    const std::int32_t columnCount =
        TwReadStateInt(element, TwString("columns"), 1, 0, MaximalTracks);
    const std::int32_t rowCount = TwReadStateInt(element, TwString("rows"), 1, 0, MaximalTracks);
    SetGrid(columnCount, rowCount);
    // Children are taken in their stored order: with 2 columns the third child lands in column 0
    // of row 1. Cells beyond the last child receive nothing here, and children beyond the last
    // cell get no cell.
    const std::vector<TwControl*>& children = GetChildren();
    std::size_t next = 0;
    for (std::int32_t row = 0; row < rowCount; ++row) {
        for (std::int32_t column = 0; column < columnCount; ++column) {
            if (next >= children.size()) {
                return;
            }
            SetCell(column, row, children[next++]);
        }
    }
}

// The sizes are weights, so a state saved at one splitter size also suits another: the next layout
// pass scales it to the area at hand.
bool TwSplitter::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        element.SetAttributeExactDouble(IndexedKey("row", i), rows[i].size);
    }
    for (std::size_t j = 0; j < columns.size(); ++j) {
        element.SetAttributeExactDouble(IndexedKey("columns", j), columns[j].size);
    }
    return true;
}

// Reads only as many sizes as the grid has tracks now, so the grid must be set up before the state
// is loaded. No layout pass is started here.
void TwSplitter::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].size = ReadDouble(element, IndexedKey("row", i), rows[i].size);
    }
    for (std::size_t j = 0; j < columns.size(); ++j) {
        columns[j].size = ReadDouble(element, IndexedKey("columns", j), columns[j].size);
    }
}

void TwSplitter::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute(TwString("controlname"), TranslateText(TwString("Splitter")));
    element.SetAttribute(
        TwString("control"),
        TranslateText(TwString(
            "Splitter is typically used to subdivide an area between multiple editors. ")));
    element.AddSubItem(TwString("controlitem"))->text =
        TranslateText(TwString("<control>Drag a separator</control> to resize a row or column."));
    element.AddSubItem(TwString("controlitem"))->text =
        TranslateText(TwString("<control>Drag a crossing of two separators</control> to resize all "
                               "affected rows and columns."));
}
