// TwDrawer: the drawing interface every control draws through; its base is an offset view.
#pragma once

#include "foundation/core/object.h"
#include "foundation/string/string.h"
#include "windows/color.h"
#include "windows/color_op.h"
#include "windows/geometry.h"

#include <cstdint>
#include <span>

class TwAlphaMask;
class TwBitmap;
class TwFont;

// Placement flags of DrawBitmapFrame. Without a horizontal flag the picture is centred
// horizontally, without a vertical one vertically; fill wins over left, left over right (and
// likewise top and bottom).
enum TwBitmapFrameFlags : std::int32_t {
    TwBitmapFrameLeft = 0x01,
    TwBitmapFrameRight = 0x02,
    TwBitmapFrameFillWidth = 0x04,
    TwBitmapFrameTop = 0x08,
    TwBitmapFrameBottom = 0x10,
    TwBitmapFrameFillHeight = 0x20,
};

// Coordinates are integer pixels from the top-left corner (doubles for the sub-pixel pen);
// rectangles are inclusive; every primitive that takes a colour operation takes it last, and
// values outside 1 to 16 draw nothing. Transfers take their constant alpha from the low 8 bits of
// the alpha argument.
//
// The base bodies form an offset view: each operation goes to the target drawer with the x and y
// offsets added to target coordinates (source coordinates pass unchanged); without a target they
// do nothing and answer 0 or an empty rectangle. GUI thread.
class TwDrawer : public TwObject {
public:
    TwDrawer() = default;
    // A view of the target drawer shifted by the offsets; the target is borrowed.
    TwDrawer(TwDrawer* target, std::int32_t offsetX, std::int32_t offsetY) noexcept
        : targetDrawer(target), offsetX(offsetX), offsetY(offsetY) {}
    TwDrawer(const TwDrawer&) = delete;
    TwDrawer& operator=(const TwDrawer&) = delete;
    ~TwDrawer() override;

    // The width override, else the target's width minus the x offset.
    virtual std::int32_t GetWidth();
    virtual std::int32_t GetHeight();
    virtual TwRect& GetClipRect(TwRect& rect);
    virtual void SetClipRect(const TwRect& rect);

    // Tiles the source rectangle over the target rectangle from its top-left corner.
    virtual void PatBlt(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                        std::int32_t alpha, TwColorOp op);
    // Target pixel (x, y) takes source pixel (sourceX + x - left, sourceY + y - top).
    virtual void BitBlt(const TwRect& rect, const TwBitmap& source, std::int32_t sourceX,
                        std::int32_t sourceY, std::int32_t alpha, TwColorOp op);
    // Draws the mask in the colour, each mask value the coverage of its pixel.
    virtual void BlendBlt(const TwRect& rect, const TwAlphaMask& mask, std::int32_t maskX,
                          std::int32_t maskY, TwColor colour, TwColorOp op);
    // Scales the source rectangle to the target rectangle, sampling bilinearly.
    virtual void StretchBlt(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                            std::int32_t alpha, TwColorOp op);
    // Scales across the width, repeats the source rows downward.
    virtual void StretchBltH(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                             std::int32_t alpha, TwColorOp op);
    // Scales down the height, repeats the source columns rightward.
    virtual void StretchBltV(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                             std::int32_t alpha, TwColorOp op);
    // Places the source rectangle in the frame at its own size when it fits, else shrunk with its
    // aspect kept, aligned by the placement flags; draws through this drawer's BitBlt or
    // StretchBlt. A frame or source of zero or negative extent draws nothing.
    virtual void DrawBitmapFrame(const TwRect& frame, const TwBitmap& bitmap,
                                 const TwRect& sourceRect, std::int32_t flags, std::int32_t alpha,
                                 TwColorOp op);
    // Text aligned and wrapped in the inclusive rectangle (TwTextAlignFlags); 8-bit text is UTF-8.
    virtual void AlignedTextOut(TwFont* font, std::int32_t left, std::int32_t top,
                                std::int32_t right, std::int32_t bottom, const TwString& text,
                                std::int32_t flags, TwColor colour, TwColorOp op);
    virtual void MoveTo(const TwPoint& point);
    virtual void LineTo(const TwPoint& point, TwColor colour, TwColorOp op);
    virtual void MoveToSubpixel(const TwPointDouble& point);
    virtual void LineToSubpixel(const TwPointDouble& point, TwColor colour, TwColorOp op);
    virtual void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom, TwColor colour, TwColorOp op);
    virtual void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom, TwColor colour, TwColorOp op);
    // Direction 1 shades left to right, any other value top to bottom.
    virtual void FillRectangleGradient(const TwRect& rect, TwColor first, TwColor second,
                                       std::int32_t direction, TwColorOp op);
    virtual void RoundRectangle(const TwRect& rect, std::int32_t radius, TwColor colour,
                                TwColorOp op);
    virtual void FillRoundRectangle(const TwRect& rect, std::int32_t radius, TwColor colour,
                                    TwColorOp op);
    virtual void Circle(const TwPoint& centre, std::int32_t radius, TwColor colour, TwColorOp op);
    virtual void FillCircle(const TwPoint& centre, std::int32_t radius, TwColor colour,
                            TwColorOp op);
    // An open line through the points in order.
    virtual void PolyLine(std::span<const TwPoint> points, TwColor colour, TwColorOp op);
    // The closed polygon of the points (the last joined to the first).
    virtual void FillPolygon(std::span<const TwPoint> points, TwColor colour, TwColorOp op);
    // Opaque black outside the clip rectangle.
    virtual TwColor GetPixel(const TwPoint& point);
    // Stores the colour unchanged; nothing outside the clip rectangle.
    virtual void SetPixel(const TwPoint& point, TwColor colour);

    // Alpha of the one-pixel text shadow drawn under fonts taller than 10 pixels; 0 = none.
    std::uint8_t GetTextShadowAlpha() const noexcept { return textShadowAlpha; }
    void SetTextShadowAlpha(std::uint8_t alpha) noexcept { textShadowAlpha = alpha; }
    void SetSizeOverride(std::int32_t width, std::int32_t height) noexcept {
        widthOverride = width;
        heightOverride = height;
    }

private:
    TwRect Shift(const TwRect& rect) const noexcept;
    TwPoint Shift(const TwPoint& point) const noexcept;

    TwDrawer* targetDrawer = nullptr;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t widthOverride = 0;
    std::int32_t heightOverride = 0;
    std::uint8_t textShadowAlpha = 0;
};
