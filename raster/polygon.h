// Polygon fill by scan conversion: the edge table, the active edges of each row and its spans.
#pragma once

#include "windows/bitmap.h"
#include "windows/geometry.h"

#include <cstdint>
#include <span>
#include <vector>

// One non-horizontal edge: x is where it crosses row y; (x0, y0) is the upper end, (x1, y1) the
// lower; direction +1 when the edge runs downward in the order of the points, -1 upward.
struct TwPolygonEdge {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t direction = 0;
};

// Receives the spans of a polygon, rows top to bottom and spans left to right within a row; each
// span lies inside the clip rectangle and no pixel is given twice.
class TwPolygonSpanSink {
public:
    virtual ~TwPolygonSpanSink();
    virtual void Span(std::int32_t y, std::int32_t first, std::int32_t last) = 0;
};

// The spans of the closed polygon of the points (the last joined to the first) inside the clip
// rectangle. Every painted span runs between crossings of the polygon's non-horizontal edges,
// both end crossings included; degenerate polygons (fewer than two rows) give no span. Rows above
// the clip rectangle cost nothing beyond their edges, so huge coordinates cost only the visible
// part.
void TwScanPolygon(std::span<const TwPoint> points, const TwRect& clip, TwPolygonSpanSink& sink);

// The edge-table order: by upper end row, then column, with the exact exchanges of the table's
// quick sort (the span rule reads the order among equal keys). Exposed for tests.
void TwSortPolygonEdges(std::vector<TwPolygonEdge>& edges);

namespace TwBitmapOps {

// Fills the polygon with the step at coverage 255, rows top to bottom, each pixel once.
template <typename Step>
void FillPolygon(TwBitmap& target, std::span<const TwPoint> points, const Step& step) {
    struct Sink final : TwPolygonSpanSink {
        Sink(TwBitmap& target, const Step& step) : target(target), step(step) {}
        void Span(std::int32_t y, std::int32_t first, std::int32_t last) override {
            TwColor* row = target.GetRow(y);
            for (std::int32_t x = first; x <= last; ++x) {
                step(row[x], x, y, 255);
            }
        }
        TwBitmap& target;
        const Step& step;
    } sink(target, step);
    TwScanPolygon(points, target.GetClipRect(), sink);
}

} // namespace TwBitmapOps
