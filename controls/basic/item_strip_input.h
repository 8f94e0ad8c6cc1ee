// TwHandleItemStripEvent: the pointer and arrow-key input of a row of items of which one is
// selected (the tab set's tabs, the selector's items).
#pragma once

#include "controls/basic/state_ref.h"
#include "controls/core/control.h"
#include "controls/core/control_rect.h"
#include "windows/virtual_keys.h"
#include "windows/window_system.h"

#include <cstdint>

// A left press inside the client rectangle selects the item under the pointer (notifying); a
// press and every pointer move mark the item under the pointer as hovered. Left and Right select
// the neighbouring item, and their releases are taken too. False for every other event, which the
// strip handles itself. `Strip` is the control with GetSelected, GetCount and SetSelectedRef;
// itemAt(x, y) is the item at a point in control coordinates (-1 for none); setHovered(index)
// marks the hovered item.
template <class Strip, class ItemAt, class SetHovered>
bool TwHandleItemStripEvent(Strip& strip, const TwSystemEvent& event, ItemAt itemAt,
                            SetHovered setHovered) {
    const std::int32_t x = event.x - strip.GetWindowOrigin().x;
    const std::int32_t y = event.y - strip.GetWindowOrigin().y;
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        if (TwRectContains(strip.GetClientRect(), x, y)) {
            const std::int32_t index = itemAt(x, y);
            if (index >= 0) {
                strip.SetSelectedRef(TwStateRef<std::int32_t>::Value(index), true);
            }
        }
        setHovered(itemAt(x, y));
        return true;
    case TwSystemEvent::MouseMove:
        setHovered(itemAt(x, y));
        return true;
    case TwSystemEvent::KeyDown:
        if (event.key == TwVirtualKey::Left) {
            if (strip.GetSelected() > 0) {
                strip.SetSelectedRef(TwStateRef<std::int32_t>::Value(strip.GetSelected() - 1),
                                     true);
            }
            return true;
        }
        if (event.key == TwVirtualKey::Right) {
            if (strip.GetSelected() < strip.GetCount() - 1) {
                strip.SetSelectedRef(TwStateRef<std::int32_t>::Value(strip.GetSelected() + 1),
                                     true);
            }
            return true;
        }
        return false;
    case TwSystemEvent::KeyUp:
        return event.key == TwVirtualKey::Left || event.key == TwVirtualKey::Right;
    default:
        return false;
    }
}
