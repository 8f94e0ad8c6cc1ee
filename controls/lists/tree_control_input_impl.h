// TwTreeControlT's input: check boxes and expanders under a point, the cursor, mouse and keys.
// Included by tree_control_impl.h only.
#pragma once

#include "controls/containers/scroll_bar.h"
#include "windows/virtual_keys.h"

// ---------------------------------------------------------------------------------------------
// Input

template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetCheckBoxAt(std::int32_t x, std::int32_t y) {
    if (root == nullptr || !itemChecks) {
        return nullptr;
    }
    // The height of the point only picks the row, so the whole row height reacts to a click, not
    // just the height of the drawn box.
    Item* item = GetItemAtY(y);
    if (item == nullptr || (item->flags & TwTreeItemFlags::HasCheckBox) == 0) {
        return nullptr;
    }
    const std::int32_t left = GetContentLeft(GetColumn(item->GetLevel()));
    return x >= left && x <= left + GetCheckBoxSize() ? item : nullptr;
}

// The sensitive area is a whole Indent-wide column over the full row height, larger than the box
// DrawItem draws. Items without children have no expander and give null.
template <TwTreeItem Item>
Item* TwTreeControlT<Item>::GetExpanderAt(std::int32_t x, std::int32_t y) {
    if (root == nullptr) {
        return nullptr;
    }
    Item* item = GetItemAtY(y);
    if (item == nullptr || !HasChildItems(item)) {
        return nullptr;
    }
    // Column 1 starts right after LeftMargin, and each further column starts one Indent further
    // right.
    const std::int32_t columnLeft =
        GetClientRect().left + LeftMargin + Indent * (GetColumn(item->GetLevel()) - 1);
    return x >= columnLeft && x <= columnLeft + Indent ? item : nullptr;
}

// The result tells OnEvent whether the click was used up. Without a hit nothing changes, and the
// next kind of click can be tried.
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

// The same two tests that decide a click also decide the pointer, so LinkPointer appears exactly
// where ClickCheckBoxAt or ClickExpanderAt would act. Elsewhere the base class answers.
template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::HitTest(std::int32_t x, std::int32_t y,
                                           TwCursor*& cursorOverride) {
    if (GetCheckBoxAt(x, y) != nullptr || GetExpanderAt(x, y) != nullptr) {
        cursorOverride = nullptr;
        return LinkPointer;
    }
    return TwControl::HitTest(x, y, cursorOverride);
}

template <TwTreeItem Item>
std::int32_t TwTreeControlT<Item>::OnEvent(const TwSystemEvent& event) {
    // Without a tree there is nothing to select or toggle, so the base class gets every event.
    if (root == nullptr) {
        return TwControl::OnEvent(event);
    }
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
    case TwSystemEvent::LeftDoubleClick: {
        // Events carry window coordinates, while the hit helpers measure against GetClientRect.
        // With event.x 310 and an origin of 300, x is 10.
        const std::int32_t x = event.x - GetWindowOrigin().x;
        const std::int32_t y = event.y - GetWindowOrigin().y;
        if (!TwRectContains(GetClientRect(), x, y)) {
            return TwControl::OnEvent(event);
        }
        // These come before the selection, so a click on a check box or expander does not reach
        // SetSelectedItem below. At most one of the two acts, because the second is tried only
        // when the first missed. A double click takes this path too and toggles again.
        if (ClickCheckBoxAt(x, y) || ClickExpanderAt(x, y)) {
            return 1;
        }
        // A click below the last row finds no item: the selection stays, but the event still
        // counts as handled.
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
        // A shown scroll bar takes the wheel unless WheelMovesSelection says otherwise. In all
        // other cases the wheel moves the selection.
        if (bar != nullptr && bar->IsShown() && !WheelMovesSelection()) {
            bar->OnEvent(event);
            return 1;
        }
        // The division drops fractions: half a step gives 0 and moves nothing, and the rest is not
        // kept for the next event. Only the sign is used afterwards, so one event moves the
        // selection by one item, however large its delta.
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
            // Home and End are handled before the check for a selection, because they work without
            // one.
            Item* item = event.key == TwVirtualKey::Home ? GetFirstItem() : GetLastItem();
            SetSelectedItem(item, true);
            SetFirstVisibleItem(item);
            return 1;
        }
        // The first switch only sorts the keys: these need a selected item and go on to the second
        // switch, while unknown keys go to the base class.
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
        // The key is still reported as handled, so the base class does not act on it merely
        // because nothing is selected.
        if (selected == nullptr) {
            return 1;
        }
        switch (event.key) {
        case TwVirtualKey::Return:
            ToggleExpanded(selected);
            break;
        case TwVirtualKey::Space:
            // Space changes the check only if checks are on and this item has a box; otherwise it
            // opens or closes the item as Return does.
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
        // Only Up and Down can get here, since the first switch let no other key through. At
        // either end of the tree the neighbour is null and the selection stays.
        default:
            if (Item* item = event.key == TwVirtualKey::Up ? GetPreviousItem(selected)
                                                           : GetNextItem(selected)) {
                SetSelectedItem(item, true);
                EnsureVisible(item);
            }
            break;
        }
        return 1;
    // The release of every key handled on KeyDown is consumed too, so the base class never sees a
    // release without its press. A key added above belongs in this list as well.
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
