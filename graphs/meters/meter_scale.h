// The frame of the meters panel's scale columns: laid out like a meter item, with an empty name
// row at the top and an empty box row at the bottom, so that a scale drawn in the client area
// lines up with the bars beside it.
#pragma once

#include "controls/basic/static_controls.h"
#include "graphs/meters/peak_meter.h"

// The column's client control (the static axis with its renderer) is set by the scale that
// derives from it. GUI thread.
class TwPeakMeter::AxisBase : public TwPanel {
public:
    // Width of the name row: 32 pixels, 21 when compact (a scale without unit texts).
    static constexpr std::int32_t NameWidth = 32;
    static constexpr std::int32_t CompactNameWidth = 21;
    // Height of the box row, as the meters' value boxes.
    static constexpr std::int32_t BoxHeight = 16;

    AxisBase(TwControl* parent, bool compact);

    TwStatic* GetNameRow() const noexcept { return nameRow; }
    TwStatic* GetBoxRow() const noexcept { return boxRow; }

    // The mark step of a decibel scale: a step of 0 or below becomes a quarter of the range
    // rounded to the nearest integer, halves up (5 for -20 to 0 dB, 8 for -30 to 0 dB).
    static double AutomaticStep(double minimumDb, double maximumDb, double step) noexcept;

private:
    TwStatic* nameRow = nullptr;
    TwStatic* boxRow = nullptr;
};
