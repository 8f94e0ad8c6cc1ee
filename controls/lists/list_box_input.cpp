// TwListBoxBase: mouse and keyboard input: presses, item clicks, moving items and navigation keys.
#include "controls/lists/list_box.h"

#include "controls/containers/scroll_bar.h"
#include "controls/lists/wheel_rule.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"

#include <algorithm>

namespace {

bool IsRelease(const TwSystemEvent& event) {
    return event.type == TwSystemEvent::LeftButtonUp;
}

// Covers the consecutive virtual-key codes PageUp, PageDown, End, Home, Left, Up, Right and Down,
// so one range test is enough.
bool IsNavigationKey(std::int32_t key) {
    return key >= TwVirtualKey::PageUp && key <= TwVirtualKey::Down;
}

} // namespace

// Serves real presses and, with realPress false, mouse moves in a SelectOnMove list. It expects
// items: OnEvent turns away the empty list first, for which IndexAt would give -1.
void TwListBoxBase::HandlePress(const TwSystemEvent& event, bool realPress) {
    itemsMoved = false;
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    if (!TwRectContains(GetClientRect(), x, y)) {
        return;
    }
    buttonDown = true;
    const std::int32_t index = IndexAt(x, y);
    const std::uint8_t features = ItemFeatures(index);
    // Toggling needs a real press, otherwise moving the pointer over a box would flip it. The
    // return skips OnItemClick for a press on the box.
    if (realPress && HasOption(ItemChecks) &&
        (features & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0 &&
        TwRectContains(GetCheckBoxRect(index), x, y)) {
        ToggleItemCheck(index, true);
        return;
    }
    if (HasOption(SkipDisabledItems) && (features & TwListBoxItemBaseWithFeatures::Enabled) == 0) {
        return;
    }
    OnItemClick(event, index);
}

// Moves the current item to index or, with MultiSelect, shifts the selected items by the distance
// between currentIndex and index, as far as the ends of the list allow.
void TwListBoxBase::MoveItemsTo(std::int32_t index) {
    const std::int32_t count = GetItemCount();
    const std::int32_t step = index - currentIndex;
    if (!HasOption(MultiSelect)) {
        MoveItemInList(currentIndex, index);
        return;
    }
    constexpr std::uint8_t selected = TwListBoxItemBaseWithFeatures::Selected;
    if (step < 0) {
        // Going up, the scan runs from the front and lowest is the first place still free, so
        // items held at the top keep their order. With items 1 and 2 selected and step -2, item 1
        // goes to 0 and item 2 to 1.
        std::int32_t lowest = 0;
        for (std::int32_t from = 0; from < count; ++from) {
            if ((ItemFeatures(from) & selected) != 0) {
                const std::int32_t to = std::clamp(std::max(from + step, lowest), 0, count - 1);
                MoveItemInList(from, to);
                lowest = std::max(from + step, lowest) + 1;
            }
        }
    } else if (step > 0) {
        // The mirror case scans from the back, so it does not meet items it has already placed.
        // With 5 items, 2 and 3 selected and step 2, item 3 goes to 4 and item 2 to 3.
        std::int32_t highest = count - 1;
        for (std::int32_t from = count - 1; from >= 0; --from) {
            if ((ItemFeatures(from) & selected) != 0) {
                const std::int32_t to = std::clamp(std::min(from + step, highest), 0, count - 1);
                MoveItemInList(from, to);
                highest = std::min(from + step, highest) - 1;
            }
        }
    }
}

// Lets OnEvent swallow the release of a key whose press the list takes. Return counts when it
// would toggle a selection, toggle a check or reach an ActivateEvent handler.
bool TwListBoxBase::IsKeyHandledOnRelease(std::int32_t key) {
    if (key == TwVirtualKey::Return) {
        return HasOption(MultiSelect) ||
               (HasOption(ItemChecks) && IsValidIndex(currentIndex) &&
                (ItemFeatures(currentIndex) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0) ||
               ActivateEvent.GetHandlerCount() > 0;
    }
    return IsNavigationKey(key);
}

bool TwListBoxBase::HandleKeyDown(const TwSystemEvent& event) {
    const std::int32_t count = GetItemCount();
    const std::int32_t columns = std::max(columnCount, 1);
    // Fixed-height items run across the columns, so the row below is columnCount items on;
    // variable-height items run down each column, so it is the next index.
    const std::int32_t step = IsFixedHeight() ? columns : 1;
    const TwRect& client = GetClientRect();
    switch (event.key) {
    case TwVirtualKey::Return:
        if (HasOption(MultiSelect)) {
            SetItemSelected(
                currentIndex,
                (ItemFeatures(currentIndex) & TwListBoxItemBaseWithFeatures::Selected) == 0, true);
            return true;
        }
        if (HasOption(ItemChecks) &&
            (ItemFeatures(currentIndex) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0) {
            ToggleItemCheck(currentIndex, true);
            return true;
        }
        // Without a handler the key is reported as not taken, and OnEvent passes it on to
        // TwControl.
        PostListEvent(ActivateEvent);
        return ActivateEvent.GetHandlerCount() > 0;
    case TwVirtualKey::PageUp:
        // OnItemClick drops a target outside the list: from item 3 with 10 visible the target is
        // -7, so nothing moves, yet the key counts as handled.
        OnItemClick(event, currentIndex - visibleCount);
        return true;
    case TwVirtualKey::PageDown:
        OnItemClick(event, currentIndex + visibleCount);
        return true;
    case TwVirtualKey::End:
        OnItemClick(event, count - 1);
        return true;
    case TwVirtualKey::Home:
        OnItemClick(event, 0);
        return true;
    case TwVirtualKey::Left:
        if (columnCount >= 2) {
            if (IsFixedHeight()) {
                OnItemClick(event, currentIndex - 1);
            } else {
                const TwRect row = GetItemRect(currentIndex);
                // Columns can hold differing numbers of rows here, so the neighbour is found by
                // position: with columns of 100, a row from 100 to 199 is probed at x = 49. The
                // first column has no neighbour and takes the first visible item.
                if (row.left >= client.left + columnWidth) {
                    OnItemClick(event, IndexAt((row.left + row.right) / 2 - columnWidth, row.top));
                } else {
                    OnItemClick(event, firstVisible);
                }
            }
        }
        return true;
    case TwVirtualKey::Up:
        OnItemClick(event, currentIndex - step);
        return true;
    case TwVirtualKey::Right:
        if (columnCount >= 2) {
            if (IsFixedHeight()) {
                OnItemClick(event, currentIndex + 1);
            } else {
                const TwRect row = GetItemRect(currentIndex);
                // The same probe to the right; a row in the last column goes to the last visible
                // place instead.
                if (row.right > client.right - columnWidth) {
                    OnItemClick(event, firstVisible + visibleCount - 1);
                } else {
                    OnItemClick(event, IndexAt(columnWidth + (row.left + row.right) / 2, row.top));
                }
            }
        }
        return true;
    case TwVirtualKey::Down:
        OnItemClick(event, currentIndex + step);
        return true;
    case 'A':
        if ((event.modifiers & TwSystemEvent::Control) != 0 && HasOption(MultiSelect)) {
            SelectAll(true, true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

std::int32_t TwListBoxBase::OnEvent(const TwSystemEvent& event) {
    // Past this point there is at least one item, which the unchecked ItemFeatures(currentIndex)
    // calls in HandleKeyDown depend on.
    if (GetItemCount() == 0) {
        return TwControl::OnEvent(event);
    }
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    const bool inside = TwRectContains(GetClientRect(), x, y);
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        HandlePress(event, true);
        return 1;
    case TwSystemEvent::LeftButtonUp:
        // Cleared before the inside test, so a release outside the client ends the drag too.
        buttonDown = false;
        if (itemsMoved) {
            PostListEvent(MoveEndEvent);
            itemsMoved = false;
        }
        if (!inside) {
            return TwControl::OnEvent(event);
        }
        // OnItemClick as defined below returns at once on a release, so this call selects nothing
        // by itself.
        if (const std::int32_t index = IndexAt(x, y); index == currentIndex) {
            OnItemClick(event, index);
        }
        return 1;
    case TwSystemEvent::MouseMove:
        if (HasOption(SelectOnMove)) {
            HandlePress(event, false);
        } else if (buttonDown && HasOption(ItemsMovable)) {
            const std::int32_t index = IndexAt(x, y);
            if (IsValidIndex(index) && index != currentIndex) {
                // MoveItemsTo takes its distance from the old currentIndex, so it must run before
                // the assignment.
                MoveItemsTo(index);
                currentIndex = index;
                anchorIndex = index;
                EnsureVisible(index);
                Invalidate();
                PostListEvent(MoveEvent);
                // Makes the release post one MoveEndEvent, however many MoveEvents the drag has
                // posted.
                itemsMoved = true;
            }
        }
        return 1;
    case TwSystemEvent::Wheel:
        if (HasOption(SelectOnMove)) {
            return 1;
        }
        if (scrollBar->IsShown() && !TwWheelMovesSelection()) {
            scrollBar->DispatchEvent(event);
            return 1;
        }
        {
            // A positive delta moves towards the start. In a fixed layout of 4 columns one wheel
            // step is 4 items, which is one row.
            std::int32_t steps = event.wheelDelta / TwSystemEvent::WheelStep;
            if (IsFixedHeight()) {
                steps *= std::max(columnCount, 1);
            }
            OnItemClick(event, currentIndex - steps);
        }
        return 1;
    case TwSystemEvent::KeyDown:
        if (HandleKeyDown(event)) {
            return 1;
        }
        if (IsKeyHandledOnRelease(event.key)) {
            return 1;
        }
        return TwControl::OnEvent(event);
    case TwSystemEvent::KeyUp:
        if (IsKeyHandledOnRelease(event.key)) {
            return 1;
        }
        return TwControl::OnEvent(event);
    default:
        return TwControl::OnEvent(event);
    }
}

void TwListBoxBase::OnItemClick(const TwSystemEvent& event, std::int32_t index) {
    if (IsRelease(event) || !IsValidIndex(index)) {
        return;
    }
    if (!HasOption(MultiSelect)) {
        SetCurrentItem(index, true);
        return;
    }
    const bool control = (event.modifiers & TwSystemEvent::Control) != 0;
    const bool shift = (event.modifiers & TwSystemEvent::Shift) != 0;
    // A plain or Shift click on another item starts a new selection; Control keeps the old one, so
    // Control with Shift adds a range to it.
    if (index != currentIndex && !control) {
        SelectAll(false, false);
    }
    if (shift) {
        // The range may run either way: anchor 5 and index 2 give 2 to 5. This branch leaves
        // anchorIndex alone and assigns currentIndex directly, so a further Shift click spans from
        // the same anchor.
        const std::int32_t first = std::min(index, anchorIndex);
        const std::int32_t last = std::max(index, anchorIndex);
        for (std::int32_t selected = first; selected <= last; ++selected) {
            std::uint8_t& features = ItemFeatures(selected);
            if ((features & TwListBoxItemBaseWithFeatures::Selected) == 0) {
                features |= TwListBoxItemBaseWithFeatures::Selected;
                RefreshItem(selected);
            }
        }
        RefreshItem(index);
        RefreshItem(currentIndex);
        currentIndex = index;
    } else if (control) {
        SetItemSelected(index, (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::Selected) == 0,
                        false);
        RefreshItem(index);
        SetCurrentItem(index, false);
    } else {
        if (index != currentIndex) {
            ItemFeatures(index) |= TwListBoxItemBaseWithFeatures::Selected;
            RefreshItem(index);
        }
        RefreshItem(index);
        SetCurrentItem(index, false);
    }
    // Posted for MultiSelect lists; the single-selection path has already returned after
    // SetCurrentItem.
    PostListEvent(SelectEvent);
}
