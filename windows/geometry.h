// Points and inclusive rectangles in pixel coordinates, shared by bitmaps and drawers.
#pragma once

// TwRect, the inclusive rectangle, is the foundation's.
#include "foundation/records/rect.h"

#include <cstdint>

// x to the right, y downward from the top-left pixel (0, 0).
struct TwPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend constexpr bool operator==(const TwPoint&, const TwPoint&) = default;
};

// A point of the sub-pixel pen, in the same system as TwPoint.
struct TwPointDouble {
    double x = 0.0;
    double y = 0.0;
};

// A width and a height in pixels.
struct TwSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend constexpr bool operator==(const TwSize&, const TwSize&) = default;
};
