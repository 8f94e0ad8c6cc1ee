// Control input: routing of system events through the tree (preview, handlers, shortcuts,
// unhandled-event receivers), hit tests, dropped files and modal blocking.
#include "controls/core/control.h"

#include "controls/core/top_window.h"

#include "windows/virtual_keys.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <algorithm>

namespace {

// Phase flags of the keyboard shortcuts: offered before the handlers, run after them.
constexpr std::uint8_t ShortcutsBefore = 1;
constexpr std::uint8_t ShortcutsAfter = 0;

// This test and the two below rest on the order of the event codes: a code inserted between the
// two bounds joins the group without a change here.
bool IsMouseEvent(int type) noexcept {
    return type >= TwSystemEvent::LeftButtonDown && type <= TwSystemEvent::MouseLeave;
}

bool IsPress(int type) noexcept {
    return type >= TwSystemEvent::LeftButtonDown && type <= TwSystemEvent::MiddleButtonDown;
}

bool IsDoubleClick(int type) noexcept {
    return type >= TwSystemEvent::LeftDoubleClick && type <= TwSystemEvent::MiddleDoubleClick;
}

// These are the keys that OnEvent uses for moving the focus on KeyDown; the two lists must agree
// so that the release of such a key counts as handled too.
bool IsNavigationKey(int key) noexcept {
    return key == TwVirtualKey::Tab || key == TwVirtualKey::Left || key == TwVirtualKey::Up ||
           key == TwVirtualKey::Right || key == TwVirtualKey::Down;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Routing

std::int32_t TwControl::DispatchEvent(const TwSystemEvent& event) {
    TwAssertGuiThread(*this);
    TwStyle* current = GetStyle();
    // BeforeEvent sets focus, capture and button flags, OnEvent handles the event, and AfterEvent
    // drops the capture and posts clicks. AfterEvent hands back the result of OnEvent unchanged.
    const auto ownChain = [&]() {
        BeforeEvent(event);
        return AfterEvent(event, OnEvent(event));
    };
    std::int32_t result = 0;
    if (IsMouseEvent(event.type)) {
        TwControl* atPoint = FindChildAt(event.x, event.y);
        const bool eligible = atPoint != nullptr && atPoint->IsEnabledInTree() &&
                              atPoint->GetFlags().TakesMouseInput() && atPoint->IsShown();
        // Hover is updated before the style and the preview see the event, so an event that they
        // consume still moves the hover.
        if (event.type <= TwSystemEvent::Wheel) {
            UpdateHover(event.x, event.y, atPoint);
        }
        if (current != nullptr) {
            if (const std::int32_t styled = current->PreviewEvent(*this, event)) {
                return styled;
            }
        }
        // A non-zero preview skips the routing but does not return. The steps at the end still run
        // with result 0, so a top window's unhandled-event receivers are offered the event.
        if (PreviewEvent(atPoint, event) == 0) {
            if (captureChild != nullptr) {
                result = RouteEventTo(captureChild, event);
            } else {
                bool forwarded = false;
                // The holder of the capture keeps the event even when the pointer is over one of
                // its children.
                if (eligible && !HoldsCapture()) {
                    forwarded = true;
                    result = RouteEventTo(atPoint, event);
                    // A child's 0 lets the event bubble, and this control then runs its own chain
                    // as well. For a press that can move focus and capture up here, so a control
                    // that means to keep a press must return non-zero.
                    if (result != 0) {
                        return result;
                    }
                }
                // A release whose press this control did not record stays out of its chain, since
                // AfterEvent would otherwise release the mouse and post a click for it.
                const bool unpairedRelease =
                    (event.type == TwSystemEvent::LeftButtonUp && !GetFlags().IsLeftDown()) ||
                    (event.type == TwSystemEvent::RightButtonUp && !GetFlags().IsRightDown()) ||
                    (event.type == TwSystemEvent::MiddleButtonUp && !GetFlags().IsMiddleDown());
                if (!unpairedRelease) {
                    result = ownChain();
                }
                if (!forwarded) {
                    UpdateCursor(event.x - windowOrigin.x, event.y - windowOrigin.y);
                }
            }
            if (result != 0) {
                return result;
            }
        }
    } else if (event.type == TwSystemEvent::KeyDown || event.type == TwSystemEvent::KeyUp ||
               event.type == TwSystemEvent::Character) {
        if (current != nullptr) {
            if (const std::int32_t styled = current->PreviewEvent(*this, event)) {
                return styled;
            }
        }
        // The preview runs at each level on the way down, so for a window with a focused edit
        // field the window's early shortcuts come before those of the field.
        if (const std::int32_t previewed = PreviewEvent(focusChild, event)) {
            return previewed;
        }
        // Key handlers do not bubble: when the event goes to focusChild, this control's own
        // OnEvent is not called, even for a result of 0. On the way back up each level adds only
        // its late shortcuts and, at a top window, the receivers.
        if (root->GetWindowState().GetFocusedControl() != nullptr && focusChild != nullptr) {
            result = RouteEventTo(focusChild, event);
        } else {
            result = ownChain();
        }
        if (result != 0) {
            return result;
        }
    } else {
        if (current != nullptr) {
            if (const std::int32_t styled = current->PreviewEvent(*this, event)) {
                return styled;
            }
        }
        if ((result = ownChain()) != 0) {
            return result;
        }
    }

    TwWindows* windows = GetWindows();
    const TwShortcutKeyEvent key{event.key, event.modifiers, event.x, event.y};
    const auto offered = static_cast<std::uint8_t>(event.modifiers & ~TwShortcutIgnoredModifiers);
    // A key press runs the shortcut, while a release only asks whether one exists for the key, so
    // that it can be reported as handled without running anything twice.
    if (event.type == TwSystemEvent::KeyDown) {
        result = shortcuts.PostShortcut(windows, this, key, ShortcutsAfter) ? 1 : 0;
    } else if (event.type == TwSystemEvent::KeyUp) {
        result = shortcuts.HasShortcutOfKind0(event.key, offered) ? 1 : 0;
    }
    if (result == 0 && IsTopWindow()) {
        // The loop works on a copy of the list, so a receiver that registers another one does not
        // disturb the iteration. The first non-zero result ends it.
        const std::vector<TwControl*> handlers = GetWindowState().GetUnhandledEventReceivers();
        for (TwControl* handler : handlers) {
            if ((result = handler->OnUnhandledEvent(event)) != 0) {
                break;
            }
        }
    }
    if (IsTopWindow() && GetFlags().IsHelpKey() && event.type == TwSystemEvent::KeyDown &&
        event.key == TwVirtualKey::F1) {
        // The pointer's position now: a key event's own point may be older than the last
        // click or move (a host that forwards keys, an input method that replays them).
        const TwPoint at =
            GetNativeWindow() != nullptr ? GetCursorPos() : TwPoint{event.x, event.y};
        TwControl* target = FindDeepestChildAt(at.x, at.y);
        target->ShowHelp(0, target);
    }
    // With this flag on the root, an otherwise unhandled press is reported as handled and stops
    // bubbling. The test comes after the receivers, so a press that lands on the top window itself
    // can still start a move or a resize.
    if (IsPress(event.type) && root->GetFlags().IsClicksConsumed() &&
        !GetFlags().IgnoresParentEnabling()) {
        return 1;
    }
    return result;
}

void TwControl::BeforeEvent(const TwSystemEvent& event) {
    TwAssertGuiThread(*this);
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        SetFocus();
        // A link posts its press event on button down, without waiting for the release, and only
        // for a point inside the client rectangle.
        if (GetFlags().IsLink() &&
            TwRectContains(clientRect, event.x - windowOrigin.x, event.y - windowOrigin.y)) {
            leftPressEvent.Post(GetWindows(),
                                {nullptr, reinterpret_cast<std::intptr_t>(this), event.x, event.y});
        }
        if (!GetFlags().IsNoCaptureOnPress()) {
            CaptureMouse();
        }
        // Set even when the press takes no capture: DispatchEvent needs the flag to accept the
        // release that follows.
        GetFlags().SetLeftDown(true);
        break;
    case TwSystemEvent::RightButtonDown:
        SetFocus();
        CaptureMouse();
        GetFlags().SetRightDown(true);
        break;
    case TwSystemEvent::MiddleButtonDown:
        SetFocus();
        CaptureMouse();
        GetFlags().SetMiddleDown(true);
        break;
    // A double click arrives in place of the second press. Without the capture and the flag set
    // here, the release after it would count as unpaired and be dropped.
    case TwSystemEvent::LeftDoubleClick:
        CaptureMouse();
        GetFlags().SetLeftDown(true);
        break;
    case TwSystemEvent::RightDoubleClick:
        CaptureMouse();
        GetFlags().SetRightDown(true);
        break;
    case TwSystemEvent::MiddleDoubleClick:
        CaptureMouse();
        GetFlags().SetMiddleDown(true);
        break;
    case TwSystemEvent::FocusGained:
    case TwSystemEvent::FocusLost:
        if (!GetFlags().HitTestsToParent()) {
            Invalidate();
        }
        break;
    case TwSystemEvent::FocusChange:
        // This event concerns the whole window. The active flag must be set before RefreshCursor,
        // because UpdateCursor runs the hit test only in an active window.
        if (event.gained) {
            root->WindowPart().SetActive(true);
            RefreshCursor();
        } else {
            root->WindowPart().SetActive(false);
        }
        break;
    default:
        break;
    }
    if ((IsPress(event.type) || IsDoubleClick(event.type)) && !GetFlags().HitTestsToParent() &&
        GetFlags().IsHighlightOnHover()) {
        Invalidate();
    }
}

std::int32_t TwControl::AfterEvent(const TwSystemEvent& event, std::int32_t result) {
    // A click needs the release inside the client rectangle. With windowOrigin.x at 50 and a
    // client area 80 wide, a release at window x 140 is local x 90: flag and capture are cleared,
    // but no click is posted.
    const bool inClient =
        TwRectContains(clientRect, event.x - windowOrigin.x, event.y - windowOrigin.y);
    const TwOnClickParams params{nullptr, reinterpret_cast<std::intptr_t>(this), event.x, event.y};
    const auto repaintRule = [&]() {
        if (!GetFlags().HitTestsToParent() && GetFlags().IsHighlightOnHover()) {
            Invalidate();
        }
    };
    const auto release = [&](TwOnClick& click) {
        ReleaseMouse();
        repaintRule();
        if (inClient) {
            click.Post(GetWindows(), params);
        }
    };
    switch (event.type) {
    case TwSystemEvent::LeftButtonUp:
        GetFlags().SetLeftDown(false);
        release(leftClickEvent);
        break;
    case TwSystemEvent::RightButtonUp:
        GetFlags().SetRightDown(false);
        release(rightClickEvent);
        break;
    case TwSystemEvent::MiddleButtonUp:
        GetFlags().SetMiddleDown(false);
        release(middleClickEvent);
        break;
    // The double click is posted on the press. The release that follows posts a click too, so the
    // full sequence is click, double click, click.
    case TwSystemEvent::LeftDoubleClick:
        if (inClient) {
            leftDoubleClickEvent.Post(GetWindows(), params);
        }
        break;
    case TwSystemEvent::RightDoubleClick:
        if (inClient) {
            rightDoubleClickEvent.Post(GetWindows(), params);
        }
        break;
    case TwSystemEvent::MiddleDoubleClick:
        if (inClient) {
            middleDoubleClickEvent.Post(GetWindows(), params);
        }
        break;
    // Once the flags are cleared, a later release over this control counts as unpaired and posts
    // no click.
    case TwSystemEvent::MouseLeave:
        GetFlags().SetLeftDown(false);
        GetFlags().SetMiddleDown(false);
        GetFlags().SetRightDown(false);
        repaintRule();
        break;
    default:
        break;
    }
    return result;
}

std::int32_t TwControl::RouteEventTo(TwControl* target, const TwSystemEvent& event) {
    if (target == nullptr) {
        return 0;
    }
    // The caller's event stays unchanged. With both window origins at 0, this window at x 300 and
    // a pop-up at 350, an event at x 60 arrives in the pop-up as 60 + 300 - 350 = 10.
    TwSystemEvent routed = event;
    if (IsMouseEvent(event.type)) {
        // From this window's coordinates into the target's window (the same window, unless the
        // target lies in another top window such as a pop-up).
        routed.x += root->windowOrigin.x + root->position.x - target->root->windowOrigin.x -
                    target->root->position.x;
        routed.y += root->windowOrigin.y + root->position.y - target->root->windowOrigin.y -
                    target->root->position.y;
    }
    return target->DispatchEvent(routed);
}

std::int32_t TwControl::PreviewEvent(TwControl*, const TwSystemEvent& event) {
    TwWindows* windows = GetWindows();
    switch (event.type) {
    case TwSystemEvent::LeftButtonUp:
    case TwSystemEvent::MouseMove:
        // A running window drag is served here, ahead of the routing, so its moves and its final
        // release do not reach the child controls.
        if (IsTopWindow()) {
            const bool active = event.type == TwSystemEvent::LeftButtonUp
                                    ? EndWindowDrag(event.x, event.y)
                                    : ContinueWindowDrag(event.x, event.y);
            if (active) {
                // The qualified call runs this class's OnEvent and passes over any override in a
                // derived class.
                TwControl::OnEvent(event);
                return 1;
            }
        }
        return 0;
    case TwSystemEvent::KeyDown: {
        RefreshCursor();
        const TwShortcutKeyEvent key{event.key, event.modifiers, event.x, event.y};
        return shortcuts.PostShortcut(windows, this, key, ShortcutsBefore) ? 1 : 0;
    }
    case TwSystemEvent::KeyUp:
        RefreshCursor();
        return shortcuts.HasShortcut(event.key, static_cast<std::uint8_t>(
                                                    event.modifiers & ~TwShortcutIgnoredModifiers))
                   ? 1
                   : 0;
    default:
        return 0;
    }
}

// The default key handling: Tab and the arrow keys move the focus. A control that needs these keys
// for itself must take them in its own override.
std::int32_t TwControl::OnEvent(const TwSystemEvent& event) {
    const bool shift = (event.modifiers & TwSystemEvent::Shift) != 0;
    if (event.type == TwSystemEvent::KeyDown) {
        if (event.key == TwVirtualKey::Tab) {
            shift ? FocusPrevious() : FocusNext();
            return 1;
        }
        if (event.key == TwVirtualKey::Left || event.key == TwVirtualKey::Up) {
            FocusPrevious();
            return 1;
        }
        if (event.key == TwVirtualKey::Right || event.key == TwVirtualKey::Down) {
            FocusNext();
            return 1;
        }
        if (event.key == TwVirtualKey::Escape && root->GetFlags().IsCloseOnEscape()) {
            // Escape counts as handled even when QueryClose refuses and the window stays open.
            if (root->QueryClose()) {
                root->CloseWithOwnedWindows();
            }
            return 1;
        }
        return 0;
    }
    if (event.type == TwSystemEvent::KeyUp) {
        return IsNavigationKey(event.key) ||
                       (event.key == TwVirtualKey::Escape && root->GetFlags().IsCloseOnEscape())
                   ? 1
                   : 0;
    }
    if (event.type == TwSystemEvent::FocusChange && !event.gained && IsTopWindow() &&
        GetWindowState().IsOpenModal() && GetFlags().IsCloseOnDeactivation()) {
        // Opening a modal window from this one also deactivates it. The search for a shown, owned
        // modal window keeps this one from closing in that case.
        const bool ownedOpen = std::any_of(
            GetWindowState().GetOwnedWindows().begin(), GetWindowState().GetOwnedWindows().end(),
            [](TwControl* owned) {
                return owned->GetWindowState().IsOpenModal() && owned->GetFlags().IsShown();
            });
        if (!ownedOpen) {
            EndModal(2);
        }
    }
    return 0;
}

std::int32_t TwControl::OnUnhandledEvent(const TwSystemEvent& event) {
    if (!IsTopWindow() || event.type != TwSystemEvent::LeftButtonDown) {
        return 0;
    }
    TwAssertGuiThread(*this);
    std::uint8_t edges = 0;
    // Resizing is tried before moving, so a press on an edge resizes the window even where it
    // could also be dragged.
    if (!GetFlags().IsCollapsed() && GetWindowState().GetBackgroundBitmap() == nullptr &&
        (GetFlags().IsResizableX() || GetFlags().IsResizableY()) &&
        GetResizeEdges(edges, event.x, event.y) != 0) {
        // The press may have given the capture to a child. Clearing the chain keeps later mouse
        // events from being routed to that child during the resize.
        ClearCaptureChain();
        BeginWindowResize(event.x, event.y, edges);
        return 1;
    }
    // Without the ClicksConsumed flag a movable window can be dragged from any point whose press
    // nobody handled; with it, only from the caption.
    if (CanDragMove() && (!GetFlags().IsClicksConsumed() || IsOverDragArea(event.x, event.y))) {
        ClearCaptureChain();
        BeginWindowMove(event.x, event.y);
        return 1;
    }
    return 0;
}

// The point is relative to this control. In a top window the resize edges decide: left and top
// together give Size, left alone gives ArrowLeftRight, no edge gives Arrow.
std::int32_t TwControl::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    cursorOverride = nullptr;
    if (IsTopWindow()) {
        std::uint8_t edges = 0;
        GetResizeEdges(edges, x, y);
        const bool horizontal = (edges & (ResizeEdgeLeft | ResizeEdgeRight)) != 0;
        const bool vertical = (edges & (ResizeEdgeTop | ResizeEdgeBottom)) != 0;
        if (horizontal && vertical) {
            return TwStdCursor::Size;
        }
        if (horizontal) {
            return TwStdCursor::ArrowLeftRight;
        }
        if (vertical) {
            return TwStdCursor::ArrowUpDown;
        }
        return TwStdCursor::Arrow;
    }
    if (GetFlags().IsLink()) {
        return TwStdCursor::Link;
    }
    if (GetFlags().HitTestsToParent() && parent != nullptr) {
        // The point is moved into the parent's coordinates: x 5 in a control at window x 120,
        // whose parent lies at 100, becomes 25.
        return parent->HitTest(x + windowOrigin.x - parent->windowOrigin.x,
                               y + windowOrigin.y - parent->windowOrigin.y, cursorOverride);
    }
    return TwStdCursor::Arrow;
}

// Takes window coordinates, unlike HitTest, and subtracts the origin itself.
bool TwControl::HitTestContent(std::int32_t x, std::int32_t y) {
    const std::int32_t localX = x - windowOrigin.x;
    const std::int32_t localY = y - windowOrigin.y;
    // What ancestors clip away is never hit.
    if (parent != nullptr && !TwRectContains(visibleRect, localX, localY)) {
        return false;
    }
    if (TwStyle* current = GetStyle()) {
        return current->IsPointInside(*this, localX, localY);
    }
    const TwPoint effective = GetEffectiveSize();
    // The right and bottom edges belong to the rectangle, so a width of 100 covers 0 to 99.
    return TwRectContains({0, 0, effective.x - 1, effective.y - 1}, localX, localY);
}

bool TwControl::IsOverDragArea(std::int32_t x, std::int32_t y) {
    TwStyle* current = GetStyle();
    return current != nullptr && current->IsInCaption(*this, x, y);
}

// ---------------------------------------------------------------------------------------------
// Dropped files, modal blocking, unhandled-event receivers

bool TwControl::DispatchDroppedFiles(const std::vector<TwString>& names) {
    if (!IsNotBlockedByModal()) {
        return false;
    }
    const TwPoint at = GetCursorPos();
    TwControl* control = FindDeepestChildAt(at.x, at.y);
    // The nearest control at or above the pointer that accepts files gets them, and its answer is
    // final.
    for (; control != nullptr; control = control->parent) {
        if (control->GetFlags().AcceptsDroppedFiles()) {
            return control->OnDropFiles(names);
        }
    }
    return false;
}

// The default passes the files up without looking at the parent's accept flag; at the root the
// answer is false.
bool TwControl::OnDropFiles(const std::vector<TwString>& names) {
    return parent != nullptr && parent->OnDropFiles(names);
}

// Searches depth first in list order. An owned window that is hidden or not modal does not match,
// but the windows it owns are still searched.
TwControl* TwControl::FindShownModalWindow() const {
    for (TwControl* owned : GetWindowState().GetOwnedWindows()) {
        if (owned->GetWindowState().IsOpenModal() && owned->GetFlags().IsShown()) {
            return owned;
        }
        if (TwControl* deeper = owned->FindShownModalWindow()) {
            return deeper;
        }
    }
    return nullptr;
}

TwControl* TwControl::FindTopModalWindow() const {
    // When a window owns a modal dialog that owns another, the first search finds the outer dialog
    // and the loop goes on to the inner one.
    TwControl* window = FindShownModalWindow();
    while (window != nullptr) {
        TwControl* above = window->FindShownModalWindow();
        if (above == nullptr) {
            break;
        }
        window = above;
    }
    return window;
}

TwControl* TwControl::FindActivationWindow() const {
    const TwControl* window = root;
    // The climb stops at an open modal window, so a dialog is not blocked by itself. A plain tool
    // window climbs to its owner instead and finds a dialog opened beside it.
    while (!window->GetWindowState().IsOpenModal() &&
           window->GetWindowState().GetOwnerWindow() != nullptr) {
        window = window->GetWindowState().GetOwnerWindow();
    }
    return window->FindTopModalWindow();
}

bool TwControl::IsNotBlockedByModal() const {
    const TwControl* blocker = FindActivationWindow();
    return blocker == nullptr || blocker == root;
}

void TwControl::AddUnhandledEventReceiver() {
    TwAssertGuiThread(*this);
    // Receivers are kept by the top window, and DispatchEvent calls them there once an event has
    // come back with result 0.
    root->WindowPart().AddUnhandledEventReceiver(this);
}
