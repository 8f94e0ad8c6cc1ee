// The pictures of the envelope's segment shapes for the shape selector of the point-properties
// menu.
#pragma once

#include "windows/bitmap.h"
#include "xml/values/content.h"

#include <cstdint>
#include <memory>

// Size of a segment shape picture.
inline constexpr std::int32_t TwSegmentShapeIconWidth = 64;
inline constexpr std::int32_t TwSegmentShapeIconHeight = 64;

// A mask picture (white, coverage in the alpha) of the TwEnvelopePointType's curve from (0, 0)
// to (1, 1) in the 58 x 58 square above the point (3, 61): the power, exponential, double and
// cubic curves sampled at 57 columns, a marker (radius 2) at the middle of the power,
// exponential and double curves and at the Bezier curve's handle, a staircase and a pulse
// train for the stepped types. A type outside 0 to 8 gives an empty picture. GUI thread
// (allocates).
std::shared_ptr<TwBitmap> TwDrawSegmentShapeIcon(int type);

// A content showing the type's translated name with the picture above it, in the style's shape
// colour; the content keeps the bitmap.
TwContentRef TwSegmentShapeIconContent(int type);
