// TwRenderer: the renderer a style owns: dirty-area records, per-control back buffers and the
// drawers controls paint through.
#pragma once

#include "raster/bitmap_renderer.h"
#include "windows/geometry.h"

#include <memory>

class TwControl;
class TwDrawer;
class TwDrawerToTwBitmap;
class TwStyle;
class TwWindows;

// GUI thread only.
class TwRenderer : public TwRenderer_TwBitmap {
public:
    // The tag of the drawer the renderer keeps in a drawn control's property table.
    static constexpr std::int32_t DrawerTag = 0x54774244; // "TwBD"

    explicit TwRenderer(TwStyle& style);
    ~TwRenderer() override;

    // Binds the renderer to the GUI object (done once by the style's Initialize).
    void SetOwner(TwWindows* windows) noexcept { owner = windows; }
    TwWindows* GetOwner() const noexcept { return owner; }

    // Called when the control's visible rectangle was recomputed; nothing to keep here.
    virtual void RegisterControl(TwControl& control);
    // Records the rectangle (control coordinates) as dirty. False without change when it lies
    // inside the dirty area already; a control of type empty also records it at its nearest
    // non-empty ancestor, clipped to that ancestor's visible rectangle.
    virtual bool RecordDirtyRect(TwControl& control, const TwRect& rect);
    // Draws a control whose type is not empty within the rectangle (control coordinates) into
    // its back buffer and copies that into the window's back buffer.
    virtual void DrawControl(TwControl& control, const TwRect& rect);
    // A new drawer over nothing, answering style queries for the control (TwDrawScope).
    virtual std::unique_ptr<TwDrawer> MakeDrawer(TwControl& control);
    virtual void DeleteDrawer(std::unique_ptr<TwDrawer> drawer);
    // Removes and deletes the control's back buffer.
    virtual void DropBackBuffer(TwControl& control);
    // The control leaves the style: everything kept for it is dropped.
    virtual void DropControl(TwControl& control);

protected:
    std::unique_ptr<TwDrawerToTwBitmap> CreateDrawer(TwRenderedControl& control) override;

private:
    TwStyle& style;
    TwWindows* owner = nullptr;
};
