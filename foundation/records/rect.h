// TwRect: the integer rectangle of positions, sizes and clipping areas, corners inclusive.
#pragma once

#include "foundation/records/vector2d.h"

#include <cstdint>

// Covers the columns left to right and the rows top to bottom, both ends included, so a
// rectangle one pixel wide has left == right. left > right or top > bottom is empty; nothing
// here normalises a rectangle. A plain value record: TwRect r{left, top, right, bottom}.
struct TwRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    // Makes this rectangle the intersection of a and b (largest left and top, smallest right and
    // bottom) and returns it. This rectangle may be a or b. Rectangles that do not overlap give
    // an empty rectangle, returned as computed.
    TwRect& Intersect(const TwRect& a, const TwRect& b) noexcept;

    // Whether the point lies inside, edges included; an empty rectangle contains no point.
    bool Contains(const TwVector2DT<int>& point) const noexcept {
        return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
    }

    bool IsEmpty() const noexcept { return left > right || top > bottom; }
    // Columns and rows covered (right - left + 1, bottom - top + 1); 0 or less when empty.
    // Computed in 64 bits, so extreme coordinates do not overflow.
    std::int64_t GetWidth() const noexcept { return static_cast<std::int64_t>(right) - left + 1; }
    std::int64_t GetHeight() const noexcept { return static_cast<std::int64_t>(bottom) - top + 1; }

    friend constexpr bool operator==(const TwRect& a, const TwRect& b) = default;
};
