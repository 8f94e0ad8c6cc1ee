// Cohen-Sutherland clipping in one pass: the x edges, then the y edges.
#include "raster/line_clip.h"

#include <cstdint>
#include <utility>

namespace {

// Each side has its own bit, so the codes of two points can be combined: above and to the left is
// 1 + 4 = 5. A point exactly on an edge gets no bit and counts as inside.
enum : int { OutLeft = 1, OutRight = 2, OutTop = 4, OutBottom = 8 };

template <typename Value, typename Rect>
int OutCode(Value x, Value y, const Rect& rect) noexcept {
    int code = 0;
    if (rect.left > x) {
        code |= OutLeft;
    }
    if (rect.right < x) {
        code |= OutRight;
    }
    if (rect.top > y) {
        code |= OutTop;
    }
    if (rect.bottom < y) {
        code |= OutBottom;
    }
    return code;
}

// 32-bit edges widened to match the 64-bit points, so that subtracting coordinates cannot
// overflow.
struct Box64 {
    std::int64_t left, top, right, bottom;
};

struct BoxDouble {
    double left, top, right, bottom;
};

// Products of two coordinate differences: 128 bits for integers, so that any 32-bit coordinates
// stay exact.
template <typename Value>
struct Wide {
    using Type = Value;
};
// Differences of 32-bit coordinates reach 2^32 - 1, so a product can approach 2^64, beyond a
// signed 64-bit value.
template <>
struct Wide<std::int64_t> {
    using Type = __int128;
};

// a + b x c / d with the product formed first and the quotient truncated toward zero.
template <typename Value>
Value MoveBy(Value a, Value b, Value c, Value d) noexcept {
    using W = typename Wide<Value>::Type;
    return static_cast<Value>(static_cast<W>(a) +
                              static_cast<W>(b) * static_cast<W>(c) / static_cast<W>(d));
}

// One clipping pass over points of Value.
template <typename Value, typename Rect>
bool ClipPoints(const Rect& rect, Value& px, Value& py, Value& qx, Value& qy) noexcept {
    int p = OutCode(px, py, rect);
    int q = OutCode(qx, qy, rect);
    // A shared bit puts both ends beyond the same side, so no part of the line can be inside.
    if ((p & q) != 0) {
        return false;
    }
    const int both = p | q;
    // Requires px <= qx, which both callers ensure by swapping. Then only p can need the left edge
    // and only q the right, and qx - px is not zero.
    if (both & OutLeft) {
        py = MoveBy<Value>(py, qy - py, rect.left - px, qx - px);
        px = rect.left;
    }
    if (both & OutRight) {
        qy = MoveBy<Value>(qy, -(qy - py), qx - rect.right, qx - px);
        qx = rect.right;
    }
    // Moving the ends changes their y, so the codes are taken again. In a box of 0 to 9, (-10, 0)
    // to (10, 20) becomes (0, 10) to (9, 19), now wholly below and rejected.
    p = OutCode(px, py, rect);
    q = OutCode(qx, qy, rect);
    if ((p & q) != 0) {
        return false;
    }
    const int again = p | q;
    if (again & OutTop) {
        // The ends are not ordered by y, so the one that lies outside must be found first.
        if (py < rect.top) {
            px = MoveBy<Value>(px, rect.top - py, qx - px, qy - py);
            py = rect.top;
        } else {
            qx = MoveBy<Value>(qx, rect.top - qy, qx - px, qy - py);
            qy = rect.top;
        }
    }
    if (again & OutBottom) {
        if (py > rect.bottom) {
            px = MoveBy<Value>(px, -(qx - px), py - rect.bottom, qy - py);
            py = rect.bottom;
        } else {
            qx = MoveBy<Value>(qx, -(qx - px), qy - rect.bottom, qy - py);
            qy = rect.bottom;
        }
    }
    return true;
}

} // namespace

bool ClipLine(const TwRect& rect, TwPoint& first, TwPoint& second) noexcept {
    if (rect.right < rect.left || rect.bottom < rect.top) {
        return false;
    }
    // Callers may get the ends back exchanged, even when the result is false; the clipped
    // coordinates are stored only on success.
    if (first.x > second.x) {
        std::swap(first, second);
    }
    const Box64 box{rect.left, rect.top, rect.right, rect.bottom};
    std::int64_t px = first.x, py = first.y, qx = second.x, qy = second.y;
    if (!ClipPoints(box, px, py, qx, qy)) {
        return false;
    }
    first = TwPoint{static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)};
    second = TwPoint{static_cast<std::int32_t>(qx), static_cast<std::int32_t>(qy)};
    return true;
}

bool ClipLineDouble(double left, double top, double right, double bottom, TwPointDouble& first,
                    TwPointDouble& second) noexcept {
    // 1e-50: only a rectangle of real extent can hold a sub-pixel line.
    if (!(left + 1e-50 < right) || !(top + 1e-50 < bottom)) {
        return false;
    }
    if (second.x < first.x) {
        std::swap(first, second);
    }
    const BoxDouble box{left, top, right, bottom};
    // Works directly on the caller's points, so after a rejection they may already be partly
    // moved.
    return ClipPoints(box, first.x, first.y, second.x, second.y);
}
