// Stretched transfers with bilinear sampling, one instance per source step.
#pragma once

#include "windows/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TwBitmapOps {

namespace detail {

// Every real of the stretched transfers is held in single precision: computed in double from
// its operands and rounded once when stored.
inline float Store(double value) noexcept {
    return static_cast<float>(value);
}

// trunc(value) as a 64-bit integer, saturated so that no conversion leaves the range.
inline std::int64_t Truncate(double value) noexcept {
    constexpr double limit = 9.0e15;
    if (!(value == value)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::clamp(value, -limit, limit));
}

// One scaled axis: the target range first..last maps linearly onto the source range start..end;
// both ends of the source range are sampled exactly. Clips the target to clipFirst..clipLast and
// the source to 0..size - 1 by shortening (never rescaling) the target. False when nothing is left.
struct ScaledAxis {
    std::int64_t first;
    std::int64_t last;
    float start;
    float end;
    float step = 0.0f;
    float inverse = 0.0f;

    void Prepare() noexcept {
        if (last != first) {
            step = Store((static_cast<double>(end) - start) / static_cast<double>(last - first));
        }
        if (step != 0.0f) {
            inverse = Store(1.0 / step);
        }
    }
    void ClipStart(std::int64_t clipFirst) noexcept {
        if (first < clipFirst) {
            start = Store(start + static_cast<double>(clipFirst - first) * step);
            first = clipFirst;
        }
    }
    void KeepStartInSource() noexcept {
        if (start < 0.0f) {
            first -= Truncate(static_cast<double>(start) * inverse);
            start = 0.0f;
        }
    }
    void ClipEnd(std::int64_t clipLast) noexcept {
        if (last > clipLast) {
            end = Store(end - static_cast<double>(last - clipLast) * step);
            last = clipLast;
        }
    }
    // The shortened end never passes the clip edge set before.
    void KeepEndInSource(std::int32_t size) noexcept {
        if (end >= static_cast<float>(size)) {
            last = std::min(last, first + Truncate(static_cast<double>(inverse) *
                                                   (static_cast<double>(size - 1) - start)));
        }
    }
    float At(std::int64_t index) const noexcept {
        return Store(start + static_cast<double>(index) * step);
    }
};

// One repeated axis: the source period start..end (integers) repeats 1:1 from the unclipped
// target edge.
struct RepeatedAxis {
    std::int64_t first;
    std::int64_t last;
    std::int64_t start;
    std::int64_t end;
    std::int64_t anchor;

    bool Clip(std::int64_t clipFirst, std::int64_t clipLast, std::int32_t size) noexcept {
        first = std::max(first, clipFirst);
        last = std::min(last, clipLast);
        start = std::max<std::int64_t>(start, 0);
        end = std::min<std::int64_t>(end, size - 1);
        return first <= last && end - start + 1 > 0;
    }
    std::int64_t At(std::int64_t position) const noexcept {
        return start + (position - anchor) % (end - start + 1);
    }
};

// Columns sampled per pass: their cells and weights are computed once for all rows.
inline constexpr std::int64_t ColumnChunk = 512;

// Visits rows first..last of columns first..last in chunks of columns: column(c) and row(r) give
// the sample positions, each turned into its cell and weight once per chunk and row.
template <typename ColumnPosition, typename RowPosition, typename SourceStep>
void SampleRows(TwBitmap& target, const TwBitmap& source, std::int64_t firstColumn,
                std::int64_t lastColumn, std::int64_t firstRow, std::int64_t lastRow,
                ColumnPosition column, RowPosition row, const SourceStep& step) noexcept {
    std::int32_t cells[ColumnChunk];
    int weights[ColumnChunk];
    for (std::int64_t start = firstColumn; start <= lastColumn; start += ColumnChunk) {
        const std::int64_t end = std::min(lastColumn, start + ColumnChunk - 1);
        for (std::int64_t c = start; c <= end; ++c) {
            TwBitmap::SampleAxis(column(c), source.GetWidth(), cells[c - start],
                                 weights[c - start]);
        }
        for (std::int64_t r = firstRow; r <= lastRow; ++r) {
            std::int32_t cy;
            int wy;
            TwBitmap::SampleAxis(row(r), source.GetHeight(), cy, wy);
            TwColor* out = target.GetRow(static_cast<std::int32_t>(r));
            for (std::int64_t c = start; c <= end; ++c) {
                step(out[c], source.MixAt(cells[c - start], weights[c - start], cy, wy));
            }
        }
    }
}

} // namespace detail

// Scales source rectangle (sourceLeft .. sourceRight, sourceTop .. sourceBottom, reals) onto the
// target rectangle, sampling with TwBitmap::GetPixelBilinear.
template <typename SourceStep>
void StretchBlt(TwBitmap& target, const TwRect& rect, const TwBitmap& source, float sourceLeft,
                float sourceTop, float sourceRight, float sourceBottom,
                const SourceStep& step) noexcept {
    if (rect.left > rect.right || rect.top > rect.bottom || sourceRight < sourceLeft ||
        sourceBottom < sourceTop || source.IsEmpty()) {
        return;
    }
    const TwRect& clip = target.GetClipRect();
    detail::ScaledAxis x{rect.left, rect.right, sourceLeft, sourceRight};
    detail::ScaledAxis y{rect.top, rect.bottom, sourceTop, sourceBottom};
    x.Prepare();
    y.Prepare();
    x.ClipStart(clip.left);
    y.ClipStart(clip.top);
    x.KeepStartInSource();
    y.KeepStartInSource();
    x.ClipEnd(clip.right);
    y.ClipEnd(clip.bottom);
    x.KeepEndInSource(source.GetWidth());
    y.KeepEndInSource(source.GetHeight());
    if (x.last < x.first || y.last < y.first) {
        return;
    }
    detail::SampleRows(
        target, source, x.first, x.last, y.first, y.last,
        [&x](std::int64_t c) { return x.At(c - x.first); },
        [&y](std::int64_t r) { return y.At(r - y.first); }, step);
}

// Scales the source columns across the target's width; the source rows sourceTop .. sourceBottom
// repeat downward from the target's unclipped top.
template <typename SourceStep>
void StretchBltH(TwBitmap& target, const TwRect& rect, const TwBitmap& source, float sourceLeft,
                 std::int32_t sourceTop, float sourceRight, std::int32_t sourceBottom,
                 const SourceStep& step) noexcept {
    if (rect.left > rect.right || rect.top > rect.bottom || sourceRight < sourceLeft ||
        sourceTop > sourceBottom || source.IsEmpty()) {
        return;
    }
    const TwRect& clip = target.GetClipRect();
    detail::ScaledAxis x{rect.left, rect.right, sourceLeft, sourceRight};
    detail::RepeatedAxis y{rect.top, rect.bottom, sourceTop, sourceBottom, rect.top};
    x.Prepare();
    x.ClipStart(clip.left);
    x.KeepStartInSource();
    x.ClipEnd(clip.right);
    x.KeepEndInSource(source.GetWidth());
    if (!y.Clip(clip.top, clip.bottom, source.GetHeight()) || x.last < x.first) {
        return;
    }
    detail::SampleRows(
        target, source, x.first, x.last, y.first, y.last,
        [&x](std::int64_t c) { return x.At(c - x.first); },
        [&y](std::int64_t r) { return static_cast<float>(y.At(r)); }, step);
}

// Scales the source rows down the target's height; the source columns sourceLeft .. sourceRight
// repeat rightward from the target's unclipped left.
template <typename SourceStep>
void StretchBltV(TwBitmap& target, const TwRect& rect, const TwBitmap& source,
                 std::int32_t sourceLeft, float sourceTop, std::int32_t sourceRight,
                 float sourceBottom, const SourceStep& step) noexcept {
    if (rect.left > rect.right || rect.top > rect.bottom || sourceLeft > sourceRight ||
        sourceBottom < sourceTop || source.IsEmpty()) {
        return;
    }
    const TwRect& clip = target.GetClipRect();
    detail::RepeatedAxis x{rect.left, rect.right, sourceLeft, sourceRight, rect.left};
    detail::ScaledAxis y{rect.top, rect.bottom, sourceTop, sourceBottom};
    y.Prepare();
    y.ClipStart(clip.top);
    y.KeepStartInSource();
    y.ClipEnd(clip.bottom);
    y.KeepEndInSource(source.GetHeight());
    if (!x.Clip(clip.left, clip.right, source.GetWidth()) || y.last < y.first) {
        return;
    }
    detail::SampleRows(
        target, source, x.first, x.last, y.first, y.last,
        [&x](std::int64_t c) { return static_cast<float>(x.At(c)); },
        [&y](std::int64_t r) { return y.At(r - y.first); }, step);
}

} // namespace TwBitmapOps
