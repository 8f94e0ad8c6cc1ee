// The offset view of TwDrawer and the bitmap frame placement.
#include "windows/drawer.h"

#include "windows/bitmap.h"

#include <vector>

namespace {

// Offsets wrap like the 32-bit coordinates they shift.
std::int32_t Add(std::int32_t value, std::int32_t offset) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                     static_cast<std::uint32_t>(offset));
}

} // namespace

TwDrawer::~TwDrawer() = default;

TwRect TwDrawer::Shift(const TwRect& rect) const noexcept {
    return TwRect{Add(rect.left, offsetX), Add(rect.top, offsetY), Add(rect.right, offsetX),
                  Add(rect.bottom, offsetY)};
}

TwPoint TwDrawer::Shift(const TwPoint& point) const noexcept {
    return TwPoint{Add(point.x, offsetX), Add(point.y, offsetY)};
}

std::int32_t TwDrawer::GetWidth() {
    if (widthOverride != 0 || targetDrawer == nullptr) {
        return widthOverride;
    }
    return targetDrawer->GetWidth() - offsetX;
}

std::int32_t TwDrawer::GetHeight() {
    if (heightOverride != 0 || targetDrawer == nullptr) {
        return heightOverride;
    }
    return targetDrawer->GetHeight() - offsetY;
}

TwRect& TwDrawer::GetClipRect(TwRect& rect) {
    if (targetDrawer == nullptr) {
        rect = TwRect{0, 0, -1, -1};
        return rect;
    }
    targetDrawer->GetClipRect(rect);
    rect = TwRect{Add(rect.left, -offsetX), Add(rect.top, -offsetY), Add(rect.right, -offsetX),
                  Add(rect.bottom, -offsetY)};
    return rect;
}

void TwDrawer::SetClipRect(const TwRect& rect) {
    if (targetDrawer != nullptr) {
        targetDrawer->SetClipRect(Shift(rect));
    }
}

void TwDrawer::PatBlt(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                      std::int32_t alpha, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->PatBlt(Shift(rect), source, sourceRect, alpha, op);
    }
}

void TwDrawer::BitBlt(const TwRect& rect, const TwBitmap& source, std::int32_t sourceX,
                      std::int32_t sourceY, std::int32_t alpha, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->BitBlt(Shift(rect), source, sourceX, sourceY, alpha, op);
    }
}

void TwDrawer::BlendBlt(const TwRect& rect, const TwAlphaMask& mask, std::int32_t maskX,
                        std::int32_t maskY, TwColor colour, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->BlendBlt(Shift(rect), mask, maskX, maskY, colour, op);
    }
}

void TwDrawer::StretchBlt(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                          std::int32_t alpha, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->StretchBlt(Shift(rect), source, sourceRect, alpha, op);
    }
}

void TwDrawer::StretchBltH(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                           std::int32_t alpha, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->StretchBltH(Shift(rect), source, sourceRect, alpha, op);
    }
}

void TwDrawer::StretchBltV(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                           std::int32_t alpha, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->StretchBltV(Shift(rect), source, sourceRect, alpha, op);
    }
}

void TwDrawer::DrawBitmapFrame(const TwRect& frame, const TwBitmap& bitmap,
                               const TwRect& sourceRect, std::int32_t flags, std::int32_t alpha,
                               TwColorOp op) {
    // Extents one less than the sizes in pixels, with 128-bit products, so that no rectangle
    // overflows them.
    const std::int64_t sw = static_cast<std::int64_t>(sourceRect.right) - sourceRect.left;
    const std::int64_t sh = static_cast<std::int64_t>(sourceRect.bottom) - sourceRect.top;
    const std::int64_t fw = static_cast<std::int64_t>(frame.right) - frame.left;
    const std::int64_t fh = static_cast<std::int64_t>(frame.bottom) - frame.top;
    if (sw <= 0 || sh <= 0 || fw <= 0 || fh <= 0) {
        return;
    }
    std::int64_t w;
    std::int64_t h;
    if (sw <= fw && sh <= fh) {
        w = sw;
        h = sh;
    } else if (static_cast<__int128>(fh) * sw < static_cast<__int128>(fw) * sh) {
        w = static_cast<std::int64_t>(static_cast<__int128>(fh) * sw / sh);
        h = fh;
    } else {
        w = fw;
        h = static_cast<std::int64_t>(static_cast<__int128>(fw) * sh / sw);
    }
    std::int64_t x;
    if (flags & TwBitmapFrameFillWidth) {
        x = frame.left;
        w = fw;
    } else if (flags & TwBitmapFrameLeft) {
        x = frame.left;
    } else if (flags & TwBitmapFrameRight) {
        x = frame.right - w;
    } else {
        x = frame.left + (fw - w) / 2;
    }
    std::int64_t y;
    if (flags & TwBitmapFrameFillHeight) {
        y = frame.top;
        h = fh;
    } else if (flags & TwBitmapFrameTop) {
        y = frame.top;
    } else if (flags & TwBitmapFrameBottom) {
        y = frame.bottom - h;
    } else {
        y = frame.top + (fh - h) / 2;
    }
    // x, y, x + w and y + h all lie inside the frame.
    const TwRect target{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                        static_cast<std::int32_t>(x + w), static_cast<std::int32_t>(y + h)};
    if (w == sw && h == sh) {
        BitBlt(target, bitmap, sourceRect.left, sourceRect.top, alpha, op);
    } else {
        StretchBlt(target, bitmap, sourceRect, alpha, op);
    }
}

void TwDrawer::AlignedTextOut(TwFont* font, std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom, const TwString& text, std::int32_t flags,
                              TwColor colour, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->AlignedTextOut(font, Add(left, offsetX), Add(top, offsetY),
                                     Add(right, offsetX), Add(bottom, offsetY), text, flags, colour,
                                     op);
    }
}

void TwDrawer::MoveTo(const TwPoint& point) {
    if (targetDrawer != nullptr) {
        targetDrawer->MoveTo(Shift(point));
    }
}

void TwDrawer::LineTo(const TwPoint& point, TwColor colour, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->LineTo(Shift(point), colour, op);
    }
}

void TwDrawer::MoveToSubpixel(const TwPointDouble& point) {
    if (targetDrawer != nullptr) {
        targetDrawer->MoveToSubpixel(TwPointDouble{point.x + offsetX, point.y + offsetY});
    }
}

void TwDrawer::LineToSubpixel(const TwPointDouble& point, TwColor colour, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->LineToSubpixel(TwPointDouble{point.x + offsetX, point.y + offsetY}, colour,
                                     op);
    }
}

void TwDrawer::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom, TwColor colour, TwColorOp op) {
    if (targetDrawer != nullptr) {
        const TwRect r = Shift(TwRect{left, top, right, bottom});
        targetDrawer->Rectangle(r.left, r.top, r.right, r.bottom, colour, op);
    }
}

void TwDrawer::FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, TwColor colour, TwColorOp op) {
    if (targetDrawer != nullptr) {
        const TwRect r = Shift(TwRect{left, top, right, bottom});
        targetDrawer->FillRectangle(r.left, r.top, r.right, r.bottom, colour, op);
    }
}

void TwDrawer::FillRectangleGradient(const TwRect& rect, TwColor first, TwColor second,
                                     std::int32_t direction, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->FillRectangleGradient(Shift(rect), first, second, direction, op);
    }
}

void TwDrawer::RoundRectangle(const TwRect& rect, std::int32_t radius, TwColor colour,
                              TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->RoundRectangle(Shift(rect), radius, colour, op);
    }
}

void TwDrawer::FillRoundRectangle(const TwRect& rect, std::int32_t radius, TwColor colour,
                                  TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->FillRoundRectangle(Shift(rect), radius, colour, op);
    }
}

void TwDrawer::Circle(const TwPoint& centre, std::int32_t radius, TwColor colour, TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->Circle(Shift(centre), radius, colour, op);
    }
}

void TwDrawer::FillCircle(const TwPoint& centre, std::int32_t radius, TwColor colour,
                          TwColorOp op) {
    if (targetDrawer != nullptr) {
        targetDrawer->FillCircle(Shift(centre), radius, colour, op);
    }
}

void TwDrawer::PolyLine(std::span<const TwPoint> points, TwColor colour, TwColorOp op) {
    if (targetDrawer == nullptr) {
        return;
    }
    if (offsetX == 0 && offsetY == 0) {
        targetDrawer->PolyLine(points, colour, op);
        return;
    }
    std::vector<TwPoint> shifted;
    shifted.reserve(points.size());
    for (const TwPoint& point : points) {
        shifted.push_back(Shift(point));
    }
    targetDrawer->PolyLine(shifted, colour, op);
}

void TwDrawer::FillPolygon(std::span<const TwPoint> points, TwColor colour, TwColorOp op) {
    if (targetDrawer == nullptr) {
        return;
    }
    if (offsetX == 0 && offsetY == 0) {
        targetDrawer->FillPolygon(points, colour, op);
        return;
    }
    std::vector<TwPoint> shifted;
    shifted.reserve(points.size());
    for (const TwPoint& point : points) {
        shifted.push_back(Shift(point));
    }
    targetDrawer->FillPolygon(shifted, colour, op);
}

TwColor TwDrawer::GetPixel(const TwPoint& point) {
    if (targetDrawer == nullptr) {
        return TwColor{0, 0, 0, 255};
    }
    return targetDrawer->GetPixel(Shift(point));
}

void TwDrawer::SetPixel(const TwPoint& point, TwColor colour) {
    if (targetDrawer != nullptr) {
        targetDrawer->SetPixel(Shift(point), colour);
    }
}
