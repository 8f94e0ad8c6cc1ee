// TwTreeControlT's page model: the rows that fit, filling the page, the scroll bar and posted
// item events. Included by tree_control_impl.h only.
#pragma once

#include "controls/containers/scroll_bar.h"
#include "windows/windows.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// The page model

template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::CountVisibleRows() {
    // Both fields are reset first, so they stay 0 when the first visible item is not met by the
    // walk.
    firstVisibleIndex = 0;
    rowsInUse = 0;
    const Item* top = GetFirstVisibleItem();
    std::int32_t count = 0;
    bool met = false;
    for (Item* item = GetFirstItem(); item != nullptr; item = GetNextItem(item)) {
        if (item == top) {
            firstVisibleIndex = count;
            met = true;
        }
        ++count;
    }
    if (met) {
        // With 30 rows, the view starting at index 25 and room for 10, five rows are in use. The
        // missing five are what ScrollToFill tries to gain.
        rowsInUse = std::min(count - firstVisibleIndex, pageRows);
    }
    firstVisibleShown = met;
    return count;
}

template <TwTreeItem Item>
bool TwTreeControlT<Item>::ScrollToFill() {
    const TwRect& client = GetClientRect();
    // Edges are inclusive, so the height is bottom - top + 1, and zero or less means there is no
    // area to fill.
    if (client.bottom - client.top + 1 <= 0 || root == nullptr || firstVisible == nullptr) {
        return false;
    }
    bool moved = false;
    // rowsInUse does not change in this loop, so the number of steps is fixed at the start. The
    // count is stale after a move, and the true result tells UpdatePage to count again.
    for (std::int32_t step = 0; step < pageRows - rowsInUse; ++step) {
        Item* previous = GetPreviousItem(firstVisible);
        if (previous == nullptr || IsHiddenRoot(previous)) {
            break;
        }
        firstVisible = previous;
        moved = true;
    }
    return moved;
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::UpdatePage() {
    TwAssertGuiThread(*this);
    const TwRect& client = GetClientRect();
    if (client.bottom - client.top + 1 <= 0) {
        return;
    }
    bool defaulted = false;
    if (selected == nullptr) {
        // The pointer is set directly, not through SetSelectedItem, as the page update merely
        // supplies a default. An empty tree leaves it null.
        selected = GetFirstItem();
        defaulted = selected != nullptr;
    }
    // Counting and filling depend on each other, so they repeat until ScrollToFill moves nothing:
    // the page is then full, or no earlier row is left.
    do {
        pageRows = GetPageRows();
        if (pageRows == 0) {
            return;
        }
        totalRows = CountVisibleRows();
        // A first visible item inside a closed branch (an ancestor above the view was closed)
        // is not met by the count: the view falls back to the row that now stands for it.
        if (root != nullptr && totalRows > 0 && !firstVisibleShown) {
            firstVisible = NearestShownItem(firstVisible);
            // The first count never met the old item and left firstVisibleIndex at 0, so it must
            // be repeated for the new one.
            totalRows = CountVisibleRows();
        }
    } while (ScrollToFill());
    if (defaulted || !GetFlags().IsClipRectsComputed()) {
        EnsureVisible(selected);
    }
    if (TwScrollBar* bar = GetScrollBar()) {
        // The bar works in row indexes: 30 rows give a range of 0 to 29. OnScrollBarChanged reads
        // its position back as such an index.
        bar->SetRange(0, totalRows - 1, firstVisibleIndex, pageRows, false);
    }
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::Refresh() {
    UpdatePage();
    Invalidate();
}

// The base class goes first, because UpdatePage measures the client area and has to see its new
// size.
template <TwTreeItem Item>
void TwTreeControlT<Item>::UpdateClipRect() {
    TwControl::UpdateClipRect();
    UpdatePage();
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::OnScrollBarChanged() {
    if (TwScrollBar* bar = GetScrollBar()) {
        // A position past the last row finds no item, and the view stays where it is.
        if (Item* item = GetItemByIndex(bar->GetPosition())) {
            SetFirstVisibleItem(item);
        }
    }
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::PostItemEvent(TwEvent<TwOnItemParams<Item*>>& event, Item* item) {
    TwOnItemParams<Item*> params;
    params.item = item;
    // The cast to TwObject comes before the conversion to an integer, because a base class can lie
    // at another address than the whole object. A receiver must turn the value back into a
    // TwObject pointer first.
    params.value = reinterpret_cast<std::intptr_t>(static_cast<TwObject*>(this));
    event.Post(GetWindows(), params);
}
