// TwListBoxBase: the geometry of rows and columns, scrolling, the content size and the refresh
// of the layout after a change of items or size.
#include "controls/lists/list_box.h"

#include "controls/containers/scroll_bar.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Geometry

std::int32_t TwListBoxBase::ClientWidth() const noexcept {
    // Rect edges are inclusive: 0 to 99 is a width of 100.
    return GetClientRect().right - GetClientRect().left + 1;
}

// The result can be zero or negative when the list is narrower than the check box and its margins;
// MeasureItemHeight tests for that and uses the natural size.
std::int32_t TwListBoxBase::RowContentWidth(std::int32_t index) {
    std::int32_t width = ClientWidth();
    if (HasOption(ItemChecks) &&
        (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0) {
        TwStyle* style = GetStyle();
        const std::int32_t box =
            style != nullptr ? style->GetSize(TwStyleSizeListBoxItemCheckBoxSize) : 0;
        width -= box + 2 * checkMargin;
    }
    return width;
}

std::int32_t TwListBoxBase::MeasureItemHeight(std::int32_t index) {
    const std::int32_t width = RowContentWidth(index);
    const TwContentRef content = GetItemContent(index, index == currentIndex);
    TwDrawScope scope(*this);
    std::int32_t height = 0;
    if (TwDrawer* drawer = scope.GetDrawer()) {
        if (width > 0) {
            height = content->MeasureForWidth(content, *drawer, width, nullptr);
        } else {
            std::int32_t naturalWidth = 0;
            content->Measure(content, *drawer, naturalWidth, height);
        }
    }
    // At least 1, even without a drawer: IndexAt divides by this height and the layout walks
    // advance by it.
    return std::max(height, 1);
}

std::int32_t TwListBoxBase::RowHeight(std::int32_t index) {
    return IsFixedHeight() ? GetItemHeight() : MeasureItemHeight(index);
}

// Lays out rows from an index on, down each column in turn, and counts them; returns true when the
// last column ends in a row that passes the client's bottom. In a client from 0 to 99 with one
// column and rows of 40, the third row spans 80 to 119, so visible is 3, fully is 2 and the result
// is true. A target of -1 matches no row, for callers that need just the counts.
bool TwListBoxBase::WalkVariableLayout(std::int32_t from, std::int32_t& visible,
                                       std::int32_t& fully, std::int32_t target,
                                       TwRect* targetRect) {
    const TwRect& client = GetClientRect();
    const std::int32_t count = GetItemCount();
    visible = 0;
    fully = 0;
    bool overflowed = false;
    std::int32_t index = from;
    for (std::int32_t column = 0; column < columnCount && index < count; ++column) {
        std::int32_t y = client.top;
        const std::int32_t x = client.left + column * columnWidth;
        while (index < count) {
            const std::int32_t height = MeasureItemHeight(index);
            // Before the last column, a row that does not fit goes whole to the next one; the last
            // column takes it cut off. A row taller than the client therefore ends up in the last
            // column.
            if (column < columnCount - 1 && y + height - 1 > client.bottom) {
                break;
            }
            if (index == target && targetRect != nullptr) {
                *targetRect = {x, y, x + columnWidth - 1, y + height - 1};
            }
            ++visible;
            y += height;
            ++index;
            if (y - 1 > client.bottom) {
                overflowed = true;
                break;
            }
            ++fully;
        }
        if (overflowed) {
            break;
        }
    }
    return overflowed;
}

TwRect TwListBoxBase::GetItemRect(std::int32_t index) {
    const std::int32_t count = GetItemCount();
    // Rows outside the visible window have no position, so the result depends on the visibleCount
    // last stored by UpdateScrollBar.
    if (count == 0 || index < firstVisible || index >= firstVisible + visibleCount) {
        return TwEmptyRect;
    }
    const TwRect& client = GetClientRect();
    if (IsFixedHeight()) {
        if (rowsPerColumn == 0 || columnCount <= 0) {
            return TwEmptyRect;
        }
        const std::int32_t height = GetItemHeight();
        // Places run across first, then down: with 3 columns, firstVisible 6 and index 10, place 4
        // is column 1 of row 1, both counted from 0.
        const std::int32_t place = index - firstVisible;
        TwRect rect;
        rect.left = client.left + (place % columnCount) * columnWidth;
        rect.right = rect.left + columnWidth - 1;
        rect.top = client.top + (place / columnCount) * height;
        rect.bottom = rect.top + height - 1;
        return rect;
    }
    TwRect rect = TwEmptyRect;
    std::int32_t visible = 0;
    std::int32_t fully = 0;
    // The walk stops at the end of the columns, so an index beyond them stays empty.
    WalkVariableLayout(firstVisible, visible, fully, index, &rect);
    return rect;
}

TwRect TwListBoxBase::GetCheckBoxRect(std::int32_t index) {
    const TwRect row = GetItemRect(index);
    if (TwIsEmptyRect(row)) {
        return row;
    }
    TwStyle* style = GetStyle();
    const std::int32_t size =
        style != nullptr ? style->GetSize(TwStyleSizeListBoxItemCheckBoxSize) : 0;
    const std::int32_t rowHeight = row.bottom - row.top + 1;
    TwRect box;
    box.left = row.left + checkMargin;
    box.right = box.left + size - 1;
    // Centres the box: a row of 21 and a box of 13 give 10 - 6 = 4 pixels above and 4 below.
    box.top = row.top + rowHeight / 2 - size / 2;
    box.bottom = box.top + size - 1;
    return box;
}

void TwListBoxBase::UpdateScrollBar() {
    TwAssertGuiThread(*this);
    const std::int32_t count = GetItemCount();
    if (count == 0) {
        visibleCount = 0;
        fullyVisibleCount = 0;
        scrollBar->SetRange(0, 0, 0, 1, false);
        scrollBar->SetEnabled(false);
        return;
    }
    const TwRect& client = GetClientRect();
    const std::int32_t clientHeight = client.bottom - client.top + 1;
    const std::int32_t columns = std::max(columnCount, 0);
    std::int32_t rangeEnd = count - 1;
    if (IsFixedHeight()) {
        const std::int32_t height = GetItemHeight();
        const std::int32_t rows = std::max(SafeDivide(clientHeight, height), 0);
        rowsPerColumn = rows;
        fullyVisibleCount = rows * columns;
        // A cut-off last row adds one place per column: a client height of 110 with rows of 20 and
        // 3 columns gives 15 fully visible and 18 visible places.
        visibleCount =
            rows * columns +
            (height != 0 && clientHeight > 0 && clientHeight % height != 0 ? columns : 0);
        if (columns > 1) {
            rangeEnd = columns * ((count + columns - 1) / columns);
        }
    } else {
        const bool overflowed =
            WalkVariableLayout(firstVisible, visibleCount, fullyVisibleCount, -1, nullptr);
        const bool reachedEnd = !overflowed && [&] {
            // The walk placed every item from first to the end when the counts reach it.
            return firstVisible + visibleCount >= count;
        }();
        // Pulls firstVisible back when the items end before the client does, so that room below is
        // filled with rows hidden above.
        if (reachedEnd && firstVisible > 0) {
            if (columns <= 1) {
                std::int32_t y = client.top;
                for (std::int32_t index = firstVisible; index < count; ++index) {
                    y += MeasureItemHeight(index);
                }
                for (std::int32_t index = firstVisible - 1; index >= 0; --index) {
                    const std::int32_t height = MeasureItemHeight(index);
                    // Here y is the line below the last item. In a client from 0 to 99 with rows
                    // of 20, starting at index 8 of 10 items gives y = 40; items 7, 6 and 5 still
                    // fit and item 4 would reach 119, so firstVisible becomes 5.
                    if (y + height - 1 > client.bottom) {
                        break;
                    }
                    y += height;
                    ++visibleCount;
                    ++fullyVisibleCount;
                    firstVisible = index;
                }
            } else {
                // An earlier start can shift rows between columns, so each candidate needs a full
                // walk and is kept while the items up to the end still fit.
                for (std::int32_t index = firstVisible - 1; index >= 0; --index) {
                    std::int32_t visible = 0;
                    std::int32_t fully = 0;
                    if (WalkVariableLayout(index, visible, fully, -1, nullptr) ||
                        index + visible < count) {
                        break;
                    }
                    firstVisible = index;
                    visibleCount = visible;
                    fullyVisibleCount = fully;
                }
            }
        }
        // A single row taller than the client counts as fully visible, which keeps the value given
        // to the scroll bar at 1 or more.
        fullyVisibleCount = std::max(fullyVisibleCount, 1);
        visibleCount = std::max(visibleCount, fullyVisibleCount);
    }
    scrollBar->SetRange(0, rangeEnd, firstVisible, fullyVisibleCount, false);
    firstVisible = scrollBar->GetPosition();
}

void TwListBoxBase::SetFirstVisible(std::int32_t index) {
    TwAssertGuiThread(*this);
    const std::int32_t count = GetItemCount();
    if (count == 0) {
        return;
    }
    if (IsFixedHeight() && columnCount > 1) {
        // The first visible item must start a row: index 7 with 3 columns becomes 6. With 10 items
        // and 6 fully visible, index 9 passes the limit and becomes 3 * ((3 + 10 - 6) / 3) = 6,
        // which still shows the part-filled last row.
        index -= index % columnCount;
        if (index + fullyVisibleCount > count + columnCount) {
            index = columnCount * ((columnCount + count - fullyVisibleCount) / columnCount);
        }
    } else if (index + fullyVisibleCount > count) {
        index = count - fullyVisibleCount;
    }
    index = std::clamp(index, 0, count - 1);
    // An unchanged index posts no ScrollEvent, which also ends the round trip when OnScroll
    // reports a position already taken over.
    if (index == firstVisible) {
        return;
    }
    firstVisible = index;
    Invalidate();
    UpdateScrollBar();
    PostListEvent(ScrollEvent);
}

void TwListBoxBase::EnsureVisible(std::int32_t index) {
    TwAssertGuiThread(*this);
    const std::int32_t count = GetItemCount();
    if (count == 0) {
        return;
    }
    index = std::clamp(index, 0, count - 1);
    if (fullyVisibleCount == 0) {
        SetFirstVisible(index);
        return;
    }
    if (index < firstVisible) {
        SetFirstVisible(index);
        Invalidate();
        return;
    }
    if (index >= firstVisible + fullyVisibleCount) {
        std::int32_t before = firstVisible;
        // Puts the item last in the window: index 7 with 5 fully visible scrolls to 3. Where
        // heights vary, fewer rows may fit there, so the loop goes on until the item fits or a
        // call no longer moves the list forward.
        SetFirstVisible(index - fullyVisibleCount + 1);
        const std::int32_t step = IsFixedHeight() ? std::max(columnCount, 1) : 1;
        while (index >= firstVisible + fullyVisibleCount && fullyVisibleCount > 0 &&
               firstVisible > before) {
            before = firstVisible;
            SetFirstVisible(firstVisible + step);
        }
        Invalidate();
    }
}

void TwListBoxBase::RefreshItem(std::int32_t index) {
    if (IsValidIndex(index)) {
        InvalidateRect(GetItemRect(index));
    }
}

void TwListBoxBase::OnScroll(const TwOnNotifyParams&) {
    SetFirstVisible(scrollBar->GetPosition());
}

void TwListBoxBase::GetContentSize(std::int32_t& x, std::int32_t& y) {
    TwStyle* style = GetStyle();
    const std::int32_t box =
        style != nullptr ? style->GetSize(TwStyleSizeListBoxItemCheckBoxSize) : 0;
    x = (box + 2 * checkMargin) * columnCount;
    y = GetItemHeight() * minVisibleRows;
}

void TwListBoxBase::UpdateClipRect() {
    TwControl::UpdateClipRect();
    // Column sizes and row counts derive from the client rectangle, so they are renewed after the
    // base call.
    Refresh();
}

void TwListBoxBase::Refresh() {
    TwAssertGuiThread(*this);
    if (!HasItemList()) {
        scrollBar->SetRange(0, 0, 0, 1, false);
        scrollBar->SetEnabled(false);
        Invalidate();
        return;
    }
    const std::int32_t count = GetItemCount();
    currentIndex = std::max(currentIndex, 0);
    if (currentIndex < count && HasOption(SkipDisabledItems)) {
        // Looks forward from the current item; when no enabled one follows, the test below falls
        // back to the last item.
        while (currentIndex < count &&
               (ItemFeatures(currentIndex) & TwListBoxItemBaseWithFeatures::Enabled) == 0) {
            ++currentIndex;
        }
    }
    if (currentIndex >= count) {
        currentIndex = count - 1;
    }
    // In an empty list count - 1 is -1, raised to 0 here, so currentIndex does not tell whether an
    // item exists.
    currentIndex = std::max(currentIndex, 0);
    // A list that shrank (emptied and filled again) may have scrolled past its new end: the
    // layout walk starts at the first visible row, which must be an item.
    firstVisible = std::clamp(firstVisible, 0, std::max(count - 1, 0));
    // Either the column width is given and the count follows, 320 / 100 = 3, or the reverse, 320 /
    // 3 = 106. UpdateScrollBar lays out with both, so it comes after.
    if (HasOption(ComputeColumnCount)) {
        columnCount = SafeDivide(ClientWidth(), columnWidth);
    } else {
        columnWidth = SafeDivide(ClientWidth(), columnCount);
    }
    UpdateScrollBar();
    // Runs after the layout, since RefreshItem needs the row's rectangle; a multi-selection list
    // with items but no selection gets its current item selected.
    if (HasOption(MultiSelect) && count > 0 && GetFirstSelectedIndex() < 0) {
        ItemFeatures(currentIndex) |= TwListBoxItemBaseWithFeatures::Selected;
        RefreshItem(currentIndex);
    }
    Invalidate();
}
