// Bitmap parts and nine-part frames drawn through the drawer's blit operations.
#include "controls/basic/nine_part_frame.h"

#include "foundation/core/exception.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"

namespace {

// Draws bitmaps through a drawer, whole or cut into parts. The nine-part frame works out matching
// source and destination rectangles, sends edges and centre through the part function, which picks
// a blit from the fill mode, and blits the corners itself. Rectangles include their right and
// bottom edges, hence the recurring + 1 and - 1. For a bitmap without pixels the part and frame
// functions return at once, before the mode is looked at.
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
    // The mode names the repeated axis and the blit the stretched one, so RepeatX goes with V and
    // RepeatY with H.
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
    // Destination corner sizes.
    const std::int32_t dx = frame.targetBorderX < 0 ? bx : frame.targetBorderX;
    // Zero counts as a given size; only negative values fall back to the source border.
    const std::int32_t dy = frame.targetBorderY < 0 ? by : frame.targetBorderY;
    const bool unscaled = dx == bx && dy == by;

    // Equal sizes need no cutting, since one copy places every pixel. The fill modes are not
    // looked at on this path, so an unknown one does not throw here.
    if (unscaled && r - l == sr - sl && b - t == sb - st) {
        drawer.BitBlt(destination, bitmap, sl, st, alpha, op);
        return;
    }
    // A corner: copied when unscaled, else stretched from the source corner.
    const auto corner = [&](const TwRect& target, std::int32_t x, std::int32_t y) {
        if (unscaled) {
            drawer.BitBlt(target, bitmap, x, y, alpha, op);
        } else {
            drawer.StretchBlt(target, bitmap, TwRect{x, y, x + bx - 1, y + by - 1}, alpha, op);
        }
    };
    if (by > 0) {
        // With 10 pixel borders, a source from column 0 to 29 and a destination from 0 to 99, the
        // top edge fills columns 10 to 89 from source columns 10 to 19; the right corners then
        // start at 90 and 20.
        TwDrawBitmapPart(drawer, TwRect{l + dx, t, r - dx, t + dy - 1}, bitmap,
                         TwRect{sl + bx, st, sr - bx, st + by - 1}, frame.topBottomMode, alpha, op);
        TwDrawBitmapPart(drawer, TwRect{l + dx, b - dy + 1, r - dx, b}, bitmap,
                         TwRect{sl + bx, sb - by + 1, sr - bx, sb}, frame.topBottomMode, alpha, op);
        // borderY is already positive here, so corners need both borders.
        if (bx >= 1) {
            corner(TwRect{l, t, l + dx - 1, t + dy - 1}, sl, st);
            corner(TwRect{l, b - dy + 1, l + dx - 1, b}, sl, sb - by + 1);
            corner(TwRect{r - dx + 1, t, r, t + dy - 1}, sr - bx + 1, st);
            corner(TwRect{r - dx + 1, b - dy + 1, r, b}, sr - bx + 1, sb - by + 1);
        }
    }
    if (bx > 0) {
        TwDrawBitmapPart(drawer, TwRect{l, t + dy, l + dx - 1, b - dy}, bitmap,
                         TwRect{sl, st + by, sl + bx - 1, sb - by}, frame.leftRightMode, alpha, op);
        TwDrawBitmapPart(drawer, TwRect{r - dx + 1, t + dy, r, b - dy}, bitmap,
                         TwRect{sr - bx + 1, st + by, sr, sb - by}, frame.leftRightMode, alpha, op);
    }
    // With all borders 0 this is the only part drawn, and it covers the whole destination.
    TwDrawBitmapPart(drawer, TwRect{l + dx, t + dy, r - dx, b - dy}, bitmap,
                     TwRect{sl + bx, st + by, sr - bx, sb - by}, frame.centreMode, alpha, op);
}

void TwDrawBitmapCentred(TwDrawer& drawer, std::int32_t x, std::int32_t y, const TwBitmap& bitmap,
                         std::int32_t alpha, TwColorOp op) {
    const std::int32_t width = bitmap.GetWidth();
    const std::int32_t height = bitmap.GetHeight();
    // The halves are integer divisions: at x = 10 a width of 5 covers 8 to 12 and a width of 4
    // covers 8 to 11, so even sizes reach one pixel further to the left.
    const std::int32_t left = x - width / 2;
    const std::int32_t top = y - height / 2;
    drawer.BitBlt(TwRect{left, top, left + width - 1, top + height - 1}, bitmap, 0, 0, alpha, op);
}
