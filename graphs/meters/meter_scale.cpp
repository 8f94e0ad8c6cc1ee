// The scale column frame and the automatic decibel step.
#include "graphs/meters/meter_scale.h"

#include "controls/layouts/side_layout.h"
#include "xml/values/content.h"

#include <cmath>

namespace {

constexpr int LeftCentredText = 24;
constexpr double QuarterOfTheRange = 0.25;

} // namespace

TwPeakMeter::AxisBase::AxisBase(TwControl* parent, bool compact)
    : TwPanel(parent, TwString(), false) {
    nameRow = new TwStatic(this, "name", TwContentRef::FromText(TwString(), LeftCentredText));
    nameRow->SetMinClientSize({compact ? CompactNameWidth : NameWidth, 0});
    (new TwLayoutTop(this))->AddControl(nameRow); // layouts belong to their owner's stack
    boxRow = new TwStatic(this, "Content", TwContentRef::FromText(" ", LeftCentredText));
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
