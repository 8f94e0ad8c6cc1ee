// TwBarGraph: a row of bars, one per value of an array held by the owner, drawn with the mouse:
// the left button sets the bar under the pointer to the pointer's height, the right resets it.
#pragma once

#include "foundation/event/event.h"
#include "graphs/graph.h"

#include <cstdint>

// The owner sets the two pointers and reads the values when the changed event arrives (posted,
// so after the mouse event). Bars narrower than MinimalBarWidth pixels are neither drawn nor
// edited. GUI thread.
class TwBarGraph : public TwGraph {
public:
    static constexpr double MinimalBarWidth = 4.0;

    // The geometry of the bars in the editor's current area and view; valid is false when
    // there are no bars or they are too narrow.
    struct Geometry {
        bool valid = false;
        std::int32_t count = 0;
        double rangeWidth = 0.0; // pixels of the whole x range
        double barWidth = 0.0;
        double rangeHeight = 0.0; // pixels of the whole y range
        double pixelsPerUnit = 0.0;
    };

    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override;
    std::int32_t OnMouse(TwGraphEditor& editor, const TwSystemEvent& event) override;

    Geometry ComputeGeometry(const TwGraphEditor& editor) const noexcept;
    // Bar i's columns, inclusive.
    void BarColumns(const TwGraphEditor& editor, const Geometry& geometry, std::int32_t i,
                    std::int32_t& left, std::int32_t& right) const noexcept;
    // The row of value v; infinities pin to far rows, NaN gives the baseline.
    double ValueRow(const TwGraphEditor& editor, const Geometry& geometry, double v) const noexcept;

    float* values = nullptr;       // borrowed
    std::int32_t* count = nullptr; // borrowed; no bars while null or below 1
    double minimum = 0.0;
    double maximum = 1.0;
    double resetValue = 0.0; // the value of an empty bar; bars grow from it
    TwOnNotify changed;
};
