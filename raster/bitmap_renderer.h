// TwRenderer_TwBitmap: paints controls into their own back buffers and copies them into their
// windows' back buffers.
#pragma once

#include "foundation/core/object.h"
#include "windows/geometry.h"

#include <cstdint>
#include <memory>

class TwBitmap;
class TwDrawer;
class TwDrawerToTwBitmap;

// What the bitmap renderer reads of a control and calls on it; the control classes implement it.
// GUI thread.
class TwRenderedControl {
public:
    virtual ~TwRenderedControl();
    // 0: no back buffer of its own; 2: own buffer, never cleared to black at the top; other
    // values: own buffer.
    virtual std::int32_t GetOwnBufferMode() const = 0;
    virtual TwRenderedControl* GetRenderParent() const = 0;
    // The control's origin in its parent.
    virtual std::int32_t GetOffsetX() const = 0;
    virtual std::int32_t GetOffsetY() const = 0;
    // The control's position inside its native window.
    virtual TwPoint GetWindowPosition() const = 0;
    virtual TwSize GetSize() const = 0;
    // 0 in either direction: not set.
    virtual TwSize GetCollapsedSize() const = 0;
    virtual bool IsCollapsed() const = 0;
    // The control's tagged attachments; the control owns what it is given.
    virtual TwObject* GetAttachment(std::int32_t tag) const = 0;
    virtual void SetAttachment(std::int32_t tag, std::unique_ptr<TwObject> object) = 0;
    virtual void DrawDecoration(TwDrawer& drawer) = 0;
    virtual void DrawContents(TwDrawer& drawer) = 0;
    // The drawer over the control's native window's back buffer, clip reset to the whole buffer;
    // null when the control has no window.
    virtual TwDrawer* GetWindowDrawer() = 0;
};

class TwRenderer_TwBitmap {
public:
    // "TwBB": the tag of a control's back buffer among its attachments.
    static constexpr std::int32_t BackBufferTag = 0x54774242;

    // Installs the rasterizer's stretch for TwBitmap::Resize, which styles resize images with.
    TwRenderer_TwBitmap() noexcept;
    TwRenderer_TwBitmap(const TwRenderer_TwBitmap&) = delete;
    TwRenderer_TwBitmap& operator=(const TwRenderer_TwBitmap&) = delete;
    virtual ~TwRenderer_TwBitmap();

    // Copied into every drawer that paints a control.
    void SetSystemDrawing(bool enabled) noexcept { systemDrawing = enabled; }
    // Buffered controls without a parent are cleared to opaque black before they draw.
    void SetBlackBackground(bool enabled) noexcept { blackBackground = enabled; }

    // Renders the dirty rectangle (control coordinates, inclusive) of a buffered control: its
    // buffer (created opaque black on first use, resized without clearing) takes the background
    // from its nearest buffered ancestor, the control draws its decoration and, unless collapsed,
    // its contents, and the rectangle is copied into the window's back buffer at the control's
    // window position. Nothing for a control without a buffer, or for one with a parent but no
    // buffered ancestor holding a buffer.
    void PaintControl(TwRenderedControl& control, const TwRect& dirty);
    // The bitmap's premultiplied copy is dropped.
    void UpdateBitmap(TwBitmap& bitmap) noexcept;
    // The bitmap is (re)created with the system flag; false on failure, which leaves it empty.
    bool CreateBitmap(TwBitmap& bitmap, std::int32_t width, std::int32_t height) noexcept;

protected:
    // The drawer a paint draws through; the styles' renderer answers with its style drawer.
    virtual std::unique_ptr<TwDrawerToTwBitmap> CreateDrawer(TwRenderedControl& control);

private:
    TwBitmap& MakeSureOfBackBuffer(TwRenderedControl& control);

    bool systemDrawing = false;
    bool blackBackground = true;
};
