// TwDrawerToTwBitmap: the drawing interface implemented by writing the pixels of a target bitmap.
#pragma once

#include "windows/drawer.h"

class TwBitmap;
class TwSystemDrawing;

// Every primitive chooses its path once per call: a system route (when one is set and the
// primitive's rules allow it) or the software instance of its colour operation. The clip rectangle
// and both pens live in the target bitmap, so drawers on one bitmap share them. The target and the
// system route are borrowed. One thread at a time (the thread that paints).
class TwDrawerToTwBitmap : public TwDrawer {
public:
    TwDrawerToTwBitmap() = default;
    explicit TwDrawerToTwBitmap(TwBitmap* target) noexcept : target(target) {}

    TwBitmap* GetTarget() const noexcept { return target; }
    void SetTarget(TwBitmap* bitmap) noexcept { target = bitmap; }
    // Opaque circles, rounded rectangles, polylines and polygons may go to the system route.
    bool GetSystemDrawing() const noexcept { return systemDrawing; }
    void SetSystemDrawing(bool enabled) noexcept { systemDrawing = enabled; }
    // The system backend, null (the default on Linux) for software drawing only.
    void SetSystemRoute(TwSystemDrawing* route) noexcept { systemRoute = route; }

    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;
    TwRect& GetClipRect(TwRect& rect) override;
    void SetClipRect(const TwRect& rect) override;
    void PatBlt(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                std::int32_t alpha, TwColorOp op) override;
    void BitBlt(const TwRect& rect, const TwBitmap& source, std::int32_t sourceX,
                std::int32_t sourceY, std::int32_t alpha, TwColorOp op) override;
    void BlendBlt(const TwRect& rect, const TwAlphaMask& mask, std::int32_t maskX,
                  std::int32_t maskY, TwColor colour, TwColorOp op) override;
    void StretchBlt(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                    std::int32_t alpha, TwColorOp op) override;
    void StretchBltH(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                     std::int32_t alpha, TwColorOp op) override;
    void StretchBltV(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                     std::int32_t alpha, TwColorOp op) override;
    void AlignedTextOut(TwFont* font, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, const TwString& text, std::int32_t flags,
                        TwColor colour, TwColorOp op) override;
    void MoveTo(const TwPoint& point) override;
    void LineTo(const TwPoint& point, TwColor colour, TwColorOp op) override;
    void MoveToSubpixel(const TwPointDouble& point) override;
    void LineToSubpixel(const TwPointDouble& point, TwColor colour, TwColorOp op) override;
    void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   TwColor colour, TwColorOp op) override;
    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       TwColor colour, TwColorOp op) override;
    void FillRectangleGradient(const TwRect& rect, TwColor first, TwColor second,
                               std::int32_t direction, TwColorOp op) override;
    void RoundRectangle(const TwRect& rect, std::int32_t radius, TwColor colour,
                        TwColorOp op) override;
    void FillRoundRectangle(const TwRect& rect, std::int32_t radius, TwColor colour,
                            TwColorOp op) override;
    void Circle(const TwPoint& centre, std::int32_t radius, TwColor colour, TwColorOp op) override;
    void FillCircle(const TwPoint& centre, std::int32_t radius, TwColor colour,
                    TwColorOp op) override;
    void PolyLine(std::span<const TwPoint> points, TwColor colour, TwColorOp op) override;
    void FillPolygon(std::span<const TwPoint> points, TwColor colour, TwColorOp op) override;
    TwColor GetPixel(const TwPoint& point) override;
    void SetPixel(const TwPoint& point, TwColor colour) override;

    // Creates the bitmap at the size with the system flag. False on failure, which leaves it
    // empty (0 x 0).
    static bool CreateBitmap(TwBitmap& bitmap, TwSize size) noexcept;
    // Declares the pixels changed: drops the premultiplied copy of a non-empty bitmap.
    static void UpdateBitmap(TwBitmap& bitmap) noexcept;
    // Makes sure of the premultiplied copy a system alpha blend reads; false for an empty bitmap
    // or when the copy cannot be made.
    [[nodiscard]] static bool PrepareBitmap(TwBitmap& bitmap) noexcept;

private:
    // The opaque-shape rule: Copy, or Alphablend with colour alpha of at least 240.
    static bool IsOpaqueShape(TwColor colour, TwColorOp op) noexcept;
    bool RouteShape(const struct TwSystemShapeRequest& request);
    bool RouteTransfer(const struct TwSystemTransferRequest& request);
    // The system route of an opaque round rectangle, its outline or filled: true when the shape
    // is done, drawn by the system or nothing to draw (corners the software path draws nothing
    // for); false leaves it to the software path.
    bool RouteRoundRectangle(bool filled, const TwRect& rect, std::int32_t radius, TwColor colour,
                             TwColorOp op);

    TwBitmap* target = nullptr;
    bool systemDrawing = false;
    TwSystemDrawing* systemRoute = nullptr;
};
