// The progress bar: fraction, partial repaints, percentage text, XML and help.
#include "controls/basic/progress_bar.h"

#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "windows/text_layout.h"
#include "xml/values/content.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds halves up.
std::int64_t RoundHalfUp(double value) {
    // Sends 12.5 to 13 and -12.5 to -12, where std::round would give -13.
    return static_cast<std::int64_t>(std::floor(value + 0.5));
}

} // namespace

// In the initialiser list the names mean the parameters, so barPosition starts at the given
// minimum whatever the order of the members.
TwProgressBar::TwProgressBar(TwControl* parent, const TwString& name, double minimum,
                             double maximum)
    : TwControl(parent, name), minimum(minimum), maximum(maximum), barPosition(minimum) {
    GetFlags().SetTabStop(false);
    GetFlags().SetHitTestsToParent(true);
    SetControlTypeValue(TwControlType::ProgressBar);
    SetDefaultSize();
    SetMinimalSize({0, 0});
    SetLayoutRatio({GetLayoutRatio().x, 0});
}

std::uint8_t TwProgressBar::GetStretchFlags() {
    return 1;
}

double TwProgressBar::ToFraction(double x) const {
    // An empty range counts as complete, which also avoids a division by zero. Otherwise 45 in a
    // range of 20 to 70 gives 0.5, and positions outside the range give results below 0 or above
    // 1.
    if (minimum == maximum) {
        return 1.0;
    }
    return (x - minimum) / (maximum - minimum);
}

double TwProgressBar::GetFraction() const {
    return ToFraction(barPosition);
}

std::int32_t TwProgressBar::GetPercentage() const {
    // Clamped so that a position far outside the range cannot overflow the conversion.
    return static_cast<std::int32_t>(RoundHalfUp(std::clamp(100.0 * GetFraction(), -1e9, 1e9)));
}

void TwProgressBar::SetPosition(double x) {
    TwAssertGuiThread(*this);
    if (x == barPosition) {
        return;
    }
    const double before = ToFraction(barPosition);
    const double after = ToFraction(x);
    barPosition = x;
    // While the rounded percentage stays the same, so does the text, and repainting the columns
    // between the two positions is enough. At width 1001, going from 0.4965 to 0.5035 rounds to 50
    // both times and invalidates columns 496 to 503.
    if (RoundHalfUp(100.0 * before) == RoundHalfUp(100.0 * after)) {
        const TwPoint extent = GetEffectiveSize();
        const auto column = [&](double fraction) {
            return static_cast<std::int32_t>(std::clamp(fraction * (extent.x - 1), -1e9, 1e9));
        };
        const std::int32_t a = column(before);
        const std::int32_t b = column(after);
        InvalidateRect({std::min(a, b), 0, std::max(a, b), extent.y - 1});
    } else {
        // The percentage text changes, and it may reach beyond the strip between the positions.
        Invalidate();
    }
}

void TwProgressBar::SetRange(double newMinimum, double newMaximum, double newPosition) {
    TwAssertGuiThread(*this);
    minimum = newMinimum;
    maximum = newMaximum;
    SetPosition(newPosition);
    // SetPosition returns early for an unchanged position, yet a new range still shifts the
    // fraction: position 50 drops from 50% to 25% when a range of 0 to 100 becomes 0 to 200.
    Invalidate();
}

double TwProgressBar::Advance(double step) {
    TwAssertGuiThread(*this);
    // The sum is not held to the range: 9 plus 3 with a maximum of 10 gives 12.
    SetPosition(barPosition + step);
    return barPosition;
}

void TwProgressBar::DrawContents(TwDrawer& drawer) {
    TwString text = Int64ToString(GetPercentage());
    text += "%";
    const TwContentRef shown = TwContentRef::FromText(text, TwTextAlignCentredLine);
    shown->Draw(shown, drawer, GetClientRect());
}

void TwProgressBar::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute("controlname", TranslateText("Progress-bar", TwString()));
    element.SetAttribute(
        "control",
        TranslateText("Progressbar shows state during a time consuming operation. The operation "
                      "shall finish when the percentage reaches 100%.",
                      TwString()));
}

void TwProgressBar::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    if (const TwAttribute* attribute = element.FindAttribute("mmin")) {
        minimum = StringToDouble(attribute->value);
    }
    if (const TwAttribute* attribute = element.FindAttribute("mmax")) {
        maximum = StringToDouble(attribute->value);
    }
    if (const TwAttribute* attribute = element.FindAttribute("value")) {
        // An absent attribute leaves its field as it was, so a new minimum alone does not move the
        // position.
        barPosition = StringToDouble(attribute->value);
    }
}
