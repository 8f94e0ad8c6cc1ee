// Small pictures of the envelope's segment shapes, drawn from the shapes themselves, for the
// shape selector of the point-properties menu.
#pragma once

#include "windows/bitmap.h"
#include "xml/values/content.h"

#include <cstdint>
#include <memory>

// Size of a segment shape picture.
inline constexpr std::int32_t TwSegmentShapeIconWidth = 24;
inline constexpr std::int32_t TwSegmentShapeIconHeight = 14;

// A mask picture (white, coverage in the alpha) of a sample envelope of three points of that
// TwEnvelopePointType with a middle curvature (three steps or pulses per segment for the stepped
// types), evaluated per column; a type outside 0 to 8 gives
// an empty picture. GUI thread (allocates).
std::shared_ptr<TwBitmap> TwDrawSegmentShapeIcon(int type);

// A content showing the picture in the style's shape colour; the content keeps the bitmap.
TwContentRef TwSegmentShapeIconContent(int type);
