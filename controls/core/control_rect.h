// Rectangle helpers of the controls: the empty rectangle, intersection and covering union.
#pragma once

#include "windows/geometry.h"

#include <algorithm>

// (0, 0, -1, -1): what a control's rectangles hold when nothing is there.
inline constexpr TwRect TwEmptyRect{0, 0, -1, -1};

// Right < left or bottom < top: nothing inside.
constexpr bool TwIsEmptyRect(const TwRect& rect) noexcept {
    return rect.right < rect.left || rect.bottom < rect.top;
}

// Larger left and top, smaller right and bottom; may be empty.
constexpr TwRect TwIntersectRect(const TwRect& a, const TwRect& b) noexcept {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The smallest rectangle covering both; an empty one adds nothing.
constexpr TwRect TwUnionRect(const TwRect& a, const TwRect& b) noexcept {
    if (TwIsEmptyRect(a)) {
        return b;
    }
    if (TwIsEmptyRect(b)) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Whether inner lies entirely inside outer (an empty inner lies inside everything).
constexpr bool TwRectInside(const TwRect& inner, const TwRect& outer) noexcept {
    return TwIsEmptyRect(inner) ||
           (!TwIsEmptyRect(outer) && inner.left >= outer.left && inner.top >= outer.top &&
            inner.right <= outer.right && inner.bottom <= outer.bottom);
}

constexpr TwRect TwOffsetRect(const TwRect& rect, std::int32_t dx, std::int32_t dy) noexcept {
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

constexpr bool TwRectContains(const TwRect& rect, std::int32_t x, std::int32_t y) noexcept {
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}
