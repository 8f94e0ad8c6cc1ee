// What popup windows (menus, drop-down lists) share: the input grab held while one is open and
// the placement of a window inside the work area of the monitor at a point.
#pragma once

#include "windows/geometry.h"
#include "windows/window_system.h"

#include <cstdint>

// Holds the pointer and keyboard grab of a popup's native window from construction to
// destruction, so that every way out of an open popup (a choice, a cancel, a click outside, a
// lost focus, an exception, the owner destroyed) gives it back. A grab the window system
// refused is not given back.
class TwPopupInputGrab {
public:
    explicit TwPopupInputGrab(TwNativeWindow* native)
        : window(native), held(native != nullptr && native->GrabInput(true)) {}
    ~TwPopupInputGrab() {
        if (held) {
            window->GrabInput(false);
        }
    }
    TwPopupInputGrab(const TwPopupInputGrab&) = delete;
    TwPopupInputGrab& operator=(const TwPopupInputGrab&) = delete;

    bool IsHeld() const noexcept { return held; }

private:
    TwNativeWindow* window;
    bool held;
};

// The top-left corner of a window of the size at the point, shifted left and up into the work
// area (inclusive edges) where it overflows, then clamped to the area's left and top edges: a
// popup is never flipped to the other side of the point.
constexpr TwPoint TwPlaceInWorkArea(TwPoint point, TwSize size, const TwRect& area) noexcept {
    TwPoint place = point;
    if (place.x + size.width - 1 > area.right) {
        place.x = area.right - size.width + 1;
    }
    if (place.x < area.left) {
        place.x = area.left;
    }
    if (place.y + size.height - 1 > area.bottom) {
        place.y = area.bottom - size.height + 1;
    }
    if (place.y < area.top) {
        place.y = area.top;
    }
    return place;
}
