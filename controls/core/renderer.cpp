// The style's renderer: dirty-area records, back buffers and drawers of controls.
#include "controls/core/renderer.h"

#include "controls/core/control.h"
#include "controls/core/drawer_using_style.h"

TwRenderer::TwRenderer(TwStyle& style) : style(style) {}

TwRenderer::~TwRenderer() = default;

void TwRenderer::RegisterControl(TwControl&) {}

bool TwRenderer::RecordDirtyRect(TwControl& control, const TwRect& rect) {
    if (TwRectInside(rect, control.GetDirtyRect()) && !TwIsEmptyRect(control.GetDirtyRect())) {
        return false;
    }
    control.SetDirtyRect(TwUnionRect(control.GetDirtyRect(), rect));
    control.SetDirty(1);
    if (control.GetControlType() == TwControlType::Empty) {
        // No pixels of its own: the area belongs to the nearest drawing ancestor.
        TwRect moved = rect;
        TwControl* ancestor = &control;
        while (ancestor->GetParent() != nullptr &&
               ancestor->GetControlType() == TwControlType::Empty) {
            moved = TwOffsetRect(moved, ancestor->GetOffsetX(), ancestor->GetOffsetY());
            ancestor = ancestor->GetParent();
        }
        if (ancestor != &control && ancestor->GetControlType() != TwControlType::Empty) {
            moved = TwIntersectRect(moved, ancestor->GetVisibleRect());
            if (!TwIsEmptyRect(moved)) {
                ancestor->SetDirtyRect(TwUnionRect(ancestor->GetDirtyRect(), moved));
                ancestor->SetDirty(1);
            }
        }
    }
    return true;
}

void TwRenderer::DrawControl(TwControl& control, const TwRect& rect) {
    if (control.GetControlType() == TwControlType::Empty || TwIsEmptyRect(rect)) {
        return;
    }
    PaintControl(control, rect);
}

std::unique_ptr<TwDrawer> TwRenderer::MakeDrawer(TwControl& control) {
    return std::make_unique<TwDrawerUsingStyle>(control, style);
}

void TwRenderer::DeleteDrawer(std::unique_ptr<TwDrawer> drawer) {
    drawer.reset();
}

void TwRenderer::DropBackBuffer(TwControl& control) {
    control.GetProperties().Remove(BackBufferTag);
}

void TwRenderer::DropControl(TwControl& control) {
    control.GetProperties().Remove(BackBufferTag);
    control.GetProperties().Remove(DrawerTag);
}

std::unique_ptr<TwDrawerToTwBitmap> TwRenderer::CreateDrawer(TwRenderedControl& control) {
    return std::make_unique<TwDrawerUsingStyle>(static_cast<TwControl&>(control), style);
}
