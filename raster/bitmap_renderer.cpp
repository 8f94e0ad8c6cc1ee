// Back buffers of controls: background from the buffered ancestor, drawing, copy to the window.
#include "raster/bitmap_renderer.h"

#include "raster/bitmap_stretch.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"

namespace {

// Paints a control into a bitmap that the control itself owns as a tagged attachment, then copies
// the dirty part to its window. The renderer keeps only two flags; the pixels persist between
// paints in the attachments. PaintControl finds the background, gets or creates the buffer, lets
// the control draw through a fresh drawer and finally blits. A child reads its ancestor's buffer,
// so the ancestor has to be painted first.
TwBitmap* BackBufferOf(const TwRenderedControl& control) {
    return static_cast<TwBitmap*>(control.GetAttachment(TwRenderer_TwBitmap::BackBufferTag));
}

} // namespace

TwRenderedControl::~TwRenderedControl() = default;

TwRenderer_TwBitmap::TwRenderer_TwBitmap() noexcept {
    TwInstallBitmapStretch();
}

TwRenderer_TwBitmap::~TwRenderer_TwBitmap() = default;

// The base version ignores the control; PaintControl asks for a new drawer on every paint and
// destroys it on return.
std::unique_ptr<TwDrawerToTwBitmap> TwRenderer_TwBitmap::CreateDrawer(TwRenderedControl&) {
    return std::make_unique<TwDrawerToTwBitmap>();
}

TwBitmap& TwRenderer_TwBitmap::MakeSureOfBackBuffer(TwRenderedControl& control) {
    TwSize size = control.GetSize();
    // Each direction is replaced on its own: size 200 x 100 with collapsed size 0 x 20 gives 200 x
    // 20.
    if (control.IsCollapsed()) {
        const TwSize collapsed = control.GetCollapsedSize();
        if (collapsed.width != 0) {
            size.width = collapsed.width;
        }
        if (collapsed.height != 0) {
            size.height = collapsed.height;
        }
    }
    TwBitmap* buffer = BackBufferOf(control);
    if (buffer == nullptr) {
        auto created = std::make_unique<TwBitmap>();
        // The raw pointer is taken before the move, since the control owns the bitmap afterwards.
        buffer = created.get();
        control.SetAttachment(BackBufferTag, std::move(created));
        buffer->Create(size, true);
        buffer->Fill(TwColor{0, 0, 0, 255});
    } else {
        buffer->Create(size, true);
    }
    return *buffer;
}

void TwRenderer_TwBitmap::PaintControl(TwRenderedControl& control, const TwRect& dirty) {
    if (control.GetOwnBufferMode() == 0) {
        return;
    }
    const TwBitmap* background = nullptr;
    // Sums are 64-bit so that a long chain of offsets cannot overflow. With dirty.left 5, offset
    // 10 and an unbuffered parent at 30, x0 becomes 45 in the ancestor's buffer.
    std::int64_t x0 = std::int64_t{control.GetOffsetX()} + dirty.left;
    std::int64_t y0 = std::int64_t{control.GetOffsetY()} + dirty.top;
    if (TwRenderedControl* ancestor = control.GetRenderParent()) {
        while (ancestor != nullptr && ancestor->GetOwnBufferMode() == 0) {
            x0 += ancestor->GetOffsetX();
            y0 += ancestor->GetOffsetY();
            ancestor = ancestor->GetRenderParent();
        }
        background = ancestor != nullptr ? BackBufferOf(*ancestor) : nullptr;
        if (background == nullptr) {
            // No buffered ancestor to take the background from: nothing is painted.
            return;
        }
    }
    // Reached only once a background is certain or the control has no parent, so an early return
    // leaves no buffer behind.
    TwBitmap& buffer = MakeSureOfBackBuffer(control);
    buffer.SetClipRect(dirty);
    if (background != nullptr) {
        // An ancestor offset beyond the 32-bit range has nothing under the control.
        if (x0 >= INT32_MIN && x0 <= INT32_MAX && y0 >= INT32_MIN && y0 <= INT32_MAX) {
            buffer.CopyRect(dirty, *background, static_cast<std::int32_t>(x0),
                            static_cast<std::int32_t>(y0));
        }
    } else if (control.GetOwnBufferMode() != 2 && blackBackground) {
        buffer.FillRect(dirty, TwColor{0, 0, 0, 255});
    }
    std::unique_ptr<TwDrawerToTwBitmap> drawer = CreateDrawer(control);
    drawer->SetTarget(&buffer);
    drawer->SetSystemDrawing(systemDrawing);
    // Sets the clip again after the drawer is attached, so drawing starts from the dirty rectangle
    // whatever those calls did to it.
    buffer.SetClipRect(dirty);
    control.DrawDecoration(*drawer);
    if (!control.IsCollapsed()) {
        control.DrawContents(*drawer);
    }
    buffer.ResetClipRect();
    if (TwDrawer* window = control.GetWindowDrawer()) {
        const TwPoint at = control.GetWindowPosition();
        // Adds as unsigned, so an extreme position wraps around instead of being undefined signed
        // overflow.
        const auto shift = [](std::int32_t value, std::int32_t offset) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                             static_cast<std::uint32_t>(offset));
        };
        window->BitBlt(TwRect{shift(dirty.left, at.x), shift(dirty.top, at.y),
                              shift(dirty.right, at.x), shift(dirty.bottom, at.y)},
                       buffer, dirty.left, dirty.top, 255, TwColorOp::Copy);
    }
}

void TwRenderer_TwBitmap::UpdateBitmap(TwBitmap& bitmap) noexcept {
    TwDrawerToTwBitmap::UpdateBitmap(bitmap);
}

bool TwRenderer_TwBitmap::CreateBitmap(TwBitmap& bitmap, std::int32_t width,
                                       std::int32_t height) noexcept {
    return TwDrawerToTwBitmap::CreateBitmap(bitmap, TwSize{width, height});
}
