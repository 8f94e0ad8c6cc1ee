// Rounded rectangles: antialiased outlines and filled shapes, one instance per step.
#pragma once

#include "raster/circles.h"
#include "raster/detail/plot.h"
#include "windows/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TwBitmapOps {

// Limited radii up to this keep r x r inside a signed 32-bit integer; larger ones draw nothing.
inline constexpr std::int32_t MaximumCornerRadius = 46340;

// The corner geometry of a rounded rectangle: the radius limited to half the shorter side, and
// the corner centres the radius inside the corners.
struct TwRoundRectangleCorners {
    std::int64_t r = 0;
    std::int64_t xL = 0, xR = 0, yT = 0, yB = 0;
    // False for an inverted rectangle or a limited radius beyond MaximumCornerRadius: nothing is
    // drawn. A negative radius counts as 0 (square corners), so nothing lies outside the rectangle.
    bool valid = false;

    TwRoundRectangleCorners(const TwRect& rect, std::int32_t radius) noexcept {
        if (rect.right < rect.left || rect.bottom < rect.top) {
            return;
        }
        const std::int64_t halfWidth = (std::int64_t{rect.right} - rect.left) / 2;
        const std::int64_t halfHeight = (std::int64_t{rect.bottom} - rect.top) / 2;
        const std::int64_t limit = std::min(halfWidth, halfHeight);
        r = std::clamp<std::int64_t>(radius, 0, limit);
        if (r > MaximumCornerRadius) {
            return;
        }
        xL = rect.left + r;
        xR = rect.right - r;
        yT = rect.top + r;
        yB = rect.bottom - r;
        valid = true;
    }
};

namespace detail {

// Steps the pixels first..last of a row at the coverage, cut to the clip rectangle's columns.
template <typename Step>
void RoundRun(TwBitmap& target, std::int64_t y, std::int64_t first, std::int64_t last,
              const Step& step) noexcept {
    const TwRect& clip = target.GetClipRect();
    if (y < clip.top || y > clip.bottom) {
        return;
    }
    first = std::max<std::int64_t>(first, clip.left);
    last = std::min<std::int64_t>(last, clip.right);
    TwColor* row = target.GetRow(static_cast<std::int32_t>(y));
    for (std::int64_t x = first; x <= last; ++x) {
        step(row[x], x, y, 255);
    }
}

template <typename Step>
void RoundColumn(TwBitmap& target, std::int64_t x, std::int64_t first, std::int64_t last,
                 const Step& step) noexcept {
    const TwRect& clip = target.GetClipRect();
    if (x < clip.left || x > clip.right) {
        return;
    }
    first = std::max<std::int64_t>(first, clip.top);
    last = std::min<std::int64_t>(last, clip.bottom);
    for (std::int64_t y = first; y <= last; ++y) {
        step(target.At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)), x, y, 255);
    }
}

} // namespace detail

// Sides from corner centre to corner centre at 255, then the four quarter rings of the circle
// outline around the corner centres.
template <typename Step>
void DrawRoundRectangle(TwBitmap& target, const TwRect& rect, std::int32_t radius,
                        const Step& step) noexcept {
    const TwRoundRectangleCorners c(rect, radius);
    if (!c.valid) {
        return;
    }
    detail::RoundRun(target, rect.top, c.xL, c.xR - 1, step);
    detail::RoundRun(target, rect.bottom, c.xL, c.xR - 1, step);
    detail::RoundColumn(target, rect.left, c.yT, c.yB - 1, step);
    detail::RoundColumn(target, rect.right, c.yT, c.yB - 1, step);
    Plot(target, c.xR, rect.bottom, 255, step);
    Plot(target, c.xR, rect.top, 255, step);
    Plot(target, rect.right, c.yB, 255, step);
    Plot(target, rect.left, c.yB, 255, step);
    if (c.r == 0) {
        return;
    }
    detail::RingWalk(c.r * c.r, [&](std::int64_t dx, std::int64_t dy, unsigned coverage) {
        const std::int64_t cx = dx > 0 ? c.xR : c.xL;
        const std::int64_t cy = dy > 0 ? c.yB : c.yT;
        Plot(target, cx + dx, cy + dy, coverage, step);
    });
}

// Three bands at 255 and the corner rows, whose end pixels (every pixel on the first and last
// corner rows) take the disc coverage around their corner centre.
template <typename Step>
void FillRoundRectangle(TwBitmap& target, const TwRect& rect, std::int32_t radius,
                        const Step& step) noexcept {
    const TwRoundRectangleCorners c(rect, radius);
    if (!c.valid) {
        return;
    }
    const TwRect& clip = target.GetClipRect();
    const std::int64_t top = std::max<std::int64_t>(rect.top, clip.top);
    const std::int64_t bottom = std::min<std::int64_t>(rect.bottom, clip.bottom);
    if (c.r == 0) {
        for (std::int64_t y = top; y <= bottom; ++y) {
            detail::RoundRun(target, y, rect.left, rect.right, step);
        }
        return;
    }
    for (std::int64_t y = top; y <= std::min(c.yT - 1, bottom); ++y) {
        detail::RoundRun(target, y, c.xL, c.xR - 1, step);
    }
    for (std::int64_t y = std::max(c.yB, top); y <= bottom; ++y) {
        detail::RoundRun(target, y, c.xL, c.xR - 1, step);
    }
    for (std::int64_t y = std::max(c.yT, top); y <= std::min(c.yB - 1, bottom); ++y) {
        detail::RoundRun(target, y, rect.left, rect.right, step);
    }
    const std::int64_t squaredRadius = c.r * c.r;
    const auto rf = static_cast<float>(c.r);
    // Corner rows v = -r .. r: v < 0 above yT, v >= 0 from yB down; only visible rows cost.
    const std::int64_t vFirst = std::max(-c.r, std::min<std::int64_t>(clip.top - c.yT, 0));
    for (std::int64_t v = vFirst; v <= c.r; ++v) {
        const std::int64_t y = v < 0 ? c.yT + v : c.yB + v;
        if (y < clip.top) {
            continue;
        }
        if (y > clip.bottom) {
            if (v < 0) {
                v = -1;
                continue;
            }
            break;
        }
        const float a = static_cast<float>(std::abs(v)) - 0.5f;
        const float a2 = a * a;
        const auto e = static_cast<float>(static_cast<double>(squaredRadius) - a2);
        const auto w = static_cast<float>(std::sqrt(static_cast<double>(e)));
        // 0.99 as a single-precision constant.
        const auto n = static_cast<std::int64_t>(w + 0.99f);
        const bool perPixel = v == -c.r || v == c.r;
        TwColor* row = target.GetRow(static_cast<std::int32_t>(y));
        auto span = [&](std::int64_t first, std::int64_t last, std::int64_t centre) {
            const std::int64_t from = std::max<std::int64_t>(first, clip.left);
            const std::int64_t to = std::min<std::int64_t>(last, clip.right);
            for (std::int64_t x = from; x <= to; ++x) {
                const std::int64_t k = x - centre;
                unsigned coverage = 255;
                if (perPixel || x == c.xL - n || x == c.xR + n) {
                    coverage = detail::DiscCoverage(rf, v * v + k * k);
                }
                step(row[x], x, y, coverage);
            }
        };
        span(c.xL - n, c.xL - 1, c.xL);
        span(c.xR, c.xR + n, c.xR);
    }
}

} // namespace TwBitmapOps
