// Line graphs: a value held by the owner, shown and dragged as a line; the vertical marker line
// on a logarithmic frequency axis (20 Hz to 20 kHz).
#pragma once

#include "foundation/event/event.h"
#include "graphs/graph.h"

// The owner keeps the value and is told of drags through the changed event, posted so that it
// arrives on the GUI thread after the mouse event. A null value draws nothing and ignores the
// mouse. GUI thread.
template <typename Base>
class TwLineGraphBase : public Base {
public:
    double* value = nullptr; // borrowed
    TwOnNotify changed;
};

template <typename Base>
class TwLineGraphVertical : public TwLineGraphBase<Base> {};

// The value is log10 of a frequency. Flag 16: the line is being dragged; flag 32: highlighted.
class TwLineGraphVerticalLogFrequency
    : public TwLineGraphVertical<TwGraphWithRangesBase<0, 1, 0, 1>> {
public:
    static constexpr std::uint32_t DraggedFlag = 16;
    static constexpr std::uint32_t HighlightedFlag = 32;
    // log10 of 20 Hz and 20 kHz.
    static constexpr double LogLowest = 1.3010299956639813;
    static constexpr double LogHighest = 4.301029995663981;
    // Pixels to either side of the drawn line that still hit it.
    static constexpr double HitReach = 4.0;

    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override;
    std::int32_t OnMouse(TwGraphEditor& editor, const TwSystemEvent& event) override;
    std::int32_t GetCursor(TwGraphEditor& editor, std::int32_t x, std::int32_t y,
                           std::uint8_t modifiers) override;

    // Three decades across the axis, clamped to [0, 1]; NaN stays NaN.
    virtual double ToNormalised(double logFrequency);
    virtual double FromNormalised(double u);

    // The line's pixel column; NaN without a finite value.
    double LinePixel();
    bool IsOnLine(std::int32_t x);
};
