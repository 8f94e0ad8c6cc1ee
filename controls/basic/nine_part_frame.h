// Bitmap parts and nine-part frames drawn through any drawer: stretched, repeated or tiled.
#pragma once

#include "windows/color_op.h"
#include "windows/geometry.h"

#include <cstdint>

class TwBitmap;
class TwDrawer;

// How a source rectangle fills a destination rectangle (the values of a style's fill modes).
enum TwBitmapLayoutMode : std::uint8_t {
    // Stretched in both directions (StretchBlt).
    TwBitmapLayoutStretch = 0,
    // Stretched vertically, repeated side by side (StretchBltV).
    TwBitmapLayoutRepeatX = 1,
    // Stretched horizontally, repeated one below the other (StretchBltH).
    TwBitmapLayoutRepeatY = 2,
    // Tiled in both directions from the destination's top left (PatBlt).
    TwBitmapLayoutRepeat = 3,
};

// The border sizes and fill modes of a nine-part frame. The corners are borderX x borderY in
// the source; they are drawn unscaled unless target borders are given (a scaled look), then
// stretched to targetBorderX x targetBorderY. The top and bottom edges use topBottomMode, the left
// and right ones leftRightMode.
struct TwNinePartFrame {
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    std::uint8_t centreMode = TwBitmapLayoutStretch;
    std::uint8_t topBottomMode = TwBitmapLayoutStretch;
    std::uint8_t leftRightMode = TwBitmapLayoutStretch;
    // Corner sizes in the destination; -1: the source's.
    std::int32_t targetBorderX = -1;
    std::int32_t targetBorderY = -1;
};

// Fills the destination from the bitmap's source rectangle by the mode; alpha and operation pass
// to the drawer's blit unchanged. A bitmap narrower or lower than one pixel draws nothing. A mode
// above 3 throws TwException "Invalid bitmap layout flags specified for processing.".
void TwDrawBitmapPart(TwDrawer& drawer, const TwRect& destination, const TwBitmap& bitmap,
                      const TwRect& source, std::uint8_t mode, std::int32_t alpha, TwColorOp op);

// Cuts the source into nine parts by the borders and draws them into the destination: corners
// copied unscaled, edges and centre by their modes. A destination of the source's size gets one
// plain copy. Without a vertical border no horizontal edges and no corners are drawn, without a
// horizontal border no side edges and no corners; borders 0, 0 draw the whole source as the
// centre. A destination smaller than both borders yields empty or inverted edge rectangles, which
// go to the drawer as they are. An unknown mode throws as in TwDrawBitmapPart after the parts
// before it were drawn.
void TwDrawNinePartFrame(TwDrawer& drawer, const TwRect& destination, const TwBitmap& bitmap,
                         const TwRect& source, const TwNinePartFrame& frame, std::int32_t alpha,
                         TwColorOp op);

// Copies the whole bitmap unscaled so that its centre lies at (x, y): left x - w / 2, top
// y - h / 2. Used for point markers.
void TwDrawBitmapCentred(TwDrawer& drawer, std::int32_t x, std::int32_t y, const TwBitmap& bitmap,
                         std::int32_t alpha, TwColorOp op);
