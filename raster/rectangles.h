// Outlines, runs and filled rectangles, one instance per step.
#pragma once

#include "raster/detail/plot.h"
#include "windows/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace TwBitmapOps {

// One row from x1 to x2 (either order), cut to the clip rectangle, left to right.
template <typename Step>
void DrawHorizontalRun(TwBitmap& target, std::int32_t x1, std::int32_t y, std::int32_t x2,
                       const Step& step) noexcept {
    const TwRect& clip = target.GetClipRect();
    if (y < clip.top || y > clip.bottom) {
        return;
    }
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    const std::int32_t first = std::max(x1, clip.left);
    const std::int32_t last = std::min(x2, clip.right);
    TwColor* row = target.GetRow(y);
    for (std::int32_t x = first; x <= last; ++x) {
        step(row[x], x, y, 255);
    }
}

// One column from y1 to y2 (either order), cut to the clip rectangle, top to bottom.
template <typename Step>
void DrawVerticalRun(TwBitmap& target, std::int32_t x, std::int32_t y1, std::int32_t y2,
                     const Step& step) noexcept {
    const TwRect& clip = target.GetClipRect();
    if (x < clip.left || x > clip.right) {
        return;
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    const std::int32_t first = std::max(y1, clip.top);
    const std::int32_t last = std::min(y2, clip.bottom);
    for (std::int32_t y = first; y <= last; ++y) {
        step(target.At(x, y), x, y, 255);
    }
}

// The one-pixel outline: top edge, bottom edge, then the left and right sides between them. The
// edges are ordered first, and every pixel of the outline is stepped exactly once, so a
// rectangle writes nothing outside itself whatever the order of its edges.
template <typename Step>
void DrawRectangle(TwBitmap& target, TwRect rect, const Step& step) noexcept {
    if (rect.right < rect.left) {
        std::swap(rect.left, rect.right);
    }
    if (rect.bottom < rect.top) {
        std::swap(rect.top, rect.bottom);
    }
    DrawHorizontalRun(target, rect.left, rect.top, rect.right, step);
    if (rect.bottom != rect.top) {
        DrawHorizontalRun(target, rect.left, rect.bottom, rect.right, step);
    }
    if (std::int64_t{rect.bottom} - rect.top >= 2) {
        DrawVerticalRun(target, rect.left, rect.top + 1, rect.bottom - 1, step);
        if (rect.right != rect.left) {
            DrawVerticalRun(target, rect.right, rect.top + 1, rect.bottom - 1, step);
        }
    }
}

// Every pixel of the rectangle cut to the clip rectangle, rows top to bottom; an inverted
// rectangle draws nothing.
template <typename Step>
void FillRectangle(TwBitmap& target, const TwRect& rect, const Step& step) noexcept {
    const TwRect& clip = target.GetClipRect();
    const std::int32_t left = std::max(rect.left, clip.left);
    const std::int32_t top = std::max(rect.top, clip.top);
    const std::int32_t right = std::min(rect.right, clip.right);
    const std::int32_t bottom = std::min(rect.bottom, clip.bottom);
    for (std::int32_t y = top; y <= bottom; ++y) {
        TwColor* row = target.GetRow(y);
        for (std::int32_t x = left; x <= right; ++x) {
            step(row[x], x, y, 255);
        }
    }
}

} // namespace TwBitmapOps
