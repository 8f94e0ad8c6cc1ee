// Control input: routing of system events, focus, capture, hover, cursor, timers, dropped files
// and window moves and resizes.
#include "controls/core/control.h"

#include "foundation/datetime/millisecond_clock.h"
#include "windows/bitmap.h"
#include "windows/cursor.h"
#include "windows/drawer.h"
#include "windows/virtual_keys.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <algorithm>
#include <memory>

namespace {

// Phase flags of the keyboard shortcuts: offered before the handlers, run after them.
constexpr std::uint8_t ShortcutsBefore = 1;
constexpr std::uint8_t ShortcutsAfter = 0;
// Bits of the window system's kind value.
constexpr int LiveResizeBit = 2;
// Resize edges.
constexpr std::uint8_t EdgeLeft = 1;
constexpr std::uint8_t EdgeRight = 2;
constexpr std::uint8_t EdgeTop = 4;
constexpr std::uint8_t EdgeBottom = 8;
// The grip near a corner is this many resize borders wide.
constexpr int CornerGripFactor = 4;

bool IsMouseEvent(int type) noexcept {
    return type >= TwSystemEvent::LeftButtonDown && type <= TwSystemEvent::MouseLeave;
}

bool IsPress(int type) noexcept {
    return type >= TwSystemEvent::LeftButtonDown && type <= TwSystemEvent::MiddleButtonDown;
}

bool IsDoubleClick(int type) noexcept {
    return type >= TwSystemEvent::LeftDoubleClick && type <= TwSystemEvent::MiddleDoubleClick;
}

bool IsNavigationKey(int key) noexcept {
    return key == TwVirtualKey::Tab || key == TwVirtualKey::Left || key == TwVirtualKey::Up ||
           key == TwVirtualKey::Right || key == TwVirtualKey::Down;
}

// The standard cursor of the window system that shows a style cursor code.
int StandardCursorFor(std::int32_t code) noexcept {
    switch (code) {
    case TwStdCursor::Wait:
        return TwWindowSystem::WaitCursor;
    case TwStdCursor::Cross:
    case TwStdCursor::Size:
    case TwStdCursor::Move:
        return TwWindowSystem::CrossCursor;
    case TwStdCursor::IBeam:
        return TwWindowSystem::TextCursor;
    case TwStdCursor::Link:
        return TwWindowSystem::HandCursor;
    case TwStdCursor::ArrowUpDown:
        return TwWindowSystem::SizeVerticalCursor;
    case TwStdCursor::ArrowLeftRight:
        return TwWindowSystem::SizeHorizontalCursor;
    default:
        return TwWindowSystem::ArrowCursor;
    }
}

// The timers of one window's controls, kept in the top window's property table.
class TwControlTimers final : public TwObject {
public:
    struct Timer {
        TwControl* control = nullptr;
        std::int32_t intervalMs = 0;
        std::uint32_t startedAt = 0;
    };
    std::vector<Timer> timers;

    std::int32_t ShortestInterval() const noexcept {
        std::int32_t shortest = 0;
        for (const Timer& timer : timers) {
            if (shortest == 0 || timer.intervalMs < shortest) {
                shortest = timer.intervalMs;
            }
        }
        return shortest;
    }
};

TwControlTimers* TimersOf(TwControl& root) {
    return static_cast<TwControlTimers*>(root.properties.GetObject(TwControl::TimerListKey));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Routing

std::int32_t TwControl::DispatchEvent(const TwSystemEvent& event) {
    TwAssertGuiThread(*this);
    TwStyle* current = GetStyle();
    const auto ownChain = [&]() {
        BeforeEvent(event);
        return AfterEvent(event, OnEvent(event));
    };
    std::int32_t result = 0;
    if (IsMouseEvent(event.type)) {
        TwControl* atPoint = FindChildAt(event.x, event.y);
        const bool eligible = atPoint != nullptr && atPoint->IsEnabledInTree() &&
                              atPoint->takesMouseInput && atPoint->IsShown();
        if (event.type <= TwSystemEvent::Wheel) {
            UpdateHoverChild(event.x, event.y, atPoint);
        }
        if (current != nullptr) {
            if (const std::int32_t styled = current->PreviewEvent(*this, event)) {
                return styled;
            }
        }
        if (PreviewEvent(atPoint, event) == 0) {
            if (captureChild != nullptr) {
                result = RouteEventTo(captureChild, event);
            } else {
                bool forwarded = false;
                if (eligible && !HoldsCapture()) {
                    forwarded = true;
                    result = RouteEventTo(atPoint, event);
                    if (result != 0) {
                        return result;
                    }
                }
                const bool unpairedRelease =
                    (event.type == TwSystemEvent::LeftButtonUp && !leftDown) ||
                    (event.type == TwSystemEvent::RightButtonUp && !rightDown) ||
                    (event.type == TwSystemEvent::MiddleButtonUp && !middleDown);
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
        if (const std::int32_t previewed = PreviewEvent(focusChild, event)) {
            return previewed;
        }
        if (root->focusedControl != nullptr && focusChild != nullptr) {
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
    if (event.type == TwSystemEvent::KeyDown) {
        result = shortcuts.PostShortcut(windows, this, key, ShortcutsAfter) ? 1 : 0;
    } else if (event.type == TwSystemEvent::KeyUp) {
        result = shortcuts.HasShortcutOfKind0(event.key, offered) ? 1 : 0;
    }
    if (result == 0 && IsTopWindow()) {
        const std::vector<TwControl*> handlers = fallbackHandlers;
        for (TwControl* handler : handlers) {
            if ((result = handler->OnUnhandledEvent(event)) != 0) {
                break;
            }
        }
    }
    if (IsTopWindow() && helpKey && event.type == TwSystemEvent::KeyDown &&
        event.key == TwVirtualKey::F1) {
        TwControl* target = FindDeepestChildAt(event.x, event.y);
        target->ShowHelp(0, target);
    }
    if (IsPress(event.type) && root->clicksConsumed && !ignoresParentEnabling) {
        return 1;
    }
    return result;
}

void TwControl::BeforeEvent(const TwSystemEvent& event) {
    TwAssertGuiThread(*this);
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        SetFocus();
        if (link &&
            TwRectContains(clientRect, event.x - windowOrigin.x, event.y - windowOrigin.y)) {
            leftPressEvent.Post(GetWindows(),
                                {nullptr, reinterpret_cast<std::intptr_t>(this), event.x, event.y});
        }
        if (!noCaptureOnPress) {
            CaptureMouse();
        }
        leftDown = true;
        break;
    case TwSystemEvent::RightButtonDown:
        SetFocus();
        CaptureMouse();
        rightDown = true;
        break;
    case TwSystemEvent::MiddleButtonDown:
        SetFocus();
        CaptureMouse();
        middleDown = true;
        break;
    case TwSystemEvent::LeftDoubleClick:
        CaptureMouse();
        leftDown = true;
        break;
    case TwSystemEvent::RightDoubleClick:
        CaptureMouse();
        rightDown = true;
        break;
    case TwSystemEvent::MiddleDoubleClick:
        CaptureMouse();
        middleDown = true;
        break;
    case TwSystemEvent::FocusGained:
    case TwSystemEvent::FocusLost:
        if (!hitTestsToParent) {
            Invalidate();
        }
        break;
    case TwSystemEvent::FocusChange:
        if (event.gained) {
            root->active = true;
            RefreshCursor();
        } else {
            root->active = false;
        }
        break;
    default:
        break;
    }
    if ((IsPress(event.type) || IsDoubleClick(event.type)) && !hitTestsToParent &&
        highlightOnHover) {
        Invalidate();
    }
}

std::int32_t TwControl::AfterEvent(const TwSystemEvent& event, std::int32_t result) {
    TwAssertGuiThread(*this);
    const bool inClient =
        TwRectContains(clientRect, event.x - windowOrigin.x, event.y - windowOrigin.y);
    const TwOnClickParams params{nullptr, reinterpret_cast<std::intptr_t>(this), event.x, event.y};
    const auto repaintRule = [&]() {
        if (!hitTestsToParent && highlightOnHover) {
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
        leftDown = false;
        release(leftClickEvent);
        break;
    case TwSystemEvent::RightButtonUp:
        rightDown = false;
        release(rightClickEvent);
        break;
    case TwSystemEvent::MiddleButtonUp:
        middleDown = false;
        release(middleClickEvent);
        break;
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
    case TwSystemEvent::MouseLeave:
        leftDown = false;
        middleDown = false;
        rightDown = false;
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
        if (IsTopWindow()) {
            const bool active = event.type == TwSystemEvent::LeftButtonUp
                                    ? EndWindowDrag(event.x, event.y)
                                    : TrackWindowDrag(event.x, event.y);
            if (active) {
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
        if (event.key == TwVirtualKey::Escape && root->closeOnEscape) {
            if (root->QueryClose()) {
                root->CloseWindowTree();
            }
            return 1;
        }
        return 0;
    }
    if (event.type == TwSystemEvent::KeyUp) {
        return IsNavigationKey(event.key) ||
                       (event.key == TwVirtualKey::Escape && root->closeOnEscape)
                   ? 1
                   : 0;
    }
    if (event.type == TwSystemEvent::FocusChange && !event.gained && IsTopWindow() && openModal &&
        closeOnDeactivation) {
        const bool ownedOpen =
            std::any_of(ownedWindows.begin(), ownedWindows.end(),
                        [](TwControl* owned) { return owned->openModal && owned->shown; });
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
    if (!collapsed && backgroundBitmap == nullptr && (resizableX || resizableY) &&
        GetResizeEdges(edges, event.x, event.y) != 0) {
        ClearCaptureChain();
        BeginWindowResize(event.x, event.y, edges);
        return 1;
    }
    if (CanDragMove() && (!clicksConsumed || IsOverDragArea(event.x, event.y))) {
        ClearCaptureChain();
        BeginWindowMove(event.x, event.y);
        return 1;
    }
    return 0;
}

std::int32_t TwControl::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    cursorOverride = nullptr;
    if (IsTopWindow()) {
        std::uint8_t edges = 0;
        GetResizeEdges(edges, x, y);
        const bool horizontal = (edges & (EdgeLeft | EdgeRight)) != 0;
        const bool vertical = (edges & (EdgeTop | EdgeBottom)) != 0;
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
    if (link) {
        return TwStdCursor::Link;
    }
    if (hitTestsToParent && parent != nullptr) {
        return parent->HitTest(x + windowOrigin.x - parent->windowOrigin.x,
                               y + windowOrigin.y - parent->windowOrigin.y, cursorOverride);
    }
    return TwStdCursor::Arrow;
}

bool TwControl::HitTestContent(std::int32_t x, std::int32_t y) {
    TwAssertGuiThread(*this);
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
    return TwRectContains({0, 0, effective.x - 1, effective.y - 1}, localX, localY);
}

bool TwControl::IsOverDragArea(std::int32_t x, std::int32_t y) {
    TwStyle* current = GetStyle();
    return current != nullptr && current->IsInCaption(*this, x, y);
}

// ---------------------------------------------------------------------------------------------
// Focus

void TwControl::SetFocus() {
    TwAssertGuiThread(*this);
    if (IsTopWindow()) {
        ActivateWindow();
    }
    if (root->focusedControl == this || !CanTakeFocus()) {
        return;
    }
    TwControl* previous = root->focusedControl;
    root->focusedControl = this;
    focusChild = nullptr;
    for (TwControl* control = this; control->parent != nullptr; control = control->parent) {
        control->parent->focusChild = control;
    }
    if (previous != nullptr) {
        TwSystemEvent lost;
        lost.type = TwSystemEvent::FocusLost;
        previous->DispatchEvent(lost);
    }
    TwSystemEvent gained;
    gained.type = TwSystemEvent::FocusGained;
    DispatchEvent(gained);
}

TwControl* TwControl::FindNextTabStop() const {
    TwAssertGuiThread(*this);
    for (TwControl* control = nextTabStop; control != nullptr && control != this;
         control = control->nextTabStop) {
        if (control->CanTakeFocus()) {
            return control;
        }
    }
    return nullptr;
}

TwControl* TwControl::FindPreviousTabStop() const {
    TwAssertGuiThread(*this);
    for (TwControl* control = previousTabStop; control != nullptr && control != this;
         control = control->previousTabStop) {
        if (control->CanTakeFocus()) {
            return control;
        }
    }
    return nullptr;
}

void TwControl::FocusNext() {
    if (TwControl* next = FindNextTabStop()) {
        next->SetFocus();
    }
}

void TwControl::FocusPrevious() {
    if (TwControl* previous = FindPreviousTabStop()) {
        previous->SetFocus();
    }
}

bool TwControl::HasFocus() const {
    return root->focusedControl == this;
}

bool TwControl::IsOnFocusPath() const {
    TwAssertGuiThread(*this);
    if (root->focusedControl == nullptr) {
        return false;
    }
    for (const TwControl* control = this; control->parent != nullptr; control = control->parent) {
        if (control->parent->focusChild != control) {
            return false;
        }
    }
    return true;
}

bool TwControl::CanTakeFocus() const {
    TwAssertGuiThread(*this);
    if (!tabStop || !IsEnabledInTree() || !takesMouseInput) {
        return false;
    }
    if (IsShown()) {
        return true;
    }
    TwNativeWindow* native = GetNativeWindow();
    return native == nullptr || !native->IsVisible();
}

bool TwControl::IsEnabledInTree() const {
    TwAssertGuiThread(*this);
    if (!enabled) {
        return false;
    }
    for (const TwControl* control = this;;) {
        const bool ignores = control->ignoresParentEnabling;
        const TwControl* above = control->parent;
        if (above == nullptr) {
            return true;
        }
        if (!ignores && !above->enablesChildren) {
            return false;
        }
        if (!above->enabled) {
            return false;
        }
        control = above;
    }
}

void TwControl::ActivateWindow() {
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->Activate();
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse capture and hover

void TwControl::CaptureMouse() {
    TwAssertGuiThread(*this);
    captureChild = nullptr;
    for (TwControl* control = this; control->parent != nullptr; control = control->parent) {
        control->parent->captureChild = control;
        control->parent->SetHoverChild(control);
    }
    root->properties.SetValue(MouseCaptureKey, 1);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetCapture(true);
    }
}

void TwControl::ReleaseMouse() {
    TwAssertGuiThread(*this);
    for (TwControl* control = this; control->parent != nullptr; control = control->parent) {
        control->parent->captureChild = nullptr;
    }
    root->properties.Remove(MouseCaptureKey);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetCapture(false);
    }
}

void TwControl::SetCaptureChild(TwControl* child) {
    TwAssertGuiThread(*this);
    captureChild = child;
}

void TwControl::ClearCaptureChain() {
    TwAssertGuiThread(*this);
    for (TwControl* control = this; control != nullptr;) {
        TwControl* next = control->captureChild;
        control->captureChild = nullptr;
        control = next;
    }
}

bool TwControl::HoldsCapture() const {
    if (captureChild != nullptr || !root->properties.Contains(MouseCaptureKey)) {
        return false;
    }
    return parent == nullptr || parent->captureChild == this;
}

void TwControl::SetHoverChild(TwControl* child) {
    TwAssertGuiThread(*this);
    if (child == hoverChild) {
        return;
    }
    if (TwControl* previous = hoverChild) {
        previous->OnMouseLeave();
    }
    hoverChild = child;
}

void TwControl::UpdateHoverChild(std::int32_t x, std::int32_t y, TwControl* child) {
    TwAssertGuiThread(*this);
    if (captureChild != nullptr || windowDragCapture || HoldsCapture()) {
        return;
    }
    SetHoverChild(child != nullptr ? child : FindChildAt(x, y));
    const bool inside = HitTestContent(x, y);
    if (inside && !mouseInside) {
        OnMouseEnter();
    } else if (!inside && mouseInside) {
        OnMouseLeave();
    }
}

void TwControl::OnMouseEnter() {
    TwAssertGuiThread(*this);
    mouseInside = true;
    if (parent != nullptr) {
        parent->SetHoverChild(this);
    }
    TwSystemEvent entered;
    entered.type = TwSystemEvent::MouseEnter;
    const TwPoint at = GetCursorPos();
    entered.x = at.x;
    entered.y = at.y;
    if (TwWindows* windows = GetWindows()) {
        entered.modifiers = windows->GetWindowSystem().GetInputState();
    }
    DispatchEvent(entered);
    if (IsTopWindow()) {
        if (TwNativeWindow* native = GetNativeWindow()) {
            native->TrackMouseLeave(true);
        }
    }
}

void TwControl::OnMouseLeave() {
    TwAssertGuiThread(*this);
    if (IsTopWindow()) {
        if (TwNativeWindow* native = GetNativeWindow()) {
            native->TrackMouseLeave(false);
        }
    }
    SetHoverChild(nullptr);
    mouseInside = false;
    if (parent != nullptr && parent->hoverChild == this) {
        parent->hoverChild = nullptr;
    }
    TwSystemEvent left;
    left.type = TwSystemEvent::MouseLeave;
    const TwPoint at = GetCursorPos();
    left.x = at.x;
    left.y = at.y;
    DispatchEvent(left);
}

void TwControl::ResetHover() {
    TwAssertGuiThread(*this);
    if (captureChild != nullptr) {
        captureChild->ResetHover();
    }
    mouseInside = false;
    captureChild = nullptr;
    for (TwControl* control = std::exchange(hoverChild, nullptr); control != nullptr;) {
        control->mouseInside = false;
        control = std::exchange(control->hoverChild, nullptr);
    }
    TwSystemEvent left;
    left.type = TwSystemEvent::MouseLeave;
    const TwPoint at = GetCursorPos();
    left.x = at.x;
    left.y = at.y;
    DispatchEvent(left);
    SetHoverChild(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Cursor

void TwControl::UpdateCursor(std::int32_t x, std::int32_t y) {
    TwAssertGuiThread(*this);
    TwNativeWindow* native = GetNativeWindow();
    TwStyle* current = GetStyle();
    if (native == nullptr) {
        return;
    }
    TwWindows* windows = GetWindows();
    std::int32_t code = TwStdCursor::Arrow;
    TwCursor* cursor = nullptr;
    if (windows != nullptr && windows->GetCursorId() != -1) {
        code = windows->GetCursorId();
    } else if (root->active) {
        code = HitTest(x, y, cursor);
    }
    if (cursor == nullptr && current != nullptr) {
        cursor = current->GetCursor(static_cast<TwStdCursor::Value>(code), this, GetDrawState());
    }
    if (cursor != nullptr && cursor->GetBitmap() != nullptr) {
        native->SetCursor(*cursor);
    } else {
        native->SetStandardCursor(StandardCursorFor(code));
    }
}

void TwControl::RefreshCursor() {
    TwAssertGuiThread(*this);
    if (GetNativeWindow() == nullptr) {
        return;
    }
    const TwPoint at = GetCursorPos();
    if (HitTestContent(at.x, at.y)) {
        TwControl* deepest = FindDeepestChildAt(at.x, at.y);
        deepest->UpdateCursor(at.x - deepest->windowOrigin.x, at.y - deepest->windowOrigin.y);
    }
}

TwPoint TwControl::GetCursorPos() {
    TwNativeWindow* native = GetNativeWindow();
    return native != nullptr ? native->GetClientCursorPos() : TwPoint{};
}

TwPoint TwControl::GetCursorScreenPos() {
    TwWindows* windows = GetWindows();
    return windows != nullptr ? windows->GetWindowSystem().GetCursorPos() : TwPoint{};
}

bool TwControl::SetCursorPos(std::int32_t x, std::int32_t y) {
    TwNativeWindow* native = GetNativeWindow();
    return native != nullptr && native->SetCursorPos({x + windowOrigin.x, y + windowOrigin.y});
}

// ---------------------------------------------------------------------------------------------
// Dropped files, modal blocking, fallback handlers

bool TwControl::DispatchDroppedFiles(const std::vector<TwString>& names) {
    if (!IsNotBlockedByModal()) {
        return false;
    }
    const TwPoint at = GetCursorPos();
    TwControl* control = FindDeepestChildAt(at.x, at.y);
    for (; control != nullptr; control = control->parent) {
        if (control->acceptsDroppedFiles) {
            return control->OnDropFiles(names);
        }
    }
    return false;
}

bool TwControl::OnDropFiles(const std::vector<TwString>& names) {
    return parent != nullptr && parent->OnDropFiles(names);
}

TwControl* TwControl::FindModalBlocker() const {
    TwControl* blocker = nullptr;
    for (const TwControl* window = this;;) {
        auto found =
            std::find_if(window->ownedWindows.begin(), window->ownedWindows.end(),
                         [](TwControl* owned) { return owned->openModal && owned->shown; });
        if (found == window->ownedWindows.end()) {
            return blocker;
        }
        blocker = *found;
        window = blocker;
    }
}

bool TwControl::IsNotBlockedByModal() const {
    const TwControl* window = root;
    while (!window->openModal && window->ownerWindow != nullptr) {
        window = window->ownerWindow;
    }
    const TwControl* blocker = window->FindModalBlocker();
    return blocker == nullptr || blocker == root;
}

void TwControl::AddFallbackHandler() {
    TwAssertGuiThread(*this);
    std::vector<TwControl*>& handlers = root->fallbackHandlers;
    if (std::find(handlers.begin(), handlers.end(), this) == handlers.end()) {
        handlers.push_back(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Timers

void TwControl::SetTimer(std::int32_t intervalMs) {
    TwAssertGuiThread(*this);
    if (intervalMs <= 0) {
        KillTimer();
        return;
    }
    TwControlTimers* timers = TimersOf(*root);
    if (timers == nullptr) {
        auto created = std::make_unique<TwControlTimers>();
        timers = created.get();
        root->properties.SetObject(TimerListKey, std::move(created));
    }
    auto found = std::find_if(timers->timers.begin(), timers->timers.end(),
                              [this](const auto& timer) { return timer.control == this; });
    const TwControlTimers::Timer timer{this, intervalMs, TwGetMillisecondClock()};
    if (found != timers->timers.end()) {
        *found = timer;
    } else {
        timers->timers.push_back(timer);
    }
    timerRunning = true;
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetTimer(timers->ShortestInterval());
    }
}

void TwControl::KillTimer() {
    TwAssertGuiThread(*this);
    if (!timerRunning) {
        return;
    }
    timerRunning = false;
    TwControlTimers* timers = root != nullptr ? TimersOf(*root) : nullptr;
    if (timers == nullptr) {
        return;
    }
    std::erase_if(timers->timers, [this](const auto& timer) { return timer.control == this; });
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetTimer(timers->ShortestInterval());
    }
}

void TwControl::DispatchTimerTick() {
    TwControlTimers* timers = TimersOf(*root);
    if (timers == nullptr) {
        return;
    }
    const std::uint32_t now = TwGetMillisecondClock();
    std::vector<TwControl*> due;
    for (TwControlTimers::Timer& timer : timers->timers) {
        if (now - timer.startedAt >= static_cast<std::uint32_t>(timer.intervalMs)) {
            timer.startedAt = now;
            due.push_back(timer.control);
        }
    }
    for (TwControl* control : due) {
        // A handler may stop or delete other timers' controls: only those still listed tick.
        TwControlTimers* still = TimersOf(*root);
        if (still != nullptr &&
            std::any_of(still->timers.begin(), still->timers.end(),
                        [control](const auto& timer) { return timer.control == control; })) {
            control->OnTimer();
        }
    }
}

void TwControl::OnTimer() {
    RepaintNow();
}

// ---------------------------------------------------------------------------------------------
// Window move and resize

std::uint8_t TwControl::GetResizeEdges(std::uint8_t& edges, std::int32_t x, std::int32_t y) {
    TwAssertGuiThread(*this);
    edges = 0;
    if (collapsed || backgroundBitmap != nullptr || (!resizableX && !resizableY) || IsMaximized()) {
        return edges;
    }
    const TwPoint effective = GetEffectiveSize();
    const std::int32_t border = resizeBorder;
    const std::int32_t corner = CornerGripFactor * border;
    const bool nearVertical = x < corner || x > effective.x - corner;
    const bool nearHorizontal = y < corner || y > effective.y - corner;
    const std::int32_t grip = nearVertical && nearHorizontal ? corner : border;
    if (resizableX) {
        if (x > effective.x - grip) {
            edges |= EdgeRight;
        } else if (x < grip && !embedded) {
            edges |= EdgeLeft;
        }
    }
    if (resizableY) {
        if (y > effective.y - grip) {
            edges |= EdgeBottom;
        } else if (y < grip && !embedded) {
            edges |= EdgeTop;
        }
    }
    if (edges != 0) {
        for (TwControl* child : children) {
            if (child->visible && child->HitTestContent(x, y)) {
                edges = 0;
                break;
            }
        }
    }
    return edges;
}

void TwControl::BeginWindowMove(std::int32_t x, std::int32_t y) {
    TwAssertGuiThread(*this);
    if (IsMaximized()) {
        return;
    }
    ReadWindowRect(false);
    dragRect = {x, y, 0, 0};
    moving = true;
    windowDragCapture = true;
    CaptureMouse();
}

void TwControl::BeginWindowResize(std::int32_t x, std::int32_t y, std::uint8_t edges) {
    TwAssertGuiThread(*this);
    if (IsMaximized()) {
        return;
    }
    ReadWindowRect(false);
    dragEdges = edges;
    UpdateDragRect(x, y);
    ShowFocusRect();
    windowDragCapture = true;
    CaptureMouse();
}

void TwControl::UpdateDragRect(std::int32_t x, std::int32_t y) {
    const auto along = [](bool startEdge, bool endEdge, std::int32_t point, std::int32_t origin,
                          std::int32_t extent, std::int32_t minimal, std::int32_t maximal,
                          bool resizable, std::int32_t& start, std::int32_t& length) {
        if (startEdge) {
            start = origin + point;
            length = extent - point;
            if (length < minimal) {
                length = minimal;
                start = origin + extent - minimal;
            }
        } else {
            start = origin;
            length = endEdge ? point : extent;
        }
        length = std::min(length, resizable ? maximal : minimal);
        length = std::max(length, minimal);
    };
    std::int32_t left = 0;
    std::int32_t width = 0;
    std::int32_t top = 0;
    std::int32_t height = 0;
    along((dragEdges & EdgeLeft) != 0, (dragEdges & EdgeRight) != 0, x, position.x, size.x,
          minimalSize.x, maximalSize.x, resizableX, left, width);
    along((dragEdges & EdgeTop) != 0, (dragEdges & EdgeBottom) != 0, y, position.y, size.y,
          minimalSize.y, maximalSize.y, resizableY, top, height);
    dragRect = {left, top, width, height};
}

void TwControl::ShowFocusRect() {
    // The window systems here resize live: there is no outline to show.
}

void TwControl::HideFocusRect() {}

bool TwControl::TrackWindowDrag(std::int32_t x, std::int32_t y) {
    TwAssertGuiThread(*this);
    TwNativeWindow* native = GetNativeWindow();
    if (moving) {
        const TwPoint moved{x + position.x - dragRect.left, y + position.y - dragRect.top};
        position = moved;
        if (native != nullptr) {
            native->SetPosition(moved);
        }
        return true;
    }
    if (dragEdges == 0) {
        return false;
    }
    HideFocusRect();
    UpdateDragRect(x, y);
    TwWindows* windows = GetWindows();
    const bool live =
        windows == nullptr || (windows->GetWindowSystem().GetSystemType() & LiveResizeBit) != 0;
    if (!live) {
        ShowFocusRect();
        return true;
    }
    if (!embedded && native != nullptr) {
        native->SetRect({dragRect.left, dragRect.top, dragRect.left + dragRect.right - 1,
                         dragRect.top + dragRect.bottom - 1});
        position = {dragRect.left, dragRect.top};
    }
    SetSize({dragRect.right, dragRect.bottom});
    return true;
}

bool TwControl::EndWindowDrag(std::int32_t x, std::int32_t y) {
    TwAssertGuiThread(*this);
    // The release that ends a drag is consumed before the window's own handler: the press that
    // began the drag is taken back here.
    if (moving) {
        leftDown = false;
        moving = false;
        windowDragCapture = false;
        ReleaseMouse();
        return true;
    }
    if (dragEdges == 0) {
        return false;
    }
    HideFocusRect();
    UpdateDragRect(x, y);
    TwNativeWindow* native = GetNativeWindow();
    if (!embedded && native != nullptr) {
        native->SetRect({dragRect.left, dragRect.top, dragRect.left + dragRect.right - 1,
                         dragRect.top + dragRect.bottom - 1});
        position = {dragRect.left, dragRect.top};
    }
    SetSize({dragRect.right, dragRect.bottom});
    RepaintNow();
    leftDown = false;
    dragEdges = 0;
    windowDragCapture = false;
    ReleaseMouse();
    return true;
}

bool TwControl::CanDragMove() const {
    return movable && !embedded;
}

namespace {

// What a maximized top window keeps under TwControl::RestoreRectKey: its rectangle before.
struct TwRestoreRect : TwObject {
    explicit TwRestoreRect(const TwRect& rect) : rect(rect) {}
    TwRect rect;
};

} // namespace

bool TwControl::IsMaximized() const {
    // The window-system interface keeps no maximized state: a maximized window is a window
    // whose rectangle was set to the work area, with the rectangle before kept for Restore.
    return root->properties.Contains(RestoreRectKey);
}

void TwControl::Maximize() {
    TwAssertGuiThread(*this);
    if (!resizableX && !resizableY) {
        return;
    }
    TwNativeWindow* native = GetNativeWindow();
    if (native != nullptr) {
        native->SetCapture(false);
        if (!IsMaximized()) {
            root->properties.SetObject(
                RestoreRectKey,
                std::make_unique<TwRestoreRect>(TwRect{
                    position.x, position.y, position.x + size.x - 1, position.y + size.y - 1}));
        }
        const TwRect area = GetWorkArea(this);
        native->SetRect(area);
        position = {area.left, area.top};
        SetSize({area.right - area.left + 1, area.bottom - area.top + 1});
    }
    dragEdges = 0;
    moving = false;
}

void TwControl::Restore() {
    TwAssertGuiThread(*this);
    if (!resizableX && !resizableY) {
        return;
    }
    std::unique_ptr<TwObject> kept = root->properties.TakeObject(RestoreRectKey);
    TwNativeWindow* native = GetNativeWindow();
    if (const auto* before = dynamic_cast<const TwRestoreRect*>(kept.get());
        before != nullptr && native != nullptr) {
        native->SetCapture(false);
        const TwRect rect = before->rect;
        native->SetRect(rect);
        position = {rect.left, rect.top};
        SetSize({rect.right - rect.left + 1, rect.bottom - rect.top + 1});
    }
    dragEdges = 0;
    moving = false;
}

void TwControl::Minimize() {
    TwAssertGuiThread(*this);
    if (!IsFreeWindow()) {
        return;
    }
    // The window, and while it was opened as a window, its owners with it.
    for (TwControl* window = root; window != nullptr;
         window = window->openModal ? window->ownerWindow : nullptr) {
        if (TwNativeWindow* native = window->GetNativeWindow()) {
            native->Minimize();
        }
    }
    dragEdges = 0;
    moving = false;
}
