// The grid layout: filling, spans, column widths, vertical fill and its size.
#include "controls/layouts/grid_layout.h"

#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cstdint>

namespace {

// Width of a column without cells in Arrange: such columns share the free width.
constexpr int EmptyColumnRatio = 100;

int ShareOf(int amount, int ratio, int total) {
    if (total == 0) {
        return 0;
    }
    return static_cast<int>(static_cast<std::int64_t>(amount) * ratio / total);
}

int SlotWidth(const TwControl& cell) {
    return cell.GetFlags().IsCollapsed() && cell.GetCollapsedSizeValue().x != 0
               ? cell.GetCollapsedSizeValue().x
               : cell.GetSizeValue().x;
}

int SlotHeight(const TwControl& cell) {
    return cell.GetFlags().IsCollapsed() && cell.GetCollapsedSizeValue().y != 0
               ? cell.GetCollapsedSizeValue().y
               : cell.GetSizeValue().y;
}

int ReadInteger(const TwAttribute& attribute) {
    return static_cast<int>(ParseInteger(attribute.value));
}

} // namespace

TwLayoutGrid::TwLayoutGrid(TwControl* owner, int columnCount, int rowCount)
    : TwLayout(owner), columnCount(std::clamp(columnCount, 1, MaxColumns)) {
    SetRowCount(rowCount);
}

TwControl* TwLayoutGrid::GetCell(int column, int row) const noexcept {
    if (column < 0 || column >= MaxColumns || row < 0 || row >= GetRowCount()) {
        return nullptr;
    }
    return rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

int TwLayoutGrid::GetColumnSpan(const TwControl& control) {
    return static_cast<std::int16_t>(control.GetLayoutWord() & 0xffff);
}

int TwLayoutGrid::GetRowSpan(const TwControl& control) {
    return static_cast<std::int16_t>((control.GetLayoutWord() >> 16) & 0xffff);
}

void TwLayoutGrid::SetSpans(TwControl& control, int columnSpan, int rowSpan) {
    const auto low = static_cast<std::uint32_t>(columnSpan) & 0xffffu;
    const auto high = static_cast<std::uint32_t>(rowSpan) & 0xffffu;
    control.SetLayoutWord(static_cast<std::int32_t>((high << 16) | low));
}

void TwLayoutGrid::SetColumnCount(int count) {
    count = std::clamp(count, 1, MaxColumns);
    if (count < columnCount) {
        for (Row& row : rows) {
            for (int column = count; column < columnCount; ++column) {
                TwControl*& cell = row.cells[static_cast<std::size_t>(column)];
                if (cell != nullptr) {
                    TwControl* dropped = cell;
                    cell = nullptr;
                    TwLayout::RemoveControl(dropped);
                }
            }
        }
    }
    columnCount = count;
    currentColumn = std::min(currentColumn, columnCount - 1);
}

void TwLayoutGrid::SetRowCount(int count) {
    count = std::max(count, 0);
    rows.resize(static_cast<std::size_t>(count));
    if (currentRow > count) {
        currentRow = count;
        currentColumn = 0;
    }
}

void TwLayoutGrid::AppendRow() {
    rows.emplace_back();
    currentRow = GetRowCount() - 1;
    currentColumn = 0;
}

void TwLayoutGrid::NextCell() {
    if (currentRow == GetRowCount()) {
        AppendRow();
    }
    ++currentColumn;
    if (currentColumn >= columnCount) {
        ++currentRow;
        currentColumn = 0;
    }
}

void TwLayoutGrid::AddCells(int count) {
    for (int i = 0; i < count; ++i) {
        NextCell();
    }
}

void TwLayoutGrid::SetCell(int column, int row, TwControl* control) {
    if (column < 0 || column >= columnCount || row < 0 || row >= GetRowCount()) {
        TwThrow("Index out of range.");
    }
    TwControl*& cell = rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
    if (cell != nullptr) {
        TwControl* previous = cell;
        cell = nullptr;
        TwLayout::RemoveControl(previous);
    }
    cell = control;
    RegisterControl(control);
    SetSpans(*control, 1, 1);
}

void TwLayoutGrid::SetColumnSpan(TwControl* control, int span, bool skip) {
    SetSpans(*control, span, GetRowSpan(*control));
    if (skip) {
        AddCells(span - 1);
    }
}

void TwLayoutGrid::LoadFromXml(const TwXMLItem& item) {
    TwLayout::LoadFromXml(item);
    if (const TwAttribute* columns = item.FindAttribute("columns")) {
        SetColumnCount(ReadInteger(*columns));
    }
    if (const TwAttribute* rowCount = item.FindAttribute("rows")) {
        SetRowCount(ReadInteger(*rowCount));
    }
    if (const TwAttribute* fill = item.FindAttribute("verticalfill")) {
        verticalFill = ReadInteger(*fill) != 0;
    }
    if (const TwAttribute* spanCount = item.FindAttribute("columnspancount")) {
        columnSpanCount = ReadInteger(*spanCount);
    }
}

void TwLayoutGrid::LoadControlAttributes(TwControl* control, const TwXMLItem& item) {
    if (const TwAttribute* hspan = item.FindAttribute("hspan")) {
        const int span = ReadInteger(*hspan);
        SetSpans(*control, span, GetRowSpan(*control));
        AddCells(span - 1);
    }
    if (const TwAttribute* vspan = item.FindAttribute("vspan")) {
        SetSpans(*control, GetColumnSpan(*control), ReadInteger(*vspan));
    }
}

void TwLayoutGrid::AddControl(TwControl* control) {
    if (currentRow == GetRowCount()) {
        AppendRow();
    }
    SetCell(currentColumn, currentRow, control);
    ++currentColumn;
    if (currentColumn >= columnCount) {
        ++currentRow;
        currentColumn = 0;
    }
}

void TwLayoutGrid::RemoveControl(TwControl* control) {
    TwLayout::RemoveControl(control);
    for (std::size_t rowIndex = 0; rowIndex < rows.size(); ++rowIndex) {
        Row& row = rows[rowIndex];
        auto cell = std::find(row.cells.begin(), row.cells.end(), control);
        if (cell == row.cells.end()) {
            continue;
        }
        *cell = nullptr;
        const bool empty = std::all_of(row.cells.begin(), row.cells.end(),
                                       [](const TwControl* other) { return other == nullptr; });
        if (empty) {
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(rowIndex));
            currentRow = std::max(currentRow - 1, 0);
        }
        return;
    }
}

int TwLayoutGrid::SpanInGrid(const TwControl& control, int column) const {
    return std::max(1, std::min(GetColumnSpan(control), columnCount - column));
}

void TwLayoutGrid::MeasureRows(const SizeComputer* computer) {
    for (Row& row : rows) {
        row.allPlastic = true;
        row.height = 0;
        row.ratio = 0;
        for (int column = 0; column < columnCount; ++column) {
            TwControl* cell = row.cells[static_cast<std::size_t>(column)];
            if (cell == nullptr || !cell->GetFlags().IsVisible() || GetRowSpan(*cell) > 1) {
                continue;
            }
            if (!cell->GetFlags().IsPlastic()) {
                row.allPlastic = false;
            }
            const int height = computer != nullptr
                                   ? computer->GetSizeY(*cell)
                                   : SlotHeight(*cell) + 2 * cell->GetLayoutBorder().y;
            row.height = std::max(row.height, height);
            row.ratio = std::max(row.ratio, cell->GetLayoutRatio().y);
        }
    }
}

void TwLayoutGrid::SpreadSpanningCells(std::vector<int>& widths, std::vector<int>& ratios,
                                       bool arranging, const SizeComputer* computer) const {
    for (int column = 0; column < columnCount; ++column) {
        for (const Row& row : rows) {
            TwControl* cell = row.cells[static_cast<std::size_t>(column)];
            if (cell == nullptr) {
                continue;
            }
            const int span = SpanInGrid(*cell, column);
            if (span < 2) {
                continue;
            }
            int needed = 0;
            if (arranging) {
                if (cell->GetLayoutRatio().x != 0) {
                    continue;
                }
                needed = cell->GetFlags().IsPlastic()
                             ? cell->ComputePlasticExtent(1, row.height)
                             : cell->GetSizeValue().x + 2 * cell->GetLayoutBorder().x;
            } else {
                if (row.allPlastic || !cell->GetFlags().IsVisible()) {
                    continue;
                }
                needed = computer->GetSizeX(*cell);
            }
            int sum = 0;
            bool ratioMet = false;
            for (int k = column; k < column + span; ++k) {
                if (ratios[static_cast<std::size_t>(k)] != 0) {
                    ratioMet = true;
                    break;
                }
                sum += widths[static_cast<std::size_t>(k)];
            }
            if (sum >= needed) {
                continue;
            }
            if (!ratioMet) {
                const int missing = needed - sum;
                const int share = missing / span;
                widths[static_cast<std::size_t>(column)] += missing - share * (span - 1);
                for (int k = column + 1; k < column + span; ++k) {
                    widths[static_cast<std::size_t>(k)] += share;
                }
                continue;
            }
            int ratioSum = 0;
            for (int k = column; k < column + span; ++k) {
                const auto index = static_cast<std::size_t>(k);
                if (ratios[index] == 0) {
                    needed -= widths[index];
                } else {
                    ratioSum += ratios[index];
                }
            }
            for (int k = column; k < column + span; ++k) {
                const auto index = static_cast<std::size_t>(k);
                if (ratios[index] != 0) {
                    widths[index] =
                        std::max(widths[index], ShareOf(needed, ratios[index], ratioSum));
                }
            }
        }
    }
}

void TwLayoutGrid::ApplyColumnGroups(std::vector<int>& widths, std::vector<int>& ratios) const {
    if (columnSpanCount <= 0 || columnSpanCount >= columnCount) {
        return;
    }
    for (int first = 0; first < columnSpanCount; ++first) {
        bool someRatio = false;
        bool someFixed = false;
        int widest = 0;
        for (int k = first; k < columnCount; k += columnSpanCount) {
            const auto index = static_cast<std::size_t>(k);
            (ratios[index] != 0 ? someRatio : someFixed) = true;
            widest = std::max(widest, widths[index]);
        }
        if (!someRatio || !someFixed) {
            continue;
        }
        for (int k = first; k < columnCount; k += columnSpanCount) {
            const auto index = static_cast<std::size_t>(k);
            if (ratios[index] != 0) {
                ratios[index] = 0;
                widths[index] = widest;
            }
        }
    }
}

void TwLayoutGrid::SizeAllPlasticRows(const std::vector<int>& widths) {
    for (Row& row : rows) {
        if (!row.allPlastic) {
            continue;
        }
        row.height = 0;
        for (int column = 0; column < columnCount; ++column) {
            TwControl* cell = row.cells[static_cast<std::size_t>(column)];
            if (cell != nullptr && cell->GetFlags().IsVisible() && cell->GetFlags().IsPlastic() &&
                GetRowSpan(*cell) <= 1) {
                row.height = std::max(row.height, cell->ComputePlasticExtent(
                                                      0, widths[static_cast<std::size_t>(column)]));
            }
        }
    }
}

TwRect TwLayoutGrid::Arrange(TwControl& owner, const TwRect& rect) {
    (void)owner;
    const int spacing = GetSpacing();
    MeasureRows(nullptr);

    if (verticalFill) {
        int free = rect.bottom - rect.top + 1;
        int counted = 0;
        int ratioSum = 0;
        for (const Row& row : rows) {
            if (row.ratio == 0) {
                free -= row.height;
            }
            if (row.ratio != 0 || row.height >= 1) {
                ++counted;
            }
            ratioSum += row.ratio;
        }
        free -= std::max(counted - 1, 0) * spacing;
        for (Row& row : rows) {
            if (row.ratio != 0) {
                row.height = ShareOf(free, row.ratio, ratioSum);
                free -= row.height;
                ratioSum -= row.ratio;
            }
        }
    }

    const auto count = static_cast<std::size_t>(columnCount);
    std::vector<int> widths(count, 0);
    std::vector<int> ratios(count, 0);
    for (int column = 0; column < columnCount; ++column) {
        int width = 0;
        int ratio = 0;
        for (const Row& row : rows) {
            if (row.allPlastic) {
                continue;
            }
            TwControl* cell = row.cells[static_cast<std::size_t>(column)];
            if (cell == nullptr || SpanInGrid(*cell, column) > 1) {
                continue;
            }
            if (cell->GetFlags().IsPlastic()) {
                width = std::max(width, cell->ComputePlasticExtent(1, row.height));
            } else if (cell->GetLayoutRatio().x == 0) {
                width = std::max(width, SlotWidth(*cell) + 2 * cell->GetLayoutBorder().x);
            } else {
                ratio = std::max(ratio, cell->GetLayoutRatio().x);
            }
        }
        if (width == 0 && ratio == 0) {
            ratio = EmptyColumnRatio;
        }
        widths[static_cast<std::size_t>(column)] = width;
        ratios[static_cast<std::size_t>(column)] = ratio;
    }

    SpreadSpanningCells(widths, ratios, true, nullptr);
    ApplyColumnGroups(widths, ratios);

    int free = (rect.right - rect.left + 1) - (columnCount - 1) * spacing;
    int ratioSum = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (ratios[k] == 0) {
            free -= widths[k];
        }
        ratioSum += ratios[k];
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (ratios[k] > 0) {
            widths[k] = std::max(ShareOf(free, ratios[k], ratioSum), widths[k]);
            free -= widths[k];
            ratioSum -= ratios[k];
        }
    }

    SizeAllPlasticRows(widths);

    int y = rect.top;
    const int rowCount = GetRowCount();
    for (int rowIndex = 0; rowIndex < rowCount; ++rowIndex) {
        const Row& row = rows[static_cast<std::size_t>(rowIndex)];
        if (row.height <= 0) {
            continue;
        }
        int x = rect.left;
        for (int column = 0; column < columnCount; ++column) {
            if (TwControl* cell = row.cells[static_cast<std::size_t>(column)]) {
                const int columnSpan = SpanInGrid(*cell, column);
                const int rowSpan = std::max(1, std::min(GetRowSpan(*cell), rowCount - rowIndex));
                int width = (columnSpan - 1) * spacing;
                for (int k = column; k < column + columnSpan; ++k) {
                    width += widths[static_cast<std::size_t>(k)];
                }
                int height = (rowSpan - 1) * spacing;
                for (int r = rowIndex; r < rowIndex + rowSpan; ++r) {
                    height += rows[static_cast<std::size_t>(r)].height;
                }
                cell->SetLayoutRect(TwRect{x, y, x + width - 1, y + height - 1});
            }
            x += widths[static_cast<std::size_t>(column)] + spacing;
        }
        y += row.height + spacing;
    }
    return TwRect{rect.left, y, rect.right, rect.bottom};
}

void TwLayoutGrid::ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) {
    (void)owner;
    const int spacing = GetSpacing();
    MeasureRows(&computer);

    const auto count = static_cast<std::size_t>(columnCount);
    std::vector<int> widths(count, 0);
    std::vector<int> ratios(count, 0);
    bool seen = false;
    for (int column = 0; column < columnCount; ++column) {
        int width = 0;
        int ratio = 0;
        for (const Row& row : rows) {
            if (row.allPlastic) {
                continue;
            }
            TwControl* cell = row.cells[static_cast<std::size_t>(column)];
            if (cell == nullptr || !cell->GetFlags().IsVisible()) {
                continue;
            }
            seen = true;
            if (SpanInGrid(*cell, column) > 1) {
                continue;
            }
            if (cell->GetFlags().IsPlastic()) {
                width = std::max(width, cell->ComputePlasticExtent(1, row.height));
            } else {
                width = std::max(width, computer.GetSizeX(*cell));
                ratio = std::max(ratio, cell->GetLayoutRatio().x);
            }
        }
        widths[static_cast<std::size_t>(column)] = width;
        ratios[static_cast<std::size_t>(column)] = ratio;
    }
    if (!seen) {
        return;
    }

    SpreadSpanningCells(widths, ratios, false, &computer);

    int ratioSum = 0;
    for (std::size_t k = 0; k < count; ++k) {
        ratioSum += ratios[k];
    }
    if (ratioSum > 0) {
        int full = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (ratios[k] > 0) {
                full = std::max(full, ShareOf(widths[k], ratioSum, ratios[k]));
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            if (ratios[k] > 0) {
                widths[k] = ShareOf(full, ratios[k], ratioSum);
            }
        }
    }

    SizeAllPlasticRows(widths);
    ApplyColumnGroups(widths, ratios);

    int width = (columnCount - 1) * spacing;
    for (std::size_t k = 0; k < count; ++k) {
        width += widths[k];
    }
    int height = 0;
    for (const Row& row : rows) {
        if (row.height > 0) {
            height += row.height + spacing;
        }
    }
    height = std::max(height - spacing, 0);

    // The grid counts as a strip at the top.
    const int strip = spacing + height;
    extents.usedHeight += strip;
    const int over = strip - extents.neededHeight;
    extents.neededHeight -= strip;
    extents.gapLeft = 0;
    extents.gapRight = 0;
    extents.gapTop = std::max(0, std::min(over, spacing));
    extents.neededHeight = std::max(extents.neededHeight, 0);
    extents.neededWidth = std::max(extents.neededWidth, width);
}

std::uint8_t TwLayoutGrid::GetAdaptFlags() {
    std::uint8_t flags = 0;
    for (const Row& row : rows) {
        for (int column = 0; column < columnCount; ++column) {
            TwControl* cell = row.cells[static_cast<std::size_t>(column)];
            if (cell == nullptr || !cell->GetFlags().IsVisible()) {
                continue;
            }
            const std::uint8_t stretch = cell->GetStretchFlags();
            if (cell->GetLayoutRatio().x > 0 && (stretch & AdaptX) != 0) {
                flags |= AdaptX;
            }
            if (verticalFill && cell->GetLayoutRatio().y > 0 && (stretch & AdaptY) != 0) {
                flags |= AdaptY;
            }
        }
    }
    return flags;
}
