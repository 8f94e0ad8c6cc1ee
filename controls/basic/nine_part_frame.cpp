// Bitmap parts and nine-part frames drawn through the drawer's blit operations.
#include "controls/basic/nine_part_frame.h"

#include "foundation/core/exception.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"

namespace {

bool IsEmpty(const TwBitmap& bitmap) noexcept {
    return bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1;
}

} // namespace

void TwDrawBitmapPart(TwDrawer& drawer, const TwRect& destination, const TwBitmap& bitmap,
                      const TwRect& source, std::uint8_t mode, std::int32_t alpha, TwColorOp op) {
    if (IsEmpty(bitmap)) {
        return;
    }
    switch (mode) {
    case TwBitmapLayoutStretch:
        drawer.StretchBlt(destination, bitmap, source, alpha, op);
        return;
    case TwBitmapLayoutRepeatX:
        drawer.StretchBltV(destination, bitmap, source, alpha, op);
        return;
    case TwBitmapLayoutRepeatY:
        drawer.StretchBltH(destination, bitmap, source, alpha, op);
        return;
    case TwBitmapLayoutRepeat:
        drawer.PatBlt(destination, bitmap, source, alpha, op);
        return;
    default:
        throw TwException("TwDrawBitmapPart",
                          "Invalid bitmap layout flags specified for processing.");
    }
}

void TwDrawNinePartFrame(TwDrawer& drawer, const TwRect& destination, const TwBitmap& bitmap,
                         const TwRect& source, const TwNinePartFrame& frame, std::int32_t alpha,
                         TwColorOp op) {
    if (IsEmpty(bitmap)) {
        return;
    }
    const std::int32_t l = destination.left;
    const std::int32_t t = destination.top;
    const std::int32_t r = destination.right;
    const std::int32_t b = destination.bottom;
    const std::int32_t sl = source.left;
    const std::int32_t st = source.top;
    const std::int32_t sr = source.right;
    const std::int32_t sb = source.bottom;
    const std::int32_t bx = frame.borderX;
    const std::int32_t by = frame.borderY;

    if (r - l == sr - sl && b - t == sb - st) {
        drawer.BitBlt(destination, bitmap, sl, st, alpha, op);
        return;
    }
    if (by > 0) {
        TwDrawBitmapPart(drawer, TwRect{l + bx, t, r - bx, t + by - 1}, bitmap,
                         TwRect{sl + bx, st, sr - bx, st + by - 1}, frame.topBottomMode, alpha, op);
        TwDrawBitmapPart(drawer, TwRect{l + bx, b - by + 1, r - bx, b}, bitmap,
                         TwRect{sl + bx, sb - by + 1, sr - bx, sb}, frame.topBottomMode, alpha, op);
        if (bx >= 1) {
            drawer.BitBlt(TwRect{l, t, l + bx - 1, t + by - 1}, bitmap, sl, st, alpha, op);
            drawer.BitBlt(TwRect{l, b - by + 1, l + bx - 1, b}, bitmap, sl, sb - by + 1, alpha, op);
            drawer.BitBlt(TwRect{r - bx + 1, t, r, t + by - 1}, bitmap, sr - bx + 1, st, alpha, op);
            drawer.BitBlt(TwRect{r - bx + 1, b - by + 1, r, b}, bitmap, sr - bx + 1, sb - by + 1,
                          alpha, op);
        }
    }
    if (bx > 0) {
        TwDrawBitmapPart(drawer, TwRect{l, t + by, l + bx - 1, b - by}, bitmap,
                         TwRect{sl, st + by, sl + bx - 1, sb - by}, frame.leftRightMode, alpha, op);
        TwDrawBitmapPart(drawer, TwRect{r - bx + 1, t + by, r, b - by}, bitmap,
                         TwRect{sr - bx + 1, st + by, sr, sb - by}, frame.leftRightMode, alpha, op);
    }
    TwDrawBitmapPart(drawer, TwRect{l + bx, t + by, r - bx, b - by}, bitmap,
                     TwRect{sl + bx, st + by, sr - bx, sb - by}, frame.centreMode, alpha, op);
}

void TwDrawBitmapCentred(TwDrawer& drawer, std::int32_t x, std::int32_t y, const TwBitmap& bitmap,
                         std::int32_t alpha, TwColorOp op) {
    const std::int32_t width = bitmap.GetWidth();
    const std::int32_t height = bitmap.GetHeight();
    const std::int32_t left = x - width / 2;
    const std::int32_t top = y - height / 2;
    drawer.BitBlt(TwRect{left, top, left + width - 1, top + height - 1}, bitmap, 0, 0, alpha, op);
}
