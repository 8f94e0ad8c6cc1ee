// TwTreeControlT's changes: the root, item height, selection, scroll position, expansion and
// checks, paging and removal of items. Included by tree_control_impl.h only.
#pragma once

#include "streams/path.h"

// ---------------------------------------------------------------------------------------------
// Changes

template <TwTreeItem Item>
void TwTreeControlT<Item>::SetRoot(Item* item) {
    TwAssertGuiThread(*this);
    if (item == root) {
        return;
    }
    // The old root goes first, while the ownership flag still describes it and before the pointer
    // to it is overwritten.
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
    // GetRoot belongs to the control side and is not the tree's root item, which is GetRootItem.
    // Before the window is realized the new height is just stored, and selection and scroll
    // position survive.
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
    // Both rows are marked for repainting, since the highlight leaves one and enters the other.
    // Either item may be null or off screen, in which case it has no row to repaint.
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
    // Set before the refresh, which computes the page from this item. The refresh may still move
    // it up to fill the page, so the item need not end as the top row near the end of the tree.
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
    // An index of -1 means the item is hidden in a closed branch. SetFirstVisibleItem opens its
    // ancestors, so that case shares the path of an item above the view.
    if (index < 0 || row < 0) {
        SetFirstVisibleItem(item);
    } else if (row >= pageRows) {
        Item* top = GetFirstVisibleItem();
        // With 10 page rows, first visible index 20 and an item at index 32, the row is 12 and the
        // top moves 12 - 10 + 1 = 3 steps to index 23. The item then lies in row 9, the last whole
        // one.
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
    // Starts at the parent, so the item's own open flag is untouched. Only flags change here and
    // no OpenEvent is posted; the page counters and the scroll bar are stale until the caller
    // refreshes.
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
    // Toggling knows two results: any non-zero state is cleared to 0, and only 0 becomes 1. The
    // other flag bits are kept.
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
        // The pointers move while the children still exist, because the subtree test follows
        // parent links. The item itself survives, so a pointer to it can stay.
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
        // Built from the leaf upwards: for C under B under A, the path grows from C to B with C,
        // then A with both. The loop stops at the item without a parent, which keeps the root's
        // text out.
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
        // A closed branch must not hold the selection, since paging and scrolling work on shown
        // items. This has to precede the discard below, which may delete the selected child.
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
        // The second call wins when the branch is taller than the page. With 10 page rows, the
        // item in row 7 and 20 closed children, showing the last child scrolls 18 rows and puts
        // the item above the view; this call makes it the top row again.
        EnsureVisible(item);
    }
    Refresh();
    PostItemEvent(OpenEvent, item);
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::MoveSelectionByPage(bool down) {
    TwAssertGuiThread(*this);
    if (root == nullptr || selected == nullptr) {
        return;
    }
    InvalidateItem(selected);
    Item* item = selected;
    // Each step moves one shown row and the walk stops at either end: with 10 page rows, paging
    // down from index 95 of 100 rows ends at 99 after 4 steps.
    for (std::int32_t step = 0; step < pageRows; ++step) {
        Item* neighbour = down ? GetNextItem(item) : GetPreviousItem(item);
        if (neighbour == nullptr) {
            break;
        }
        item = neighbour;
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
    // Other bits, such as Enabled, stay. Nothing is repainted or posted, so a caller that clears a
    // shown branch has to refresh the tree itself.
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
        // Done while the item is still linked, because finding the item above and repainting the
        // old row both need the intact tree.
        SetSelectedItem(IsHiddenRoot(above) ? nullptr : above, notify);
    }
    if (IsInSubtree(firstVisible, item)) {
        firstVisible = nullptr;
    }
    Item* parent = item->GetParent();
    auto taken = parent->TakeChild(item);
    // TakeChild hands over ownership, so this reset deletes the item with its subtree. It comes
    // before the refresh, which then walks only the items that remain.
    taken.reset();
    Refresh();
}
