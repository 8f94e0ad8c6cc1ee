// Clipping of line segments to inclusive rectangles, in integers and in doubles.
#pragma once

#include "windows/geometry.h"

// Orders the points so that first.x <= second.x (exchanging them when first.x > second.x) and cuts
// the segment to the rectangle: left and right edges first, then top and bottom, by interpolation
// truncated toward zero. False when the rectangle is empty or the segment misses it. Any 32-bit
// coordinates are accepted; the results lie inside the rectangle.
bool ClipLine(const TwRect& rect, TwPoint& first, TwPoint& second) noexcept;

// The same in doubles without truncation; false unless left + 1e-50 < right and top + 1e-50 <
// bottom, so a rectangle one pixel wide or high (as inclusive integers) is rejected. Orders the
// points so that first.x <= second.x.
bool ClipLineDouble(double left, double top, double right, double bottom, TwPointDouble& first,
                    TwPointDouble& second) noexcept;
