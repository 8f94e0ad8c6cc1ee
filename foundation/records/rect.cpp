// Intersection of rectangles.
#include "foundation/records/rect.h"

#include <algorithm>

TwRect& TwRect::Intersect(const TwRect& a, const TwRect& b) noexcept {
    // Read every coordinate before writing: this rectangle may be a or b.
    const TwRect result{std::max(a.left, b.left), std::max(a.top, b.top),
                        std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    *this = result;
    return *this;
}
