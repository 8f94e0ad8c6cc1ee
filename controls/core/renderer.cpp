// The style's renderer: dirty-area records, back buffers and drawers of controls.
#include "controls/core/renderer.h"

#include "controls/core/control.h"
#include "controls/core/drawer_using_style.h"

TwRenderer::TwRenderer(TwStyle& style) : style(style) {}

TwRenderer::~TwRenderer() = default;

void TwRenderer::RegisterControl(TwControl&) {}

bool TwRenderer::RecordDirtyRect(TwControl& control, const TwRect& rect) {
    if (TwRectInside(rect, control.dirtyRect) && !TwIsEmptyRect(control.dirtyRect)) {
        return false;
    }
    control.dirtyRect = TwUnionRect(control.dirtyRect, rect);
    control.dirty = 1;
    if (control.controlType == TwControlType::Empty) {
        // No pixels of its own: the area belongs to the nearest drawing ancestor.
        TwRect moved = rect;
        TwControl* ancestor = &control;
        while (ancestor->parent != nullptr && ancestor->controlType == TwControlType::Empty) {
            moved = TwOffsetRect(moved, ancestor->GetOffsetX(), ancestor->GetOffsetY());
            ancestor = ancestor->parent;
        }
        if (ancestor != &control && ancestor->controlType != TwControlType::Empty) {
            moved = TwIntersectRect(moved, ancestor->visibleRect);
            if (!TwIsEmptyRect(moved)) {
                ancestor->dirtyRect = TwUnionRect(ancestor->dirtyRect, moved);
                ancestor->dirty = 1;
            }
        }
    }
    return true;
}

void TwRenderer::DrawControl(TwControl& control, const TwRect& rect) {
    if (control.controlType == TwControlType::Empty || TwIsEmptyRect(rect)) {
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
    control.properties.Remove(BackBufferTag);
}

void TwRenderer::DropControl(TwControl& control) {
    control.properties.Remove(BackBufferTag);
    control.properties.Remove(DrawerTag);
}

std::unique_ptr<TwDrawerToTwBitmap> TwRenderer::CreateDrawer(TwRenderedControl& control) {
    return std::make_unique<TwDrawerUsingStyle>(static_cast<TwControl&>(control), style);
}
