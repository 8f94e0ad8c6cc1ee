// Antialiased integer lines, the pen operations and open polylines, one instance per step.
#pragma once

#include "raster/detail/plot.h"
#include "raster/line_clip.h"
#include "windows/bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace TwBitmapOps {

// The segment between two inclusive end points, one pixel wide: per column of the major axis the
// pixel on the line and its neighbour share 255 by the ideal line's offset in 1/256 pixel. Both
// end points of the clipped segment get 255; no pixel is stepped twice; a segment and its reverse
// give the same pixels.
template <typename Step>
void DrawLine(TwBitmap& target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              const Step& step) noexcept {
    TwPoint first{x0, y0};
    TwPoint second{x1, y1};
    if (!ClipLine(target.GetClipRect(), first, second)) {
        return;
    }
    // Clipped points lie inside the bitmap, so every value below is small; 64 bits keep the
    // accumulator (512 x an extent) exact.
    std::int64_t major = first.x, minor = first.y;
    std::int64_t majorEnd = second.x, minorEnd = second.y;
    const bool xMajor = std::abs(second.x - first.x) > std::abs(second.y - first.y);
    if (!xMajor) {
        std::swap(major, minor);
        std::swap(majorEnd, minorEnd);
    }
    const std::int64_t majorExtent = std::abs(majorEnd - major);
    const std::int64_t minorExtent = std::abs(minorEnd - minor);
    const std::int64_t majorStep = majorEnd < major ? -1 : 1;
    // A minor step of 0 is taken as +1; the offset then stays 0.
    const std::int64_t minorStep = minorEnd < minor ? -1 : 1;
    auto plot = [&](std::int64_t a, std::int64_t b, unsigned coverage) {
        if (xMajor) {
            Plot(target, a, b, coverage, step);
        } else {
            Plot(target, b, a, coverage, step);
        }
    };
    std::int64_t error = -majorExtent;
    std::int64_t accumulator = 0; // always 256 x (error + majorExtent)
    while (major != majorEnd) {
        const std::int64_t offset = accumulator / (2 * majorExtent);
        const auto share = static_cast<unsigned>(offset < 0 ? -offset : offset);
        plot(major, minor, 255 - share);
        if (share > 0) {
            plot(major, offset < 0 ? minor - minorStep : minor + minorStep, share);
        }
        error += 2 * minorExtent;
        accumulator += 512 * minorExtent;
        if (error >= 0) {
            error -= 2 * majorExtent;
            accumulator -= 512 * majorExtent;
            minor += minorStep;
        }
        major += majorStep;
    }
    plot(major, minor, 255);
}

// Draws from the pen to the point unless they are equal, then moves the pen to the point given
// (not to the clipped end).
template <typename Step>
void LineTo(TwBitmap& target, const TwPoint& point, const Step& step) noexcept {
    TwPoint& pen = target.Pen();
    if (pen == point) {
        return;
    }
    DrawLine(target, pen.x, pen.y, point.x, point.y, step);
    pen = point;
}

// The open line through the points: the pen moves to the first, each differing point is joined to
// the pen and becomes it. An empty list draws nothing and leaves the pen.
template <typename Step>
void PolyLine(TwBitmap& target, std::span<const TwPoint> points, const Step& step) noexcept {
    if (points.empty()) {
        return;
    }
    TwPoint& pen = target.Pen();
    pen = points.front();
    for (const TwPoint& point : points.subspan(1)) {
        LineTo(target, point, step);
    }
}

} // namespace TwBitmapOps
