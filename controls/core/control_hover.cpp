// Control input: the keyboard focus and the tab ring, mouse capture, hover and the cursor.
#include "controls/core/control.h"

#include "controls/core/top_window.h"

#include "windows/cursor.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <algorithm>

namespace {

// The standard cursor of the window system that shows a style cursor code.
int StandardCursorFor(std::int32_t code) noexcept {
    // HitTest answers Size for a window corner, so without a style bitmap the corner shows the
    // cross cursor. A code with no case of its own, Arrow included, gives the arrow.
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

} // namespace

// ---------------------------------------------------------------------------------------------
// Focus

void TwControl::SetFocus() {
    TwAssertGuiThread(*this);
    // Activation comes before the test below, so a top window is activated even when it already
    // has the focus or cannot take it.
    if (IsTopWindow()) {
        ActivateWindow();
    }
    if (root->GetWindowState().GetFocusedControl() == this || !CanTakeFocus()) {
        return;
    }
    TwControl* previous = root->GetWindowState().GetFocusedControl();
    // The focused control and the chain of links are both in place before either event goes out,
    // so a FocusLost handler already sees the new focus.
    root->WindowPart().SetFocusedControl(this);
    // Key events run down from the root along focusChild and must stop here, hence the null. For a
    // root, a panel and an edit field the links become root to panel, panel to edit field, edit
    // field to null.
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

// One loop serves both directions because the link is passed as a pointer to member. The links
// must lead back to this control or end in null, or the walk may not end. The result can be this
// control even when it cannot take the focus; SetFocus tests that again.
TwControl* TwControl::FindTabStop(TwControl* TwControl::*link) const {
    TwControl* control = this->*link;
    // Back at this control the ring holds no other stop: the answer is this control.
    while (control != nullptr && control != this && !control->CanTakeFocus()) {
        control = control->*link;
    }
    return control;
}

TwControl* TwControl::NextTabStop() const {
    return FindTabStop(&TwControl::nextTabStop);
}

TwControl* TwControl::PreviousTabStop() const {
    return FindTabStop(&TwControl::previousTabStop);
}

void TwControl::FocusNext() {
    if (TwControl* next = NextTabStop()) {
        next->SetFocus();
    }
}

void TwControl::FocusPrevious() {
    if (TwControl* previous = PreviousTabStop()) {
        previous->SetFocus();
    }
}

bool TwControl::HasFocus() const {
    return root->GetWindowState().GetFocusedControl() == this;
}

// True for the focused control and its ancestors, so the root answers true whenever a control has
// the focus. One link on the way up that names a sibling is enough for false.
bool TwControl::IsOnFocusPath() const {
    if (root->GetWindowState().GetFocusedControl() == nullptr) {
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
    if (!GetFlags().IsTabStop() || !IsEnabledInTree() || !GetFlags().TakesMouseInput()) {
        return false;
    }
    // A control that is not shown can still take the focus while its native window is absent or
    // invisible, so the focus can be set before the window appears.
    if (IsShown()) {
        return true;
    }
    TwNativeWindow* native = GetNativeWindow();
    return native == nullptr || !native->IsVisible();
}

bool TwControl::IsEnabledInTree() const {
    if (!GetFlags().IsEnabled()) {
        return false;
    }
    // Each step tests one link from a control to its parent. IgnoresParentEnabling cancels the
    // parent's EnablesChildren for that link, but a parent that is itself disabled still disables
    // what lies below it.
    for (const TwControl* control = this;;) {
        const bool ignores = control->GetFlags().IgnoresParentEnabling();
        const TwControl* above = control->parent;
        if (above == nullptr) {
            return true;
        }
        if (!ignores && !above->GetFlags().EnablesChildren()) {
            return false;
        }
        if (!above->GetFlags().IsEnabled()) {
            return false;
        }
        control = above;
    }
}

void TwControl::ActivateWindow() {
    // A modal window above takes the activation in place of the window it blocks.
    TwControl* window = FindActivationWindow();
    if (window == nullptr) {
        window = root;
    }
    if (TwNativeWindow* native = window->GetNativeWindow()) {
        native->Activate();
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse capture and hover

void TwControl::CaptureMouse() {
    TwAssertGuiThread(*this);
    // Without a child link of its own this control is the end of the capture chain, the place
    // where DispatchEvent stops following it.
    captureChild = nullptr;
    for (TwControl* control = this; control->parent != nullptr; control = control->parent) {
        control->parent->captureChild = control;
        control->parent->SetHoverChild(control);
    }
    root->WindowPart().SetMouseCaptured(true);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetCapture(true);
    }
}

void TwControl::ReleaseMouse() {
    TwAssertGuiThread(*this);
    for (TwControl* control = this; control->parent != nullptr; control = control->parent) {
        control->parent->captureChild = nullptr;
    }
    if (TwTopWindow* window = root->GetTopWindowPart()) {
        window->SetMouseCaptured(false);
    }
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetCapture(false);
    }
}

void TwControl::SetCaptureChild(TwControl* child) {
    captureChild = child;
}

// Each link is read before it is cleared. The captured flag and the native capture stay set, so a
// root that calls this during a capture becomes its holder.
void TwControl::ClearCaptureChain() {
    for (TwControl* control = this; control != nullptr;) {
        TwControl* next = control->captureChild;
        control->captureChild = nullptr;
        control = next;
    }
}

// An idle control has no captureChild either, so the window's captured flag and the parent's link
// are needed to tell the holder from the rest.
bool TwControl::HoldsCapture() const {
    if (captureChild != nullptr || !root->GetWindowState().IsMouseCaptured()) {
        return false;
    }
    return parent == nullptr || parent->captureChild == this;
}

void TwControl::SetHoverChild(TwControl* child) {
    if (child == hoverChild) {
        return;
    }
    // The old child's OnMouseLeave sets this link to null, and the new child is stored after it.
    // No enter event is sent here; that comes from the child's own UpdateHover.
    if (TwControl* previous = hoverChild) {
        previous->OnMouseLeave();
    }
    hoverChild = child;
}

void TwControl::UpdateHover(std::int32_t x, std::int32_t y, TwControl* child) {
    // Hover stands still while this control or a child has the capture, or while the window is
    // being dragged.
    if (captureChild != nullptr || GetWindowState().IsWindowDragCapture() || HoldsCapture()) {
        return;
    }
    SetHoverChild(child != nullptr ? child : FindChildAt(x, y));
    const bool inside = HitTestContent(x, y);
    // The flag lets enter and leave fire on a change only: ten moves inside the control send one
    // MouseEnter.
    if (inside && !GetFlags().IsMouseInside()) {
        OnMouseEnter();
    } else if (!inside && GetFlags().IsMouseInside()) {
        OnMouseLeave();
    }
}

void TwControl::OnMouseEnter() {
    TwAssertGuiThread(*this);
    GetFlags().SetMouseInside(true);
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
    // The hovered child leaves first, and it does the same with its own child, so for a window, a
    // panel and a button the MouseLeave events come from the button, the panel, then the window.
    SetHoverChild(nullptr);
    GetFlags().SetMouseInside(false);
    // The parent's link is cleared directly, because SetHoverChild would call OnMouseLeave on this
    // control again.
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
    GetFlags().SetMouseInside(false);
    captureChild = nullptr;
    // Controls on the hover chain lose their flag and link without an event of their own; one
    // MouseLeave for this control follows.
    for (TwControl* control = std::exchange(hoverChild, nullptr); control != nullptr;) {
        control->GetFlags().SetMouseInside(false);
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
    TwNativeWindow* native = GetNativeWindow();
    TwStyle* current = GetStyle();
    if (native == nullptr) {
        return;
    }
    TwWindows* windows = GetWindows();
    std::int32_t code = TwStdCursor::Arrow;
    TwCursor* cursor = nullptr;
    // A cursor id other than -1 set on TwWindows overrides the hit test for every control. Without
    // one, an inactive window keeps the Arrow code.
    if (windows != nullptr && windows->GetCursorId() != -1) {
        code = windows->GetCursorId();
    } else if (root->GetWindowState().IsActive()) {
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

// Takes coordinates relative to this control, while GetCursorPos returns those of the window. With
// windowOrigin.x at 40, passing 60 puts the pointer at window x 100.
bool TwControl::SetCursorPos(std::int32_t x, std::int32_t y) {
    TwNativeWindow* native = GetNativeWindow();
    return native != nullptr && native->SetCursorPos({x + windowOrigin.x, y + windowOrigin.y});
}
