// The member bodies of TwTreeControlT: destruction and the display order of items, with the
// headers that hold the other topics. Included by tree_control.h only.
#pragma once

#include "controls/lists/tree_control_changes_impl.h"
#include "controls/lists/tree_control_drawing_impl.h"
#include "controls/lists/tree_control_input_impl.h"
#include "controls/lists/tree_control_page_impl.h"
#include "controls/lists/tree_control_state_impl.h"

#include <memory>

template <TwTreeItem Item>
TwTreeControlT<Item>::~TwTreeControlT() {
    DeleteRoot();
}

// The three pointers are cleared before the delete, so none of them refers to a dying item while
// destructors run. With ownsItems off the tree is only forgotten, and its owner must delete it.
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
    // A hidden root is never a row itself; the display order then starts with its first child.
    return showRoot ? root : root->GetChild(0);
}

// Not const, because a null firstVisible means "from the top" and is filled in here on first use.
// DeleteRoot and LoadState rely on this when they reset the pointer.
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

// Steps through the shown rows in depth-first order, parents before children. For an open A with
// children B and C, where C is closed over D, followed by a sibling E, the order is A, B, C, E.
template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetNextItem(Item* item) const noexcept {
    if (item == nullptr) {
        return nullptr;
    }
    if ((item->flags & TwTreeItemFlags::Open) != 0 && item->GetChildCount() > 0) {
        return item->GetChild(0);
    }
    // The climb starts with the item itself, so its own next sibling is tried first, then that of
    // each ancestor. Null means the last row was reached.
    for (Item* current = item; current != nullptr; current = current->GetParent()) {
        if (current->GetNext() != nullptr) {
            return current->GetNext();
        }
    }
    return nullptr;
}

// The reverse of GetNextItem: from E in a list A, E it goes to A's deepest last shown descendant,
// or to A itself when A is closed or has no children.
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
    // A first child is preceded by its parent, unless that parent is the hidden root, which has no
    // row.
    Item* parent = item->GetParent();
    return IsHiddenRoot(parent) ? nullptr : parent;
}

// Differs from GetPreviousItem for a first child: the parent is returned without the hidden-root
// test, so a caller can be handed the hidden root.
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

// Walks forward from the first visible item, so the rows scrolled off above are not visited. The
// cost grows with the number of rows below.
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

// Index 0 is the item of GetFirstItem, and only shown rows are counted. An index past the end
// gives null, because the walk stops when the items run out.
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

// The inverse of GetItemByIndex. An item inside a closed branch is never met by the walk and gives
// -1, as a null item does.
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

// Counts from the first visible item, whereas GetItemIndex counts from the top of the tree: with
// the view starting at index 5, the item at index 7 is in row 2. Items above the view or below the
// page give -1.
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

// Returns the row as well as its rectangle in the client area. On -1 the rectangle is left
// untouched, so callers must test the result before using it.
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
    // With a height of 20, an offset of 45 is row 2, so two steps are taken. A point below the
    // last row runs out of items and gives null. The client's bottom edge is not tested here;
    // OnEvent does that for clicks.
    for (std::int32_t row = offset / GetRowHeight(); row > 0 && item != nullptr; --row) {
        item = GetNextItem(item);
    }
    return item;
}

// Looks at direct children only and returns the first match, so among siblings with equal texts
// the later ones cannot be reached by stored state.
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

// An item counts as part of its own subtree. The test climbs the parent links, so its cost is the
// depth of the item, not the size of the tree.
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

// Gives the row that stands for an item which may be hidden in closed branches. An item from
// outside the tree, or the hidden root, is replaced by the first row.
template <TwTreeItem Item>
Item* TwTreeControlT<Item>::NearestShownItem(Item* item) const noexcept {
    if (!IsInTree(item) || IsHiddenRoot(item)) {
        return GetFirstItem();
    }
    Item* shown = item;
    for (Item* ancestor = item->GetParent(); ancestor != nullptr && !IsHiddenRoot(ancestor);
         ancestor = ancestor->GetParent()) {
        if ((ancestor->flags & TwTreeItemFlags::Open) == 0) {
            // The climb goes on after a hit, so the topmost closed ancestor wins. For D inside
            // closed C, inside open B, inside closed A, shown becomes C and then A, and A is the
            // row on screen.
            shown = ancestor;
        }
    }
    return shown;
}
