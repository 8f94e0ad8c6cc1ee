// Edge table, sorts, active edges and the span rule of the polygon fill.
#include "raster/polygon.h"

#include <algorithm>
#include <utility>

namespace {

// Rows above the clip rectangle are stepped one by one up to this distance, then skipped at once.
constexpr std::int64_t RowsSteppedAboveClip = 4096;

// Sign of (a - b) by row, then column; 64-bit so that no difference overflows.
int CompareByStart(const TwPolygonEdge& a, const TwPolygonEdge& b) noexcept {
    if (a.y != b.y) {
        return a.y < b.y ? -1 : 1;
    }
    if (a.x != b.x) {
        return a.x < b.x ? -1 : 1;
    }
    return 0;
}

using Edges = std::vector<TwPolygonEdge>;

// Repeatedly moves the largest entry of first..last (the first one found among equals) to last.
void ShortSort(Edges& edges, std::ptrdiff_t first, std::ptrdiff_t last) {
    while (last > first) {
        std::ptrdiff_t largest = first;
        for (std::ptrdiff_t i = first + 1; i <= last; ++i) {
            if (CompareByStart(edges[i], edges[largest]) > 0) {
                largest = i;
            }
        }
        std::swap(edges[largest], edges[last]);
        --last;
    }
}

// Median-of-three quick sort finishing ranges under 8 entries with ShortSort.
void QuickSort(Edges& edges, std::ptrdiff_t first, std::ptrdiff_t last) {
    auto cmp = [&](std::ptrdiff_t a, std::ptrdiff_t b) {
        return CompareByStart(edges[a], edges[b]);
    };
    while (last - first + 1 >= 8) {
        std::ptrdiff_t mid = (first + last) / 2;
        if (cmp(first, last) > 0) {
            std::swap(edges[first], edges[last]);
        }
        if (cmp(first, mid) > 0) {
            std::swap(edges[first], edges[mid]);
        }
        if (cmp(mid, last) > 0) {
            std::swap(edges[mid], edges[last]);
        }
        std::ptrdiff_t lo = first;
        std::ptrdiff_t hi = last;
        for (;;) {
            if (mid > lo) {
                do {
                    ++lo;
                } while (lo < mid && cmp(lo, mid) <= 0);
            }
            if (mid <= lo) {
                do {
                    ++lo;
                } while (lo <= last && cmp(lo, mid) <= 0);
            }
            do {
                --hi;
            } while (hi > mid && cmp(hi, mid) > 0);
            if (hi < lo) {
                break;
            }
            std::swap(edges[lo], edges[hi]);
            if (mid == hi) {
                mid = lo;
            }
        }
        ++hi;
        if (mid < hi) {
            do {
                --hi;
            } while (hi > mid && cmp(hi, mid) == 0);
        }
        if (mid >= hi) {
            do {
                --hi;
            } while (hi > first && cmp(hi, mid) == 0);
        }
        if (hi >= last || lo <= first) {
            // Cannot happen with a consistent comparator; guards the recursion all the same.
            break;
        }
        QuickSort(edges, first, hi);
        first = lo;
    }
    ShortSort(edges, first, last);
}

// Stable exchange sort by a key: forward and backward passes until one swaps nothing.
template <typename Key>
void ExchangeSort(Edges& edges, Key key) {
    const std::size_t count = edges.size();
    if (count < 2) {
        return;
    }
    for (;;) {
        bool swapped = false;
        for (std::size_t i = 1; i < count; ++i) {
            if (key(edges[i - 1]) > key(edges[i])) {
                std::swap(edges[i - 1], edges[i]);
                swapped = true;
            }
        }
        if (!swapped) {
            return;
        }
        swapped = false;
        for (std::size_t i = count - 1; i >= 1; --i) {
            if (key(edges[i - 1]) > key(edges[i])) {
                std::swap(edges[i - 1], edges[i]);
                swapped = true;
            }
        }
        if (!swapped) {
            return;
        }
    }
}

// The edge's column on a row between its ends, truncated toward the upper end's side.
std::int32_t ColumnAt(const TwPolygonEdge& edge, std::int64_t row) noexcept {
    if (edge.y1 == edge.y0) {
        return edge.x0;
    }
    // 128-bit product: any 32-bit end points stay exact.
    const __int128 dx = std::int64_t{edge.x1} - edge.x0;
    const __int128 dy = std::int64_t{edge.y1} - edge.y0;
    return static_cast<std::int32_t>(edge.x0 + dx * (row - edge.y0) / dy);
}

// Paints the spans of one row from its crossings in their current order.
void RowSpans(const Edges& crossings, std::int32_t y, const TwRect& clip, TwPolygonSpanSink& sink) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(crossings.size());
    std::int64_t runStart = clip.left;
    std::ptrdiff_t s = 0;
    while (s < n) {
        const std::int32_t direction = crossings[s].direction;
        runStart = std::max<std::int64_t>(runStart, crossings[s].x);
        std::ptrdiff_t k = s + 1;
        while (k <= n - 2) {
            if (k <= n - 3 && crossings[k].x == crossings[k + 1].x &&
                crossings[k].direction != crossings[k + 1].direction) {
                // A vertex pair with a further crossing after it: passed over as a pair.
                k += 2;
            } else if (crossings[k].direction == direction) {
                ++k;
            } else {
                break;
            }
        }
        // The end may extend up to and onto the row's last crossing, so that a vertex ends its
        // span and nothing beyond it is painted.
        if (k <= n - 1 && crossings[k].x != crossings[k - 1].x) {
            while (k + 1 <= n - 1 && crossings[k + 1].direction != direction) {
                ++k;
            }
        }
        std::int64_t end = crossings[std::min(k, n - 1)].x;
        s = k + 1;
        if (runStart <= clip.right && end >= clip.left) {
            end = std::min<std::int64_t>(end, clip.right);
            if (end >= runStart) {
                sink.Span(y, static_cast<std::int32_t>(runStart), static_cast<std::int32_t>(end));
                runStart = end + 1;
            }
        }
    }
}

} // namespace

TwPolygonSpanSink::~TwPolygonSpanSink() = default;

void TwSortPolygonEdges(std::vector<TwPolygonEdge>& edges) {
    if (!edges.empty()) {
        QuickSort(edges, 0, static_cast<std::ptrdiff_t>(edges.size()) - 1);
    }
}

void TwScanPolygon(std::span<const TwPoint> points, const TwRect& clip, TwPolygonSpanSink& sink) {
    if (clip.right < clip.left || clip.bottom < clip.top) {
        return;
    }
    Edges table;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const TwPoint& previous = points[k == 0 ? points.size() - 1 : k - 1];
        const TwPoint& current = points[k];
        if (previous.y == current.y) {
            continue;
        }
        const bool upward = previous.y > current.y;
        const TwPoint& upper = upward ? current : previous;
        const TwPoint& lower = upward ? previous : current;
        table.push_back(
            TwPolygonEdge{upper.x, upper.y, upper.x, upper.y, lower.x, lower.y, upward ? -1 : 1});
    }
    if (table.empty()) {
        return;
    }
    TwSortPolygonEdges(table);

    auto byColumn = [](const TwPolygonEdge& edge) { return edge.x; };
    std::size_t position = 0;
    std::int64_t y = table.front().y0;
    Edges active;
    while (position < table.size() && table[position].y0 == y) {
        active.push_back(table[position++]);
    }
    for (;;) {
        if (y > clip.bottom) {
            return;
        }
        if (y >= clip.top) {
            RowSpans(active, static_cast<std::int32_t>(y), clip, sink);
        }
        if (clip.top - y > RowsSteppedAboveClip) {
            // Skips to the row above the clip rectangle: the edges still there are ordered by
            // their columns on that row, then by those on the first visible row.
            const std::int64_t before = std::int64_t{clip.top} - 1;
            auto leave = [&](const TwPolygonEdge& edge) { return edge.y1 < before; };
            active.erase(std::remove_if(active.begin(), active.end(), leave), active.end());
            while (position < table.size() && table[position].y0 <= before) {
                if (!leave(table[position])) {
                    active.push_back(table[position]);
                }
                ++position;
            }
            for (TwPolygonEdge& edge : active) {
                edge.y = static_cast<std::int32_t>(before);
                edge.x = ColumnAt(edge, before);
            }
            ExchangeSort(active, byColumn);
            y = before;
        }
        for (std::size_t i = 0; i < active.size();) {
            TwPolygonEdge& edge = active[i];
            ++edge.y;
            if (edge.y > edge.y1) {
                active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            edge.x = ColumnAt(edge, edge.y);
            ++i;
        }
        ++y;
        while (position < table.size() && table[position].y0 == y) {
            active.push_back(table[position++]);
        }
        ExchangeSort(active, byColumn);
        if (active.empty()) {
            return;
        }
    }
}
