// A step that records the pixels a primitive visits, in order, with their coverage.
#pragma once

#include "windows/bitmap.h"

#include <cstdint>
#include <ostream>
#include <vector>

struct TwVisit {
    std::int64_t x = 0;
    std::int64_t y = 0;
    unsigned coverage = 0;
    friend bool operator==(const TwVisit&, const TwVisit&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TwVisit& v) {
        return out << "(" << v.x << "," << v.y << ") " << v.coverage;
    }
};

struct TwRecordingStep {
    static constexpr bool ChangesUncovered = false;
    std::vector<TwVisit>* visits;
    void operator()(TwColor&, std::int64_t x, std::int64_t y, unsigned coverage) const {
        visits->push_back(TwVisit{x, y, coverage});
    }
};

// A target of the size, clip rectangle the whole bitmap.
inline TwBitmap TwTestBitmap(std::int32_t width, std::int32_t height) {
    return TwBitmap(TwSize{width, height}, false);
}

// Number of visits of (x, y).
inline int TwVisitCount(const std::vector<TwVisit>& visits, std::int64_t x, std::int64_t y) {
    int count = 0;
    for (const TwVisit& v : visits) {
        count += v.x == x && v.y == y;
    }
    return count;
}
