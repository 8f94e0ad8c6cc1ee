// TwTreeControlT's XML loading and stored state: checks, open items, the selected and the first
// visible item by path. Included by tree_control_impl.h only.
#pragma once

#include "controls/core/control_state.h"
#include "streams/path.h"
#include "xml/xml_item.h"

#include <climits>

// ---------------------------------------------------------------------------------------------
// XML

template <TwTreeItem Item>
void TwTreeControlT<Item>::LoadFromXml(TwXMLItem& element) {
    TwTreeControlBase::LoadFromXml(element);
}

// ---------------------------------------------------------------------------------------------
// Stored state

template <TwTreeItem Item>
bool TwTreeControlT<Item>::WriteCheckState(Item* item, TwXMLItem& element) {
    // An unchecked item writes nothing, since LoadItemState reads a missing attribute as 0.
    if (item == nullptr || !itemChecks || (item->flags & TwTreeItemFlags::CheckMask) == 0) {
        return false;
    }
    element.SetAttributeInt("check", 1);
    return true;
}

// The result says whether the element holds any state, and the caller one level up uses it to
// decide whether to keep that element.
template <TwTreeItem Item>
bool TwTreeControlT<Item>::SaveItemState(Item* item, TwXMLItem& element) {
    bool written = WriteCheckState(item, element);
    if ((item->flags & TwTreeItemFlags::Open) != 0) {
        element.SetAttributeInt("open", 1);
        written = true;
    } else if (!itemChecks) {
        // Without checks, what lies inside a closed item is not stored, so the recursion ends
        // here. With checks it goes on, because a closed branch can still contain checked items.
        return written;
    }
    const TwString itemTag("item");
    for (std::int32_t index = 0; index < item->GetChildCount(); ++index) {
        Item* child = item->GetChild(index);
        const TwString text = child->GetText();
        // The text is the key by which LoadItemState finds the child again, so a child without one
        // is left out together with its subtree.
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
        // A stored child that no longer exists is passed over with everything below it, so state
        // saved for an older set of items can still be loaded.
        if (index >= 0) {
            LoadItemState(item->GetChild(index), *sub);
        }
    }
}

// Stores an item as the texts on the way down from the root, which is itself left out. For B below
// A below the root, depth is 2 and the steps are A, then B. The root gives an empty path, which
// FindItemByPath turns back into the root.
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

// Follows the path as far as it still matches: for A, B, C with C gone, the result is B. A missing
// or empty path gives the root, so null is returned only without a tree. The lookup can add an
// empty sub-element to the element passed in.
template <TwTreeItem Item>
Item* TwTreeControlT<Item>::FindItemByPath(TwXMLItem& element, const TwString& name) {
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
    element.ClearContent();
    bool written = TwControl::SaveState(element);
    // The call stands to the left of the ||, so it runs even when something was already written.
    // The other way round, the path would be skipped.
    written = SaveItemPath(selected, element, "selected") || written;
    written = SaveItemPath(firstVisible, element, "firstvisible") || written;
    if (root != nullptr) {
        if (!showRoot) {
            // SaveItemState stops at a closed item when checks are off. A hidden root must
            // therefore count as open, or no state below it would be stored.
            root->flags = static_cast<std::uint8_t>(root->flags | TwTreeItemFlags::Open);
        }
        SaveItemState(root, element);
    }
    return written;
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    if (root == nullptr) {
        return;
    }
    // Both pointers are dropped first, so a state without usable paths leaves them null.
    // UpdatePage and GetFirstVisibleItem then fall back to the first row.
    selected = nullptr;
    firstVisible = nullptr;
    // LoadItemState visits only the items named in the stored state, so old states have to be
    // cleared beforehand for the rest.
    ClearItemStates(root);
    LoadItemState(root, element);
    Item* chosen = FindItemByPath(element, "selected");
    // The hidden root is what an empty or unmatched path leads to, and it has no row to select.
    if (chosen != nullptr && !IsHiddenRoot(chosen)) {
        SetSelectedItem(chosen, true);
    }
    Item* top = FindItemByPath(element, "firstvisible");
    if (top != nullptr && !IsHiddenRoot(top)) {
        // The item may lie inside a closed branch at this point; UpdatePage replaces it with the
        // row that stands for it.
        firstVisible = top;
    }
}
