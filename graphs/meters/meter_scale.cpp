// The scale column frame, its two scales and the automatic decibel step.
#include "graphs/meters/meter_scale.h"

#include "controls/layouts/side_layout.h"
#include "windows/text_layout.h"
#include "xml/values/content.h"

#include <cmath>

namespace {

constexpr double QuarterOfTheRange = 0.25;

TwStaticAxis* MakeScale(TwPeakMeter::AxisBase& column, TwAxisRenderer* renderer, bool flip,
                        bool ticks) {
    auto* axis = new TwStaticAxis(&column, TwString("dB"), renderer);
    TwAxisLayoutParams params;
    params.flip = flip;
    params.ticks = ticks;
    axis->SetLayoutParams(params);
    column.SetClientControl(axis);
    return axis;
}

} // namespace

TwPeakMeter::AxisBase::AxisBase(TwControl* parent, bool compact)
    : TwPanel(parent, TwString(), false) {
    nameRow = new TwStatic(this, "name", TwContentRef::FromText(TwString(), TwTextAlignMiddleLine));
    nameRow->SetMinClientSize({compact ? CompactNameWidth : NameWidth, 0});
    (new TwLayoutTop(this))->AddControl(nameRow); // layouts belong to their owner's stack
    boxRow = new TwStatic(this, "Content", TwContentRef::FromText(" ", TwTextAlignMiddleLine));
    // Drawn as the value boxes are, so that the style gives both rows one height.
    boxRow->SetControlTypeValue(TwControlType::NoBackground);
    boxRow->SetFontValue(TwStdFont::Small);
    boxRow->SetLayoutRatio({0, 0});
    boxRow->SetMinClientSize({0, BoxHeight});
    (new TwLayoutBottom(this))->AddControl(boxRow);
    SetLayoutRatio({0, GetLayoutRatio().y});
}

double TwPeakMeter::AxisBase::AutomaticStep(double minimumDb, double maximumDb,
                                            double step) noexcept {
    if (step > 0.0) {
        return step;
    }
    return std::floor((maximumDb - minimumDb) * QuarterOfTheRange + 0.5);
}

TwPeakMeter::AxisdB::AxisdB(TwControl* parent, bool flip, bool ticks)
    : AxisBase(parent, false), axis(MakeScale(*this, &renderer, flip, ticks)) {}

TwPeakMeter::AxisdBLogarithmic::AxisdBLogarithmic(TwControl* parent, bool flip, bool ticks,
                                                  double minimumDb, double maximumDb,
                                                  std::int32_t step, bool withUnit)
    : AxisBase(parent, !withUnit), renderer(minimumDb, maximumDb, step, withUnit),
      axis(MakeScale(*this, &renderer, flip, ticks)) {}

TwControl* CreateAxisdB(TwControl* parent, bool flip, bool ticks) {
    return new TwPeakMeter::AxisdB(parent, flip, ticks);
}

TwControl* CreateAxisdBLogarithmic(TwControl* parent, bool flip, bool ticks, double minimumDb,
                                   double maximumDb, double step) {
    const double chosen = TwPeakMeter::AxisBase::AutomaticStep(minimumDb, maximumDb, step);
    // A step the renderer cannot use (not finite, below 1 or beyond the int range) gives it 0,
    // which it answers with an empty scale.
    constexpr double LargestStep = 1e9;
    const auto whole =
        chosen >= 1.0 && chosen <= LargestStep ? static_cast<std::int32_t>(chosen) : 0;
    return new TwPeakMeter::AxisdBLogarithmic(parent, flip, ticks, minimumDb, maximumDb, whole,
                                              true);
}
