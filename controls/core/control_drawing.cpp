// Control drawing: draw state, colours, decoration, dirty areas and the paint distribution.
#include "controls/core/control.h"

#include "controls/core/top_window.h"

#include "controls/core/renderer.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"
#include "windows/window_system.h"

// ---------------------------------------------------------------------------------------------
// Drawing hooks

TwColor& TwControl::GetColor(TwColor& colour, TwStdColor::Value index) {
    // With no style, the colour passed in comes back unchanged, so callers should preset it to a
    // usable default.
    if (TwStyle* current = GetStyle()) {
        current->GetColor(colour, index, this, GetDrawState());
    }
    return colour;
}

// Builds a bit mask, so states combine: an enabled control with focus reports both bits. Hover
// counts only if the control opted in to highlighting, and pressed needs both the pressed state
// and the left button down.
std::uint8_t TwControl::GetDrawState() {
    std::uint8_t state = 0;
    if (IsEnabledInTree()) {
        state |= TwDrawStateEnabled;
    }
    if (root->GetWindowState().GetFocusedControl() == this) {
        state |= TwDrawStateFocused;
    }
    if (GetFlags().IsMouseInside() && GetFlags().IsHighlightOnHover()) {
        state |= TwDrawStateHighlighted;
    }
    if (GetFlags().IsPressedDrawState() && GetFlags().IsLeftDown()) {
        state |= TwDrawStatePressed;
    }
    return state;
}

void TwControl::DrawDecoration(TwDrawer& drawer) {
    // A background bitmap on a top window replaces the style's decoration entirely. Rectangles
    // include their last pixel, hence the minus one: an 800 by 600 bitmap fills 0, 0, 799, 599.
    if (IsTopWindow() && GetWindowState().GetBackgroundBitmap() != nullptr) {
        drawer.BitBlt({0, 0, GetWindowState().GetBackgroundBitmap()->GetWidth() - 1,
                       GetWindowState().GetBackgroundBitmap()->GetHeight() - 1},
                      *GetWindowState().GetBackgroundBitmap(), 0, 0, 255, TwColorOp::Copy);
        return;
    }
    if (TwStyle* current = GetStyle()) {
        current->DrawDecoration(*this, drawer);
    }
}

void TwControl::DrawContents(TwDrawer&) {}

void TwControl::Refresh() {
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Invalidation

void TwControl::Invalidate() {
    TwAssertGuiThread(*this);
    InvalidateRect(visibleRect);
}

void TwControl::InvalidateRect(const TwRect& rect) {
    if (!root->GetFlags().IsRealized() || root->GetWindowState().IsPaintingSuspended() ||
        !IsShown()) {
        return;
    }
    const TwRect clipped = TwIntersectRect(rect, visibleRect);
    // The native window is told only once the renderer has recorded the area.
    if (!MarkDirty(clipped)) {
        return;
    }
    if (TwNativeWindow* native = GetNativeWindow()) {
        // The clipped area is relative to this control, while the native window needs window
        // coordinates. With windowOrigin 20, 30 the area 0, 0, 9, 9 becomes 20, 30, 29, 39.
        native->Invalidate(TwOffsetRect(clipped, windowOrigin.x, windowOrigin.y), true);
    }
}

void TwControl::RepaintNow() {
    TwAssertGuiThread(*this);
    if (!root->GetFlags().IsRealized()) {
        return;
    }
    Invalidate();
    UpdateWindow();
}

void TwControl::UpdateWindow() {
    TwAssertGuiThread(*this);
    if (!root->GetFlags().IsRealized()) {
        return;
    }
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->Update();
    }
}

// Records the area with the renderer without notifying the native window. Returns false for an
// empty area, while painting is suspended, or without a style or renderer.
bool TwControl::MarkDirty(const TwRect& rect) {
    if (TwIsEmptyRect(rect) || root->GetWindowState().IsPaintingSuspended()) {
        return false;
    }
    TwStyle* current = GetStyle();
    TwRenderer* renderer = current != nullptr ? current->GetRenderer(this) : nullptr;
    return renderer != nullptr && renderer->RecordDirtyRect(*this, rect);
}

bool TwControl::MarkAllDirty() {
    const TwPoint effective = GetEffectiveSize();
    return MarkDirty({0, 0, effective.x - 1, effective.y - 1});
}

// ---------------------------------------------------------------------------------------------
// Paint

void TwControl::PreparePaint(const TwRect* rect) {
    // Turns the collected dirty state into the paint state that DrawTree reads, for the whole
    // shown subtree. The optional rect is an area, in this control's coordinates, that the parent
    // is repainting. While suspended it returns early, so dirty areas are kept.
    TwAssertGuiThread(*this);
    if (root->GetWindowState().IsPaintingSuspended()) {
        return;
    }
    paintRect = dirtyRect;
    painting = dirty;
    if (rect != nullptr) {
        painting = 1;
        // An empty dirtyRect must not enter the union, as its coordinates could stretch the
        // result.
        if (TwIsEmptyRect(dirtyRect)) {
            paintRect = *rect;
        } else if (!TwIsEmptyRect(*rect)) {
            paintRect = TwUnionRect(dirtyRect, *rect);
        }
    }
    for (TwControl* child : children) {
        if (!child->IsShown()) {
            child->dirtyRect = TwEmptyRect;
            child->paintRect = TwEmptyRect;
            child->dirty = 0;
            child->painting = 0;
            continue;
        }
        const TwRect inChild = TwIntersectRect(child->GetWindowRect(), paintRect);
        if (TwIsEmptyRect(inChild)) {
            // The child is visited even when the parent's area misses it, because it may have
            // dirty areas of its own.
            child->PreparePaint(nullptr);
        } else {
            // Shifts from this control's coordinates to the child's: with offset 10, 10 the area
            // 10, 10, 19, 19 becomes 0, 0, 9, 9.
            const TwRect local = TwOffsetRect(inChild, -child->GetOffsetX(), -child->GetOffsetY());
            child->PreparePaint(&local);
        }
    }
    dirtyRect = TwEmptyRect;
    dirty = 0;
}

void TwControl::DrawTree() {
    TwAssertGuiThread(*this);
    if (!IsShown()) {
        return;
    }
    TwStyle* current = GetStyle();
    TwRenderer* renderer = current != nullptr ? current->GetRenderer(this) : nullptr;
    // PreparePaint leaves paintRect untouched while suspended, so a draw in that state covers the
    // full visible area instead.
    const TwRect area = root->GetWindowState().IsPaintingSuspended() ? visibleRect
                        : painting != 0 ? TwIntersectRect(paintRect, visibleRect)
                                        : TwEmptyRect;
    if (renderer != nullptr && !TwIsEmptyRect(area)) {
        renderer->DrawControl(*this, area);
    }
    // Children are drawn after their parent so they land on top, and even when the parent has
    // nothing to paint.
    for (TwControl* child : children) {
        child->DrawTree();
    }
    TwOnNotifyParams params;
    params.sender = this;
    drawCallbacks.Call(params);
}

void TwControl::PaintWindow() {
    TwAssertGuiThread(*this);
    // PreparePaint must run first, since DrawTree relies on the painting and paintRect values it
    // sets.
    PreparePaint(nullptr);
    DrawTree();
}

void TwControl::NotifyHidden() {
    TwAssertGuiThread(*this);
    if (TwStyle* current = GetStyle()) {
        if (TwRenderer* renderer = current->GetRenderer(this)) {
            renderer->DropBackBuffer(*this);
        }
    }
    TwSystemEvent hidden;
    hidden.type = TwSystemEvent::Hidden;
    DispatchEvent(hidden);
    for (TwControl* child : children) {
        // A child whose own visible flag is off is skipped with its whole subtree.
        if (child->GetFlags().IsVisible()) {
            child->NotifyHidden();
        }
    }
}

// Returns this control or its nearest ancestor that is not of type Empty, or null if the chain
// runs out.
TwControl* TwControl::GetDrawingControl() {
    TwControl* control = this;
    while (control != nullptr && control->controlType == TwControlType::Empty) {
        control = control->parent;
    }
    return control;
}

// ---------------------------------------------------------------------------------------------
// Scoped drawer

TwDrawScope::TwDrawScope(TwControl& control) {
    if (TwStyle* style = control.GetStyle()) {
        renderer = style->GetRenderer(&control);
    }
    if (renderer != nullptr) {
        drawer = renderer->MakeDrawer(control);
    }
}

TwDrawScope::~TwDrawScope() {
    // The drawer goes back to the renderer that made it, so that renderer must outlive this scope.
    if (renderer != nullptr && drawer) {
        renderer->DeleteDrawer(std::move(drawer));
    }
}
