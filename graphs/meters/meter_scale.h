// The meters panel's scale columns: the frame, laid out like a meter item with an empty name row
// at the top and an empty box row at the bottom, so that a scale drawn in the client area lines
// up with the bars beside it, and the two scales drawn in it.
#pragma once

#include "controls/basic/static_controls.h"
#include "graphs/axis_renderers.h"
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

// The square-root amplitude scale of the peak meters (maximum 0 dB): a bar value p and the mark
// at position p share one pixel row. The column owns its renderer; the static axis "dB", its
// client control, draws it.
class TwPeakMeter::AxisdB : public TwPeakMeter::AxisBase {
public:
    AxisdB(TwControl* parent, bool flip, bool ticks);

    TwStaticAxis* GetAxis() const noexcept { return axis; }
    const TwAxisRendererVolumedB& GetRenderer() const noexcept { return renderer; }

private:
    TwAxisRendererVolumedB renderer{0};
    TwStaticAxis* axis = nullptr;
};

// The linear decibel scale of the logarithmic gain-reduction meter: marks every `step` dB from
// the minimum to the maximum. Compact (a narrower name row) when the labels carry no unit.
class TwPeakMeter::AxisdBLogarithmic : public TwPeakMeter::AxisBase {
public:
    AxisdBLogarithmic(TwControl* parent, bool flip, bool ticks, double minimumDb, double maximumDb,
                      std::int32_t step, bool withUnit);

    TwStaticAxis* GetAxis() const noexcept { return axis; }
    const TwAxisRendererVolumedBValues& GetRenderer() const noexcept { return renderer; }

private:
    TwAxisRendererVolumedBValues renderer;
    TwStaticAxis* axis = nullptr;
};
