// The member bodies of TwTreeControlT: display order, the page model, selection, scrolling,
// open/close, drawing, input and stored state. Included by tree_control.h only.
#pragma once

#include "controls/containers/scroll_bar.h"
#include "controls/core/control_state.h"
#include "controls/core/drawer_using_style.h"
#include "streams/path.h"
#include "windows/drawer.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>
#include <memory>

template <TwTreeItem Item>
TwTreeControlT<Item>::~TwTreeControlT() {
    DeleteRoot();
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::DeleteRoot() noexcept {
    Item* old = root;
    root = nullptr;
    selected = nullptr;
    firstVisible = nullptr;
    if (ownsItems) {
        delete old;
    }
}

// ---------------------------------------------------------------------------------------------
// Display order

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetFirstItem() const noexcept {
    if (root == nullptr) {
        return nullptr;
    }
    return showRoot ? root : root->GetChild(0);
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetFirstVisibleItem() {
    if (root == nullptr) {
        return nullptr;
    }
    if (firstVisible == nullptr) {
        firstVisible = GetFirstItem();
    }
    return firstVisible;
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetNextItem(Item* item) const noexcept {
    if (item == nullptr) {
        return nullptr;
    }
    if ((item->flags & TwTreeItemFlags::Open) != 0 && item->GetChildCount() > 0) {
        return item->GetChild(0);
    }
    for (Item* current = item; current != nullptr; current = current->GetParent()) {
        if (current->GetNext() != nullptr) {
            return current->GetNext();
        }
    }
    return nullptr;
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetPreviousItem(Item* item) const noexcept {
    if (item == nullptr) {
        return nullptr;
    }
    if (Item* previous = item->GetPrevious()) {
        while ((previous->flags & TwTreeItemFlags::Open) != 0 && previous->GetChildCount() > 0) {
            previous = previous->GetLastChild();
        }
        return previous;
    }
    Item* parent = item->GetParent();
    return IsHiddenRoot(parent) ? nullptr : parent;
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetItemAbove(Item* item) const noexcept {
    if (item == nullptr) {
        return nullptr;
    }
    if (item->GetPrevious() == nullptr) {
        return item->GetParent();
    }
    // Only shown rows: a closed sibling is the row above, never a child hidden inside it.
    Item* above = item->GetPrevious();
    while ((above->flags & TwTreeItemFlags::Open) != 0 && above->GetChildCount() > 0) {
        above = above->GetLastChild();
    }
    return above;
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetLastItem() {
    Item* item = GetFirstVisibleItem();
    if (item == nullptr) {
        return nullptr;
    }
    for (Item* next = GetNextItem(item); next != nullptr; next = GetNextItem(next)) {
        item = next;
    }
    return item;
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetItemByIndex(std::int32_t index) const noexcept {
    if (index < 0) {
        return nullptr;
    }
    Item* item = GetFirstItem();
    for (std::int32_t step = 0; step < index && item != nullptr; ++step) {
        item = GetNextItem(item);
    }
    return item;
}

template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::GetItemIndex(const Item* item) const noexcept {
    if (item == nullptr) {
        return -1;
    }
    std::int32_t index = 0;
    for (Item* current = GetFirstItem(); current != nullptr; current = GetNextItem(current)) {
        if (current == item) {
            return index;
        }
        ++index;
    }
    return -1;
}

template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::GetRowIndex(const Item* item) {
    if (item == nullptr) {
        return -1;
    }
    Item* current = GetFirstVisibleItem();
    // The partly shown last row counts.
    for (std::int32_t row = 0; row <= pageRows && current != nullptr; ++row) {
        if (current == item) {
            return row;
        }
        current = GetNextItem(current);
    }
    return -1;
}

template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::GetItemRect(const Item* item, TwRect& rect) {
    const std::int32_t row = GetRowIndex(item);
    if (row < 0) {
        return -1;
    }
    const TwRect& client = GetClientRect();
    const std::int32_t height = GetRowHeight();
    rect = {client.left, client.top + row * height, client.right,
            client.top + row * height + height - 1};
    return row;
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetItemAtY(std::int32_t y) {
    const std::int32_t offset = y - GetClientRect().top;
    if (offset < 0) {
        return nullptr;
    }
    Item* item = GetFirstVisibleItem();
    for (std::int32_t row = offset / GetRowHeight(); row > 0 && item != nullptr; --row) {
        item = GetNextItem(item);
    }
    return item;
}

template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::FindChildByText(const Item* parent, const TwString& text) const {
    if (parent == nullptr || text.IsEmpty()) {
        return -1;
    }
    for (std::int32_t index = 0; index < parent->GetChildCount(); ++index) {
        if (TwString::Compare(parent->GetChild(index)->GetText(), text) == 0) {
            return index;
        }
    }
    return -1;
}

template <TwTreeItem Item>
bool TwTreeControlT<Item>::IsInSubtree(const Item* item, const Item* top) noexcept {
    for (const Item* current = item; current != nullptr; current = current->GetParent()) {
        if (current == top) {
            return true;
        }
    }
    return false;
}

template <TwTreeItem Item>
bool TwTreeControlT<Item>::IsInTree(const Item* item) const noexcept {
    return root != nullptr && IsInSubtree(item, root);
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::NearestShownItem(Item* item) const noexcept {
    if (!IsInTree(item) || IsHiddenRoot(item)) {
        return GetFirstItem();
    }
    Item* shown = item;
    for (Item* ancestor = item->GetParent(); ancestor != nullptr && !IsHiddenRoot(ancestor);
         ancestor = ancestor->GetParent()) {
        if ((ancestor->flags & TwTreeItemFlags::Open) == 0) {
            shown = ancestor;
        }
    }
    return shown;
}

// ---------------------------------------------------------------------------------------------
// Changes

template <TwTreeItem Item>
void TwTreeControlT<Item>::SetRoot(Item* item) {
    TwAssertGuiThread(*this);
    if (item == root) {
        return;
    }
    DeleteRoot();
    root = item;
    if (GetRoot()->GetFlags().IsRealized()) {
        Refresh();
        Invalidate();
    }
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::SetItemHeight(std::int32_t height) {
    TwAssertGuiThread(*this);
    if (height == GetItemHeight()) {
        return;
    }
    SetItemHeightValue(height);
    if (GetRoot()->GetFlags().IsRealized()) {
        firstVisible = nullptr;
        selected = nullptr;
        Refresh();
        Invalidate();
    }
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::SetSelectedItem(Item* item, bool notify) {
    TwAssertGuiThread(*this);
    if (item == selected) {
        return;
    }
    InvalidateItem(selected);
    InvalidateItem(item);
    selected = item;
    if (notify) {
        PostSelectEvent();
    }
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::SetFirstVisibleItem(Item* item) {
    TwAssertGuiThread(*this);
    const TwRect& client = GetClientRect();
    if (client.bottom - client.top + 1 <= 0 || item == nullptr || item == firstVisible ||
        IsHiddenRoot(item)) {
        return;
    }
    firstVisible = item;
    SetAncestorsExpanded(item, true);
    Refresh();
    PostScrollEvent();
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::EnsureVisible(Item* item) {
    TwAssertGuiThread(*this);
    if (item == nullptr) {
        return;
    }
    const std::int32_t index = GetItemIndex(item);
    const std::int32_t row = index - firstVisibleIndex;
    if (index < 0 || row < 0) {
        SetFirstVisibleItem(item);
    } else if (row >= pageRows) {
        Item* top = GetFirstVisibleItem();
        for (std::int32_t step = row - pageRows + 1; step > 0; --step) {
            Item* next = GetNextItem(top);
            if (next == nullptr) {
                break;
            }
            top = next;
        }
        SetFirstVisibleItem(top);
    }
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::SetAncestorsExpanded(Item* item, bool open) {
    TwAssertGuiThread(*this);
    if (item == nullptr) {
        return;
    }
    for (Item* ancestor = item->GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent()) {
        ancestor->flags =
            static_cast<std::uint8_t>(open ? ancestor->flags | TwTreeItemFlags::Open
                                           : ancestor->flags & ~TwTreeItemFlags::Open);
    }
    Invalidate();
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::ToggleItemCheck(Item* item) {
    TwAssertGuiThread(*this);
    if (item == nullptr || (item->flags & TwTreeItemFlags::Enabled) == 0) {
        return;
    }
    const std::uint8_t state = (item->flags & TwTreeItemFlags::CheckMask) == 0 ? 1 : 0;
    item->flags = static_cast<std::uint8_t>((item->flags & ~TwTreeItemFlags::CheckMask) | state);
    InvalidateItem(item);
    PostItemEvent(CheckEvent, item);
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::DiscardItemChildren(Item* item) {
    // A condition on the body, not on the member: an explicit instantiation for items without
    // DiscardChildren still compiles.
    if constexpr (requires(Item & each) { each.DiscardChildren(); }) {
        if (item == nullptr) {
            return;
        }
        if (selected != nullptr && selected != item && IsInSubtree(selected, item)) {
            selected = item;
        }
        if (firstVisible != nullptr && firstVisible != item && IsInSubtree(firstVisible, item)) {
            firstVisible = item;
        }
        item->DiscardChildren();
    }
}

template <TwTreeItem Item>
TwString TwTreeControlT<Item>::GetItemPath(const Item* item) const {
    TwString path;
    for (; item != nullptr && item->GetParent() != nullptr; item = item->GetParent()) {
        path = path.IsEmpty() ? item->GetText() : CombinePath(item->GetText(), path);
    }
    return path;
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::ToggleExpanded(Item* item) {
    TwAssertGuiThread(*this);
    if (item == nullptr || !HasChildItems(item)) {
        return;
    }
    if ((item->flags & TwTreeItemFlags::Open) != 0) {
        if (selected != nullptr && selected != item && IsInSubtree(selected, item)) {
            selected = item;
        }
        item->flags = static_cast<std::uint8_t>(item->flags & ~TwTreeItemFlags::Open);
        // Items that read their children on demand drop them when closed.
        if constexpr (requires { item->DiscardChildren(); }) {
            DiscardItemChildren(item);
        }
    } else {
        item->flags = static_cast<std::uint8_t>(item->flags | TwTreeItemFlags::Open);
        // The counts still describe the closed item; the children follow it, so its own
        // index and the first visible index are unchanged.
        EnsureVisible(item->GetLastChild());
        EnsureVisible(item);
    }
    Refresh();
    PostItemEvent(OpenEvent, item);
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::PageUp() {
    TwAssertGuiThread(*this);
    if (root == nullptr || selected == nullptr) {
        return;
    }
    InvalidateItem(selected);
    Item* item = selected;
    for (std::int32_t step = 0; step < pageRows; ++step) {
        Item* previous = GetPreviousItem(item);
        if (previous == nullptr) {
            break;
        }
        item = previous;
    }
    selected = item;
    InvalidateItem(item);
    EnsureVisible(item);
    PostSelectEvent();
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::PageDown() {
    TwAssertGuiThread(*this);
    if (root == nullptr || selected == nullptr) {
        return;
    }
    InvalidateItem(selected);
    Item* item = selected;
    for (std::int32_t step = 0; step < pageRows; ++step) {
        Item* next = GetNextItem(item);
        if (next == nullptr) {
            break;
        }
        item = next;
    }
    selected = item;
    InvalidateItem(item);
    EnsureVisible(item);
    PostSelectEvent();
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::ClearItemStates(Item* item) noexcept {
    if (item == nullptr) {
        return;
    }
    item->flags = static_cast<std::uint8_t>(item->flags &
                                            ~(TwTreeItemFlags::CheckMask | TwTreeItemFlags::Open));
    for (std::int32_t index = 0; index < item->GetChildCount(); ++index) {
        ClearItemStates(item->GetChild(index));
    }
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::RemoveItem(Item* item, bool notify) {
    TwAssertGuiThread(*this);
    if (item == nullptr || !IsInTree(item)) {
        return;
    }
    if (item == root) {
        firstVisible = nullptr;
        SetSelectedItem(nullptr, notify);
        Item* old = root;
        root = nullptr;
        if (ownsItems) {
            delete old;
        }
        Refresh();
        return;
    }
    if (IsInSubtree(selected, item)) {
        // The selection leaves the subtree before it is deleted; the hidden root is never
        // selected.
        Item* above = GetItemAbove(item);
        SetSelectedItem(IsHiddenRoot(above) ? nullptr : above, notify);
    }
    if (IsInSubtree(firstVisible, item)) {
        firstVisible = nullptr;
    }
    Item* parent = item->GetParent();
    auto taken = parent->TakeChild(item);
    taken.reset();
    Refresh();
}

// ---------------------------------------------------------------------------------------------
// The page model

template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::CountVisibleRows() {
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
        rowsInUse = std::min(count - firstVisibleIndex, pageRows);
    }
    firstVisibleShown = met;
    return count;
}

template <TwTreeItem Item>
bool TwTreeControlT<Item>::ScrollToFill() {
    const TwRect& client = GetClientRect();
    if (client.bottom - client.top + 1 <= 0 || root == nullptr || firstVisible == nullptr) {
        return false;
    }
    bool moved = false;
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
        selected = GetFirstItem();
        defaulted = selected != nullptr;
    }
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
            totalRows = CountVisibleRows();
        }
    } while (ScrollToFill());
    if (defaulted || !GetFlags().IsClipRectsComputed()) {
        EnsureVisible(selected);
    }
    if (TwScrollBar* bar = GetScrollBar()) {
        bar->SetRange(0, totalRows - 1, firstVisibleIndex, pageRows, false);
    }
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::Refresh() {
    UpdatePage();
    Invalidate();
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::UpdateClipRect() {
    TwControl::UpdateClipRect();
    UpdatePage();
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::OnScrollBarChanged() {
    TwAssertGuiThread(*this);
    if (TwScrollBar* bar = GetScrollBar()) {
        if (Item* item = GetItemByIndex(bar->position)) {
            SetFirstVisibleItem(item);
        }
    }
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::PostItemEvent(TwEvent<TwOnItemParams<Item*>>& event, Item* item) {
    TwOnItemParams<Item*> params;
    params.item = item;
    params.value = reinterpret_cast<std::intptr_t>(static_cast<TwObject*>(this));
    event.Post(GetWindows(), params);
}

// ---------------------------------------------------------------------------------------------
// XML

template <TwTreeItem Item>
void TwTreeControlT<Item>::LoadFromXml(TwXMLItem& element) {
    TwTreeControlBase::LoadFromXml(element);
}

// ---------------------------------------------------------------------------------------------
// Drawing

template <TwTreeItem Item>
void TwTreeControlT<Item>::DrawContents(TwDrawer& drawer) {
    TwAssertGuiThread(*this);
    if (root == nullptr) {
        return;
    }
    const TwRect& client = GetClientRect();
    TwRect saved;
    drawer.GetClipRect(saved);
    const TwRect view = TwIntersectRect(saved, client);
    if (view.bottom < view.top || view.right < view.left) {
        return;
    }
    const std::int32_t height = GetRowHeight();
    const std::int32_t firstRow = (view.top - client.top) / height;
    const std::int32_t lastRow = (view.bottom - client.top) / height;
    Item* item = GetFirstVisibleItem();
    for (std::int32_t row = 0; row <= lastRow && item != nullptr; ++row, item = GetNextItem(item)) {
        if (row < firstRow || row > pageRows) {
            continue;
        }
        const TwRect rowRect{client.left, client.top + row * height, client.right,
                             client.top + row * height + height - 1};
        const TwRect clip = TwIntersectRect(view, rowRect);
        if (clip.bottom < clip.top || clip.right < clip.left) {
            continue;
        }
        drawer.SetClipRect(clip);
        DrawItem(
            drawer,
            TwRect{rowRect.left + RowInset, rowRect.top, rowRect.right - RowInset, rowRect.bottom},
            client, item);
    }
    drawer.SetClipRect(saved);
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::DrawItem(TwDrawer& drawer, const TwRect& rowRect,
                                    const TwRect& clientRect, Item* item) {
    TwStyle* style = GetStyle();
    if (style == nullptr || item == nullptr) {
        return;
    }
    auto* stateDrawer = dynamic_cast<TwDrawerUsingStyle*>(&drawer);
    const std::uint8_t savedState = stateDrawer != nullptr ? stateDrawer->GetDrawState() : 0;
    std::uint8_t state = GetDrawState();
    const bool enabled = (item->flags & TwTreeItemFlags::Enabled) != 0;
    if (!enabled) {
        state = static_cast<std::uint8_t>(state & ~TwDrawStateEnabled);
    }
    if (stateDrawer != nullptr) {
        stateDrawer->SetDrawState(state);
    }
    const bool isSelected = item == selected;
    std::uint8_t flags = item->flags;
    if (enabled && isSelected) {
        flags = static_cast<std::uint8_t>(flags | TwTreeItemFlags::Selected);
    }
    style->DrawListItem(*this, drawer, rowRect, flags, isSelected);

    const std::int32_t column = GetColumn(item->GetLevel());
    const std::int32_t contentLeft = GetContentLeft(column);
    const std::int32_t lineX = GetLineX(column);
    const std::int32_t middleY = (rowRect.top + rowRect.bottom) / 2;
    const bool checkBox = itemChecks && (item->flags & TwTreeItemFlags::HasCheckBox) != 0;
    TwRect checkRect{};
    TwRect contentRect{contentLeft, rowRect.top, clientRect.right - RowInset, rowRect.bottom};
    if (checkBox) {
        checkRect = GetCheckBoxRect(item, rowRect.top - clientRect.top);
        contentRect.left = checkRect.right + CheckGap;
    }

    style->DrawTreeLine(*this, drawer, lineX, rowRect.top, lineX,
                        item->GetNext() != nullptr ? rowRect.bottom : middleY);
    style->DrawTreeLine(*this, drawer, lineX, middleY, contentLeft - ConnectorGap, middleY);
    if (HasChildItems(item)) {
        const std::int32_t boxLeft = lineX - ExpanderBoxSize / 2;
        const std::int32_t boxTop = middleY - ExpanderBoxSize / 2;
        style->DrawTreeExpander(
            *this, drawer,
            TwRect{boxLeft, boxTop, boxLeft + ExpanderBoxSize, boxTop + ExpanderBoxSize}, lineX,
            middleY, (item->flags & TwTreeItemFlags::Open) != 0);
    }
    std::int32_t ancestorX = lineX;
    for (Item* ancestor = item->GetParent(); ancestor != nullptr && ancestor != root;
         ancestor = ancestor->GetParent()) {
        ancestorX -= Indent;
        if (ancestor->GetNext() != nullptr) {
            style->DrawTreeLine(*this, drawer, ancestorX, rowRect.top, ancestorX, rowRect.bottom);
        }
    }

    const TwContentRef& content = item->GetContent();
    content->Draw(content, drawer, contentRect);
    if (checkBox) {
        const std::int32_t check = item->flags & TwTreeItemFlags::CheckMask;
        const TwCheckBoxState::Value mark = check == 0   ? TwCheckBoxState::Off
                                            : check == 2 ? TwCheckBoxState::Grayed
                                                         : TwCheckBoxState::On;
        style->DrawCheckMark(*this, drawer, mark, checkRect);
    }
    if (stateDrawer != nullptr) {
        stateDrawer->SetDrawState(savedState);
    }
}

template <TwTreeItem Item>
TwRect TwTreeControlT<Item>::GetCheckBoxRect(const Item* item, std::int32_t rowTop) const {
    const TwRect& client = GetClientRect();
    const std::int32_t left = GetContentLeft(GetColumn(item->GetLevel()));
    const std::int32_t size = GetCheckBoxSize();
    const std::int32_t top = client.top + rowTop + GetRowHeight() / 2 - size / 2;
    return TwRect{left, top, left + size - 1, top + size - 1};
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::InvalidateItem(const Item* item) {
    TwRect rect;
    if (GetItemRect(item, rect) >= 0) {
        InvalidateRect(rect);
    }
}

// ---------------------------------------------------------------------------------------------
// Input

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetCheckBoxAt(std::int32_t x, std::int32_t y) {
    if (root == nullptr || !itemChecks) {
        return nullptr;
    }
    Item* item = GetItemAtY(y);
    if (item == nullptr || (item->flags & TwTreeItemFlags::HasCheckBox) == 0) {
        return nullptr;
    }
    const std::int32_t left = GetContentLeft(GetColumn(item->GetLevel()));
    return x >= left && x <= left + GetCheckBoxSize() ? item : nullptr;
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetExpanderAt(std::int32_t x, std::int32_t y) {
    if (root == nullptr) {
        return nullptr;
    }
    Item* item = GetItemAtY(y);
    if (item == nullptr || !HasChildItems(item)) {
        return nullptr;
    }
    const std::int32_t columnLeft =
        GetClientRect().left + LeftMargin + Indent * (GetColumn(item->GetLevel()) - 1);
    return x >= columnLeft && x <= columnLeft + Indent ? item : nullptr;
}

template <TwTreeItem Item>
bool TwTreeControlT<Item>::ClickCheckBoxAt(std::int32_t x, std::int32_t y) {
    Item* item = GetCheckBoxAt(x, y);
    if (item == nullptr) {
        return false;
    }
    ToggleItemCheck(item);
    return true;
}

template <TwTreeItem Item>
bool TwTreeControlT<Item>::ClickExpanderAt(std::int32_t x, std::int32_t y) {
    Item* item = GetExpanderAt(x, y);
    if (item == nullptr) {
        return false;
    }
    ToggleExpanded(item);
    return true;
}

template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::HitTest(std::int32_t x, std::int32_t y,
                                           TwCursor*& cursorOverride) {
    TwAssertGuiThread(*this);
    if (GetCheckBoxAt(x, y) != nullptr || GetExpanderAt(x, y) != nullptr) {
        cursorOverride = nullptr;
        return LinkPointer;
    }
    return TwControl::HitTest(x, y, cursorOverride);
}

template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::OnEvent(const TwSystemEvent& event) {
    TwAssertGuiThread(*this);
    if (root == nullptr) {
        return TwControl::OnEvent(event);
    }
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
    case TwSystemEvent::LeftDoubleClick: {
        const std::int32_t x = event.x - GetWindowOrigin().x;
        const std::int32_t y = event.y - GetWindowOrigin().y;
        if (!TwRectContains(GetClientRect(), x, y)) {
            return TwControl::OnEvent(event);
        }
        if (ClickCheckBoxAt(x, y) || ClickExpanderAt(x, y)) {
            return 1;
        }
        if (Item* item = GetItemAtY(y)) {
            SetSelectedItem(item, true);
            if (event.type == TwSystemEvent::LeftDoubleClick) {
                ToggleExpanded(item);
            }
        }
        return 1;
    }
    case TwSystemEvent::Wheel: {
        TwScrollBar* bar = GetScrollBar();
        if (bar != nullptr && bar->IsShown() && !WheelMovesSelection()) {
            bar->OnEvent(event);
            return 1;
        }
        const std::int32_t notches = event.wheelDelta / TwSystemEvent::WheelStep;
        if (selected != nullptr && notches != 0) {
            if (Item* item = notches < 0 ? GetNextItem(selected) : GetPreviousItem(selected)) {
                SetSelectedItem(item, true);
                EnsureVisible(item);
            }
        }
        return 1;
    }
    case TwSystemEvent::KeyDown:
        switch (event.key) {
        case TwVirtualKey::Home:
        case TwVirtualKey::End: {
            Item* item = event.key == TwVirtualKey::Home ? GetFirstItem() : GetLastItem();
            SetSelectedItem(item, true);
            SetFirstVisibleItem(item);
            return 1;
        }
        case TwVirtualKey::Return:
        case TwVirtualKey::Space:
        case TwVirtualKey::PageUp:
        case TwVirtualKey::PageDown:
        case TwVirtualKey::Up:
        case TwVirtualKey::Down:
            break;
        default:
            return TwControl::OnEvent(event);
        }
        if (selected == nullptr) {
            return 1;
        }
        switch (event.key) {
        case TwVirtualKey::Return:
            ToggleExpanded(selected);
            break;
        case TwVirtualKey::Space:
            if (itemChecks && (selected->flags & TwTreeItemFlags::HasCheckBox) != 0) {
                ToggleItemCheck(selected);
            } else {
                ToggleExpanded(selected);
            }
            break;
        case TwVirtualKey::PageUp:
            PageUp();
            break;
        case TwVirtualKey::PageDown:
            PageDown();
            break;
        default:
            if (Item* item = event.key == TwVirtualKey::Up ? GetPreviousItem(selected)
                                                           : GetNextItem(selected)) {
                SetSelectedItem(item, true);
                EnsureVisible(item);
            }
            break;
        }
        return 1;
    case TwSystemEvent::KeyUp:
        switch (event.key) {
        case TwVirtualKey::Return:
        case TwVirtualKey::Space:
        case TwVirtualKey::PageUp:
        case TwVirtualKey::PageDown:
        case TwVirtualKey::End:
        case TwVirtualKey::Home:
        case TwVirtualKey::Up:
        case TwVirtualKey::Down:
            return 1;
        default:
            return TwControl::OnEvent(event);
        }
    default:
        return TwControl::OnEvent(event);
    }
}

// ---------------------------------------------------------------------------------------------
// Stored state

template <TwTreeItem Item>
bool TwTreeControlT<Item>::WriteCheckState(Item* item, TwXMLItem& element) {
    if (item == nullptr || !itemChecks || (item->flags & TwTreeItemFlags::CheckMask) == 0) {
        return false;
    }
    element.SetAttributeInt("check", 1);
    return true;
}

template <TwTreeItem Item>
bool TwTreeControlT<Item>::SaveItemState(Item* item, TwXMLItem& element) {
    bool written = WriteCheckState(item, element);
    if ((item->flags & TwTreeItemFlags::Open) != 0) {
        element.SetAttributeInt("open", 1);
        written = true;
    } else if (!itemChecks) {
        return written;
    }
    const TwString itemTag("item");
    for (std::int32_t index = 0; index < item->GetChildCount(); ++index) {
        Item* child = item->GetChild(index);
        const TwString text = child->GetText();
        if (text.IsEmpty()) {
            continue;
        }
        // Written aside first: only a child whose subtree holds state is kept.
        TwXMLItem scratch(itemTag);
        if (SaveItemState(child, scratch)) {
            TwXMLItem* sub = element.AddSubItem(itemTag);
            sub->Assign(scratch);
            sub->SetAttribute("id", text);
            written = true;
        }
    }
    return written;
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::LoadItemState(Item* item, TwXMLItem& element) {
    if (itemChecks) {
        const int check = TwReadStateInt(element, "check", 0, INT_MIN, INT_MAX);
        item->flags = static_cast<std::uint8_t>((item->flags & ~TwTreeItemFlags::CheckMask) |
                                                (check & TwTreeItemFlags::CheckMask));
    }
    const int open = TwReadStateInt(element, "open", 0, INT_MIN, INT_MAX);
    item->flags =
        static_cast<std::uint8_t>((open & 0xFF) != 0 ? item->flags | TwTreeItemFlags::Open
                                                     : item->flags & ~TwTreeItemFlags::Open);
    const TwString itemTag("item");
    for (TwXMLItem* sub : element.GetSubItems()) {
        if (TwString::Compare(sub->GetName(), itemTag) != 0) {
            continue;
        }
        const std::int32_t index = FindChildByText(item, sub->GetAttribute("id"));
        if (index >= 0) {
            LoadItemState(item->GetChild(index), *sub);
        }
    }
}

template <TwTreeItem Item>
bool TwTreeControlT<Item>::SaveItemPath(Item* item, TwXMLItem& element, const TwString& name) {
    if (item == nullptr) {
        return false;
    }
    std::int32_t depth = 0;
    for (const Item* current = item; current != nullptr && current != root;
         current = current->GetParent()) {
        ++depth;
    }
    TwXMLItem* path = element.AddSubItem(name);
    bool written = false;
    // From the topmost ancestor down: step i takes the ancestor depth - 1 - i levels up.
    for (std::int32_t level = depth - 1; level >= 0; --level) {
        const Item* current = item;
        for (std::int32_t up = 0; up < level; ++up) {
            current = current->GetParent();
        }
        const TwString text = current->GetText();
        if (text.IsEmpty()) {
            continue;
        }
        path->AddSubItem("item")->SetAttribute("id", text);
        written = true;
    }
    return written;
}

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::FindItemByPath(TwXMLItem& element, const TwString& name) {
    TwAssertGuiThread(*this);
    if (root == nullptr) {
        return nullptr;
    }
    TwXMLItem* path = element.GetOrAddSubItem(name);
    Item* item = root;
    const TwString itemTag("item");
    for (TwXMLItem* step : path->GetSubItems()) {
        if (TwString::Compare(step->GetName(), itemTag) != 0) {
            continue;
        }
        const std::int32_t index = FindChildByText(item, step->GetAttribute("id"));
        if (index < 0) {
            break;
        }
        item = item->GetChild(index);
    }
    return item;
}

template <TwTreeItem Item>
bool TwTreeControlT<Item>::SaveState(TwXMLItem& element) {
    TwAssertGuiThread(*this);
    element.ClearContent();
    bool written = TwControl::SaveState(element);
    written = SaveItemPath(selected, element, "selected") || written;
    written = SaveItemPath(firstVisible, element, "firstvisible") || written;
    if (root != nullptr) {
        if (!showRoot) {
            root->flags = static_cast<std::uint8_t>(root->flags | TwTreeItemFlags::Open);
        }
        SaveItemState(root, element);
    }
    return written;
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::LoadState(TwXMLItem& element) {
    TwAssertGuiThread(*this);
    TwControl::LoadState(element);
    if (root == nullptr) {
        return;
    }
    selected = nullptr;
    firstVisible = nullptr;
    ClearItemStates(root);
    LoadItemState(root, element);
    Item* chosen = FindItemByPath(element, "selected");
    if (chosen != nullptr && !IsHiddenRoot(chosen)) {
        SetSelectedItem(chosen, true);
    }
    Item* top = FindItemByPath(element, "firstvisible");
    if (top != nullptr && !IsHiddenRoot(top)) {
        firstVisible = top;
    }
}
