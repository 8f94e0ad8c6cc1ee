// TwPopupInputGrab: the input grab that popup windows (menus, drop-down lists) hold while they
// are open.
#pragma once

#include "windows/window_system.h"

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
