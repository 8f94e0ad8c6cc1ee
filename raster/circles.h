// Antialiased circle outlines and discs, one instance per step.
#pragma once

#include "raster/detail/plot.h"
#include "windows/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace TwBitmapOps {

// Radii up to this keep r x r + 2r inside a signed 32-bit integer; larger ones draw nothing.
inline constexpr std::int32_t MaximumCircleRadius = 46339;

namespace detail {

// Column values of the two-pixel ring: the exact radius at column i lies between the outer pixel
// at distance j (coverage b) and the inner pixel at j - 1 (coverage 255 - b).
struct RingColumn {
    std::int64_t j;
    unsigned b;
};

inline RingColumn RingAt(std::int64_t squaredRadius, std::int64_t i) noexcept {
    const auto s = static_cast<float>(std::sqrt(static_cast<double>(squaredRadius - i * i)));
    const auto j = static_cast<std::int64_t>(s + 1.0f);
    const float d = static_cast<float>(j) - s;
    const auto b = static_cast<unsigned>(255.0 - 255.0 * static_cast<double>(d));
    return RingColumn{j, b};
}

// Walks the ring of radius^2 column by column, eight octants per column, never yielding a pixel
// twice: yield(dx, dy, coverage).
template <typename Yield>
void RingWalk(std::int64_t squaredRadius, Yield&& yield) {
    std::int64_t i = 1;
    RingColumn c = RingAt(squaredRadius, i);
    auto outer = [&](std::int64_t j, unsigned b) {
        yield(i, j, b), yield(i, -j, b), yield(-i, j, b), yield(-i, -j, b);
        yield(j, i, b), yield(j, -i, b), yield(-j, i, b), yield(-j, -i, b);
    };
    while (c.j > i + 1) {
        outer(c.j, c.b);
        outer(c.j - 1, 255 - c.b);
        ++i;
        c = RingAt(squaredRadius, i);
    }
    if (c.j == i + 1) {
        outer(c.j, c.b);
        const std::int64_t k = c.j - 1;
        const unsigned inner = 255 - c.b;
        yield(i, k, inner), yield(i, -k, inner), yield(-i, k, inner), yield(-i, -k, inner);
    } else {
        yield(i, i, c.b), yield(i, -i, c.b), yield(-i, i, c.b), yield(-i, -i, c.b);
    }
}

// Coverage of a pixel at squared distance d2 from a centre, for radius rf: 255 within the radius,
// falling linearly to 0 at radius + 1.
inline unsigned DiscCoverage(float radius, std::int64_t squaredDistance) noexcept {
    const auto distance = static_cast<float>(std::sqrt(static_cast<double>(squaredDistance)));
    float u = static_cast<float>(static_cast<double>(radius) - distance) + 1.0f;
    u = std::clamp(u, 0.0f, 1.0f);
    return static_cast<unsigned>(255.0 * static_cast<double>(u));
}

inline bool RejectCircle(const TwRect& clip, std::int64_t x, std::int64_t y,
                         std::int64_t r) noexcept {
    return x - r > clip.right || x + r < clip.left || y - r > clip.bottom || y + r < clip.top;
}

} // namespace detail

// The one-pixel antialiased outline: the four axis pixels at 255, then the ring. Radii beyond
// MaximumCircleRadius (either sign) draw nothing.
template <typename Step>
void DrawCircle(TwBitmap& target, const TwPoint& centre, std::int32_t radius,
                const Step& step) noexcept {
    const TwRect& clip = target.GetClipRect();
    const std::int64_t x = centre.x;
    const std::int64_t y = centre.y;
    const std::int64_t r = radius;
    if (std::abs(r) > MaximumCircleRadius || detail::RejectCircle(clip, x, y, r)) {
        return;
    }
    Plot(target, x, y + r, 255, step);
    Plot(target, x, y - r, 255, step);
    Plot(target, x + r, y, 255, step);
    Plot(target, x - r, y, 255, step);
    if (r == 0) {
        return;
    }
    detail::RingWalk(r * r, [&](std::int64_t dx, std::int64_t dy, unsigned coverage) {
        Plot(target, x + dx, y + dy, coverage, step);
    });
}

// The antialiased disc by rows: end pixels of inner rows, and every pixel of the first and last
// rows, take a coverage by their distance; the soft rim lies outside the radius. A negative radius
// or one beyond MaximumCircleRadius draws nothing.
template <typename Step>
void FillCircle(TwBitmap& target, const TwPoint& centre, std::int32_t radius,
                const Step& step) noexcept {
    const TwRect& clip = target.GetClipRect();
    const std::int64_t x = centre.x;
    const std::int64_t y = centre.y;
    const std::int64_t r = radius;
    if (std::abs(r) > MaximumCircleRadius || detail::RejectCircle(clip, x, y, r)) {
        return;
    }
    const std::int64_t squaredRadius = r * r;
    const auto rf = static_cast<float>(radius);
    if (r == 0) {
        return;
    }
    const std::int64_t dyFirst = std::max(-r, clip.top - y);
    const std::int64_t dyLast = std::min(r, clip.bottom - y);
    for (std::int64_t dy = dyFirst; dy <= dyLast; ++dy) {
        const float a = static_cast<float>(std::abs(dy)) - 0.5f;
        const auto e = static_cast<float>(static_cast<double>(squaredRadius) -
                                          static_cast<double>(a) * static_cast<double>(a));
        const auto s = static_cast<float>(std::sqrt(static_cast<double>(e)));
        const auto w = static_cast<std::int64_t>(static_cast<double>(s) + 0.5);
        const std::int64_t first = std::max(-w, clip.left - x);
        const std::int64_t last = std::min(w, clip.right - x);
        if (first > last) {
            continue;
        }
        TwColor* row = target.GetRow(static_cast<std::int32_t>(y + dy));
        auto stepAt = [&](std::int64_t dx, unsigned coverage) {
            step(row[x + dx], x + dx, y + dy, coverage);
        };
        const bool perPixel = (dy == dyFirst && dyFirst < 0) || dy == dyLast;
        if (perPixel) {
            for (std::int64_t dx = first; dx <= last; ++dx) {
                stepAt(dx, detail::DiscCoverage(rf, dx * dx + dy * dy));
            }
            continue;
        }
        stepAt(first, detail::DiscCoverage(rf, first * first + dy * dy));
        for (std::int64_t dx = first + 1; dx < last; ++dx) {
            stepAt(dx, 255);
        }
        if (last > first) {
            stepAt(last, detail::DiscCoverage(rf, last * last + dy * dy));
        }
    }
}

} // namespace TwBitmapOps
