// Pattern, block and blended transfers, one instance per step.
#pragma once

#include "windows/alpha_mask.h"
#include "windows/bitmap.h"

#include <algorithm>
#include <cstdint>

namespace TwBitmapOps {

// Tiles the source rectangle over the target rectangle, a copy of the pattern's top-left pixel at
// the origin. A pattern that is empty or does not lie inside the source draws nothing.
template <typename SourceStep>
void PatBlt(TwBitmap& target, const TwRect& rect, const TwBitmap& source, const TwRect& pattern,
            std::int32_t originX, std::int32_t originY, const SourceStep& step) noexcept {
    if (pattern.left < 0 || pattern.top < 0 || pattern.right < pattern.left ||
        pattern.bottom < pattern.top || pattern.right >= source.GetWidth() ||
        pattern.bottom >= source.GetHeight()) {
        return;
    }
    const TwRect& clip = target.GetClipRect();
    const std::int32_t left = std::max(rect.left, clip.left);
    const std::int32_t top = std::max(rect.top, clip.top);
    const std::int32_t right = std::min(rect.right, clip.right);
    const std::int32_t bottom = std::min(rect.bottom, clip.bottom);
    if (right < left || bottom < top) {
        return;
    }
    const std::int64_t width = pattern.right - pattern.left + 1;
    const std::int64_t height = pattern.bottom - pattern.top + 1;
    // The phase of the first visited pixel, anchored at the origin; a floored remainder, so it
    // stays inside the pattern wherever the origin lies.
    auto phase = [](std::int64_t offset, std::int64_t period) {
        const std::int64_t remainder = offset % period;
        return remainder < 0 ? remainder + period : remainder;
    };
    const auto firstColumn =
        static_cast<std::int32_t>(pattern.left + phase(std::int64_t{left} - originX, width));
    auto row = static_cast<std::int32_t>(pattern.top + phase(std::int64_t{top} - originY, height));
    for (std::int32_t y = top; y <= bottom; ++y) {
        if (row > pattern.bottom) {
            row = pattern.top;
        }
        TwColor* out = target.GetRow(y);
        const TwColor* in = source.GetRow(row);
        std::int32_t column = firstColumn;
        for (std::int32_t x = left; x <= right; ++x) {
            step(out[x], in[column]);
            if (++column > pattern.right) {
                column = pattern.left;
            }
        }
        ++row;
    }
}

// Target pixel (x, y) takes source pixel (sourceX + x - left, sourceY + y - top), both clipped
// together.
template <typename SourceStep>
void BitBlt(TwBitmap& target, TwRect rect, const TwBitmap& source, std::int32_t sourceX,
            std::int32_t sourceY, const SourceStep& step) noexcept {
    if (target.ClipBlit(rect, source, sourceX, sourceY)) {
        return;
    }
    for (std::int32_t y = rect.top; y <= rect.bottom; ++y) {
        TwColor* out = target.GetRow(y) + rect.left;
        const TwColor* in = source.GetRow(sourceY + y - rect.top) + sourceX;
        const std::int32_t count = rect.right - rect.left + 1;
        if constexpr (requires { step.Row(out, in, count); }) {
            // A row kernel for rows apart (a bitmap onto itself may overlap: pixel by pixel).
            if (out + count <= in || in + count <= out) {
                step.Row(out, in, count);
                continue;
            }
        }
        for (std::int32_t i = 0; i < count; ++i) {
            step(out[i], in[i]);
        }
    }
}

// Target pixel (x, y) takes the coverage of mask pixel (maskX + x - left, maskY + y - top) for
// the step. With a run list only the listed pixels are visited; without one every pixel of the
// clipped rectangle is, except that steps which change uncovered pixels (Copy, AddAndOverflow)
// skip coverage 0, so no pixel outside the mask's shape changes under them.
template <typename Step>
void BlendBlt(TwBitmap& target, TwRect rect, const TwAlphaMask& mask, std::int32_t maskX,
              std::int32_t maskY, const Step& step) noexcept {
    if (target.ClipBlit(rect, mask, maskX, maskY)) {
        return;
    }
    const std::vector<TwAlphaMaskRun>* runs = mask.GetRunList();
    if (runs == nullptr) {
        for (std::int32_t y = rect.top; y <= rect.bottom; ++y) {
            TwColor* out = target.GetRow(y);
            const std::int32_t my = maskY + y - rect.top;
            for (std::int32_t x = rect.left; x <= rect.right; ++x) {
                const unsigned coverage = mask.Get(maskX + x - rect.left, my);
                if constexpr (Step::ChangesUncovered) {
                    if (coverage == 0) {
                        continue;
                    }
                }
                step(out[x], x, y, coverage);
            }
        }
        return;
    }
    const std::int32_t lastColumn = maskX + rect.right - rect.left;
    const std::int32_t lastRow = maskY + rect.bottom - rect.top;
    const std::int32_t dx = rect.left - maskX;
    const std::int32_t dy = rect.top - maskY;
    auto run = std::find_if(runs->begin(), runs->end(),
                            [maskY](const TwAlphaMaskRun& r) { return r.row >= maskY; });
    for (; run != runs->end() && run->row <= lastRow; ++run) {
        const std::int32_t first = std::max(run->firstColumn, maskX);
        const std::int32_t last = std::min(run->lastColumn, lastColumn);
        TwColor* out = target.GetRow(run->row + dy);
        for (std::int32_t m = first; m <= last; ++m) {
            step(out[m + dx], m + dx, run->row + dy, mask.Get(m, run->row));
        }
    }
}

} // namespace TwBitmapOps
