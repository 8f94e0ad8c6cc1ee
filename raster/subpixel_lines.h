// Lines between real-valued points drawn as bilinear deposits one pixel length apart.
#pragma once

#include "raster/detail/plot.h"
#include "raster/line_clip.h"
#include "windows/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TwBitmapOps {

// Deposits of weight 255 split over the four pixels around each point, from the start of the
// clipped segment in unit steps toward its end. Segments with a non-finite coordinate draw
// nothing; a clip rectangle one pixel wide or high draws nothing.
template <typename Step>
void DrawLineSubpixel(TwBitmap& target, double x0, double y0, double x1, double y1,
                      const Step& step) noexcept {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
        return;
    }
    const TwRect& clip = target.GetClipRect();
    TwPointDouble first{x0, y0};
    TwPointDouble second{x1, y1};
    if (!ClipLineDouble(clip.left, clip.top, clip.right, clip.bottom, first, second)) {
        return;
    }
    const double dx = second.x - first.x;
    const double dy = second.y - first.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    double ux = 1.0;
    double uy = 0.0;
    if (length != 0.0) {
        const double reciprocal = 1.0 / length;
        ux = reciprocal * dx;
        uy = reciprocal * dy;
    }
    // The single-precision constant 1.2e-38 widened to double.
    const double tiny = static_cast<double>(1.2e-38f);
    double x = first.x;
    double y = first.y;
    auto deposit = [&](double px, double py) {
        const auto ix = static_cast<std::int64_t>(px);
        const auto iy = static_cast<std::int64_t>(py);
        const int a = std::clamp(static_cast<int>((px - static_cast<double>(ix)) * 255.0), 0, 254);
        const int b = std::clamp(static_cast<int>((py - static_cast<double>(iy)) * 255.0), 0, 254);
        const unsigned weights[4] = {
            static_cast<unsigned>((b * (a + 1)) >> 8),
            static_cast<unsigned>(((255 - b) * (a + 1)) >> 8),
            static_cast<unsigned>((b * (256 - a)) >> 8),
            static_cast<unsigned>(((255 - b) * (256 - a)) >> 8),
        };
        const std::int64_t xs[4] = {ix + 1, ix + 1, ix, ix};
        const std::int64_t ys[4] = {iy + 1, iy, iy + 1, iy};
        for (int i = 0; i < 4; ++i) {
            if (weights[i] != 0) {
                Plot(target, xs[i], ys[i], weights[i], step);
            }
        }
    };
    if (std::abs(ux) < 0.001) {
        // Near-vertical: y controls, walking down from the end with the smaller y.
        double sx = ux;
        double sy = uy;
        if (second.y < first.y) {
            x = second.x;
            y = second.y;
            sx = -ux;
            sy = -uy;
        }
        const double limit = std::max(first.y, second.y) + tiny;
        while (y <= limit) {
            deposit(x, y);
            x += sx;
            y += sy;
        }
    } else {
        const double limit = second.x + tiny;
        while (x <= limit) {
            deposit(x, y);
            x += ux;
            y += uy;
        }
    }
}

// Draws from the sub-pixel pen to the point unless both coordinates lie within 1e-50 of it, then
// moves the pen to the point given.
template <typename Step>
void LineToSubpixel(TwBitmap& target, const TwPointDouble& point, const Step& step) noexcept {
    TwPointDouble& pen = target.SubpixelPen();
    if (std::abs(pen.x - point.x) < 1e-50 && std::abs(pen.y - point.y) < 1e-50) {
        return;
    }
    DrawLineSubpixel(target, pen.x, pen.y, point.x, point.y, step);
    pen = point;
}

} // namespace TwBitmapOps
