// Top-window input: the controls' timers, window moves and resizes, maximize, restore and
// minimize.
#include "controls/core/control.h"

#include "controls/core/top_window.h"

#include "foundation/datetime/millisecond_clock.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <algorithm>
#include <memory>

namespace {

// Bits of the window system's kind value.
constexpr int LiveResizeBit = 2;
// The grip near a corner is this many resize borders wide.
constexpr int CornerGripFactor = 4;

} // namespace
// ---------------------------------------------------------------------------------------------
// Timers

void TwControl::SetTimer(std::int32_t intervalMs) {
    TwAssertGuiThread(*this);
    // An interval of 0 or less stops the timer instead of starting one.
    if (intervalMs <= 0) {
        KillTimer();
        return;
    }
    // The controls of a window share one native timer. StartTimer records this control's interval
    // and answers the one the native timer must run at, so that the most frequent control is
    // served.
    const std::int32_t shortest =
        root->WindowPart().StartTimer(this, intervalMs, TwGetMillisecondClock());
    GetFlags().SetTimerRunning(true);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetTimer(shortest);
    }
}

void TwControl::KillTimer() {
    TwAssertGuiThread(*this);
    if (!GetFlags().IsTimerRunning()) {
        return;
    }
    GetFlags().SetTimerRunning(false);
    // The control may have no root or no top-window part at this point; the running flag is
    // cleared already, and there is no timer entry to remove.
    TwTopWindow* window = root != nullptr ? root->GetTopWindowPart() : nullptr;
    if (window == nullptr) {
        return;
    }
    // The native timer is set again from the intervals that remain, since other controls of the
    // window may still need it.
    const std::int32_t shortest = window->StopTimer(this);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetTimer(shortest);
    }
}

void TwControl::OnTimer() {
    RepaintNow();
}

// ---------------------------------------------------------------------------------------------
// Window move and resize

std::uint8_t TwControl::GetResizeEdges(std::uint8_t& edges, std::int32_t x, std::int32_t y) {
    edges = 0;
    // No edges are offered while the window is collapsed, has a background bitmap, cannot be
    // resized in either direction or is maximized.
    if (GetFlags().IsCollapsed() || GetWindowState().GetBackgroundBitmap() != nullptr ||
        (!GetFlags().IsResizableX() && !GetFlags().IsResizableY()) ||
        root->GetWindowState().IsMaximized()) {
        return edges;
    }
    const TwPoint effective = GetEffectiveSize();
    const std::int32_t border = GetWindowState().GetResizeBorder();
    // With a border of 4 the corner grip is 16. In a 400 x 300 window the point (10, 2) is near
    // both sides, so it grips left and top; (100, 2) grips only the top, and (10, 100) grips
    // nothing, as 10 is not below 4.
    const std::int32_t corner = CornerGripFactor * border;
    const bool nearVertical = x < corner || x > effective.x - corner;
    const bool nearHorizontal = y < corner || y > effective.y - corner;
    const std::int32_t grip = nearVertical && nearHorizontal ? corner : border;
    if (GetFlags().IsResizableX()) {
        // The right edge is tested first and wins when a very narrow window makes both match. The
        // left edge is not offered to an embedded window, whose origin a resize drag does not
        // move; the same holds for bottom and top below.
        if (x > effective.x - grip) {
            edges |= ResizeEdgeRight;
        } else if (x < grip && !GetWindowState().IsEmbedded()) {
            edges |= ResizeEdgeLeft;
        }
    }
    if (GetFlags().IsResizableY()) {
        if (y > effective.y - grip) {
            edges |= ResizeEdgeBottom;
        } else if (y < grip && !GetWindowState().IsEmbedded()) {
            edges |= ResizeEdgeTop;
        }
    }
    if (edges != 0) {
        // A visible child whose content lies under the point takes precedence over the resize
        // grip, so it stays usable right up to the border.
        for (TwControl* child : children) {
            if (child->GetFlags().IsVisible() && child->HitTestContent(x, y)) {
                edges = 0;
                break;
            }
        }
    }
    return edges;
}

void TwControl::BeginWindowMove(std::int32_t x, std::int32_t y) {
    TwAssertGuiThread(*this);
    if (root->GetWindowState().IsMaximized()) {
        return;
    }
    // The position is refreshed from the native window first, because the drag computes each new
    // place from it.
    ReadWindowRect(false);
    // During a move the drag rectangle holds only the grab point in its left and top. During a
    // resize the same field holds the new window rectangle.
    WindowPart().SetDragRect({x, y, 0, 0});
    WindowPart().SetMoving(true);
    WindowPart().SetWindowDragCapture(true);
    CaptureMouse();
}

void TwControl::BeginWindowResize(std::int32_t x, std::int32_t y, std::uint8_t edges) {
    TwAssertGuiThread(*this);
    if (root->GetWindowState().IsMaximized()) {
        return;
    }
    ReadWindowRect(false);
    // The edges must be set before ComputeResizeRect, which reads them to choose the side that
    // follows the pointer.
    WindowPart().SetDragEdges(edges);
    ComputeResizeRect(x, y);
    ShowFocusRect();
    WindowPart().SetWindowDragCapture(true);
    CaptureMouse();
}

void TwControl::ComputeResizeRect(std::int32_t x, std::int32_t y) {
    const auto along = [](bool startEdge, bool endEdge, std::int32_t point, std::int32_t origin,
                          std::int32_t extent, std::int32_t minimal, std::int32_t maximal,
                          bool resizable, std::int32_t& start, std::int32_t& length) {
        // A direction that does not resize keeps its place and extent, whatever the minimal
        // size says.
        if (!resizable) {
            start = origin;
            length = extent;
            return;
        }
        if (startEdge) {
            // The left or top edge follows the pointer while the opposite edge stays. With origin
            // 100, extent 400 and point 30, the start is 130 and the length 370; with a minimum of
            // 380 the length is 380 and the start 120, so the far edge remains at 499.
            start = origin + point;
            length = extent - point;
            if (length < minimal) {
                length = minimal;
                start = origin + extent - minimal;
            }
        } else {
            start = origin;
            // The point is relative to the window, so at the right or bottom edge it is the new
            // length itself.
            length = endEdge ? point : extent;
        }
        // The minimum is applied last and so wins if it is larger than the maximum.
        length = std::max(std::min(length, maximal), minimal);
    };
    std::int32_t left = 0;
    std::int32_t width = 0;
    std::int32_t top = 0;
    std::int32_t height = 0;
    along((GetWindowState().GetDragEdges() & ResizeEdgeLeft) != 0,
          (GetWindowState().GetDragEdges() & ResizeEdgeRight) != 0, x, position.x, size.x,
          minimalSize.x, maximalSize.x, GetFlags().IsResizableX(), left, width);
    along((GetWindowState().GetDragEdges() & ResizeEdgeTop) != 0,
          (GetWindowState().GetDragEdges() & ResizeEdgeBottom) != 0, y, position.y, size.y,
          minimalSize.y, maximalSize.y, GetFlags().IsResizableY(), top, height);
    // The last two members hold the width and height here, not the right and bottom edge; users of
    // the drag rectangle must convert them before passing it to SetRect.
    WindowPart().SetDragRect({left, top, width, height});
}

void TwControl::ShowFocusRect() {
    // The window systems here resize live: there is no outline to show.
}

void TwControl::HideFocusRect() {}

// Answers true when a drag is under way and has used the pointer movement, false when there is
// none.
bool TwControl::ContinueWindowDrag(std::int32_t x, std::int32_t y) {
    TwNativeWindow* native = GetNativeWindow();
    if (GetWindowState().IsMoving()) {
        // The window moves by the distance from the grab point: position 100, grabbed at 10 and
        // pointer at 25 gives 115. The pointer is then at 10 again relative to the moved window.
        const TwPoint moved{x + position.x - GetWindowState().GetDragRect().left,
                            y + position.y - GetWindowState().GetDragRect().top};
        position = moved;
        if (native != nullptr) {
            native->SetPosition(moved);
        }
        return true;
    }
    if (GetWindowState().GetDragEdges() == 0) {
        return false;
    }
    HideFocusRect();
    ComputeResizeRect(x, y);
    TwWindows* windows = GetWindows();
    // Without a window system the resize counts as live, so that the control's own size still
    // follows.
    const bool live =
        windows == nullptr || (windows->GetWindowSystem().GetSystemType() & LiveResizeBit) != 0;
    // Otherwise only the drag rectangle is updated, and EndWindowDrag applies it on release.
    if (!live) {
        ShowFocusRect();
        return true;
    }
    if (!GetWindowState().IsEmbedded() && native != nullptr) {
        const TwRect drag = GetWindowState().GetDragRect();
        native->SetRect(
            {drag.left, drag.top, drag.left + drag.right - 1, drag.top + drag.bottom - 1});
        // The next pointer position is relative to the moved window, so the origin has to follow
        // each step, or a drag of the left or top edge would be computed from an old place.
        position = {drag.left, drag.top};
    }
    SetSize({GetWindowState().GetDragRect().right, GetWindowState().GetDragRect().bottom});
    return true;
}

// A move needs no last step, since ContinueWindowDrag has placed the window already. A resize is
// computed once more from the release point and applied, whether or not it was live.
bool TwControl::EndWindowDrag(std::int32_t x, std::int32_t y) {
    // The release that ends a drag is consumed before the window's own handler: the press that
    // began the drag is taken back here.
    if (GetWindowState().IsMoving()) {
        GetFlags().SetLeftDown(false);
        WindowPart().SetMoving(false);
        WindowPart().SetWindowDragCapture(false);
        ReleaseMouse();
        return true;
    }
    if (GetWindowState().GetDragEdges() == 0) {
        return false;
    }
    HideFocusRect();
    ComputeResizeRect(x, y);
    TwNativeWindow* native = GetNativeWindow();
    if (!GetWindowState().IsEmbedded() && native != nullptr) {
        const TwRect drag = GetWindowState().GetDragRect();
        native->SetRect(
            {drag.left, drag.top, drag.left + drag.right - 1, drag.top + drag.bottom - 1});
        position = {drag.left, drag.top};
    }
    SetSize({GetWindowState().GetDragRect().right, GetWindowState().GetDragRect().bottom});
    RepaintNow();
    GetFlags().SetLeftDown(false);
    // The edges are cleared only after the final rectangle is computed; without them
    // ComputeResizeRect would keep the old extent.
    WindowPart().SetDragEdges(0);
    WindowPart().SetWindowDragCapture(false);
    ReleaseMouse();
    return true;
}

bool TwControl::CanDragMove() const {
    return GetFlags().IsMovable() && !GetWindowState().IsEmbedded();
}

void TwControl::Maximize() {
    TwAssertGuiThread(*this);
    if (!GetFlags().IsResizableX() && !GetFlags().IsResizableY()) {
        return;
    }
    TwNativeWindow* native = GetNativeWindow();
    if (native != nullptr) {
        // The rectangle to return to is kept before PlaceNativeWindow overwrites position and
        // size.
        root->WindowPart().KeepRestoreRect(
            TwRect{position.x, position.y, position.x + size.x - 1, position.y + size.y - 1});
        PlaceNativeWindow(*native, GetWorkArea(this));
    }
    WindowPart().StopDrag();
}

// Gives the native window and the control the same rectangle. The edges are inclusive, so 0 to
// 1919 becomes a width of 1920.
void TwControl::PlaceNativeWindow(TwNativeWindow& native, const TwRect& rect) {
    native.SetCapture(false);
    native.SetRect(rect);
    position = {rect.left, rect.top};
    SetSize({rect.right - rect.left + 1, rect.bottom - rect.top + 1});
}

void TwControl::Restore() {
    TwAssertGuiThread(*this);
    if (!GetFlags().IsResizableX() && !GetFlags().IsResizableY()) {
        return;
    }
    std::optional<TwRect> kept;
    if (TwTopWindow* window = root->GetTopWindowPart()) {
        kept = window->TakeRestoreRect();
    }
    TwNativeWindow* native = GetNativeWindow();
    // Without a kept rectangle the window stays where it is, and only a running drag is stopped.
    if (kept.has_value() && native != nullptr) {
        PlaceNativeWindow(*native, *kept);
    }
    WindowPart().StopDrag();
}

bool TwControl::Minimize() {
    TwAssertGuiThread(*this);
    // A window that is embedded, or owned by an embedded one, is not minimized.
    if (!IsFreeWindow()) {
        return false;
    }
    // The window, and while it was opened as a window, its owners with it.
    bool minimized = false;
    // The walk goes on to the owner only from a window that is open; any other window is minimized
    // alone. The answer is true when at least one native window was minimized.
    for (TwControl* window = root; window != nullptr;
         window = window->GetWindowState().IsOpenModal() ? window->GetWindowState().GetOwnerWindow()
                                                         : nullptr) {
        if (TwNativeWindow* native = window->GetNativeWindow()) {
            native->SetCapture(false);
            native->Minimize();
            minimized = true;
        }
    }
    WindowPart().StopDrag();
    return minimized;
}

void TwControl::OnMaximizeButton() {
    if (IsWindowMaximized()) {
        root->Restore();
    } else {
        root->Maximize();
    }
}

void TwControl::OnCollapseButton() {
    SetCollapsed(!GetFlags().IsCollapsed());
}
