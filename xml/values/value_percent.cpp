// The percent values and the number on a grid of steps.
#include "xml/values/value_percent.h"

#include "foundation/string/conversion.h"
#include "xml/values/physical.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Typed percents are read as hundredths.
constexpr double PercentToFraction = 0.01;
// d = (maximum - minimum) x this is the finest inc a range gets.
constexpr double RangeIncFraction = 0.01;
constexpr double MaxIncFactor = 10.0;
// The default grid of TwValueStepDouble.
constexpr double DefaultStep = 0.01;

// The typed number in percent as a fraction; false for a typed NaN or infinity.
bool ReadPercent(const TwString& text, double& fraction) {
    double typed = 0.0;
    if (!ParseTypedNumber(text, typed)) {
        // The caller's fraction stays unwritten here, so both ParseText methods return before they
        // touch the bound number.
        return false;
    }
    fraction = typed * PercentToFraction;
    return true;
}

} // namespace

TwValuePercents::TwValuePercents(const TwValueStorage<double>& storage, double minimum,
                                 double maximum)
    : TwValueNumber(storage, minimum, maximum) {}

TwString TwValuePercents::FormatText() const {
    return FormatPercent(GetValue());
}

bool TwValuePercents::ParseText(const TwString& text) {
    double fraction = 0.0;
    if (!ReadPercent(text, fraction)) {
        return false;
    }
    // GetValue() is read before the assignment, so the result tells whether the number really
    // moved: typing "50" over a stored 0.5 gives false.
    return AssignAndValidate(fraction, GetValue());
}

TwContentRef TwValuePercents::GetContentAt(double position) const {
    return TwContentRef::FromText(FormatPercent(NumberAtPosition(position)), ContentLayout);
}

TwValueStepDouble::TwValueStepDouble()
    : TwValueNumber(TwValueStorage<double>(0.0), 0.0, 100.0), step(0.0), stepInverse(0.0) {
    SetStep(DefaultStep);
}

// The number is clamped by the base but not yet rounded, since no Validate runs here; it reaches
// the grid with the first operation that validates.
TwValueStepDouble::TwValueStepDouble(const TwValueStorage<double>& storage, double gridStep,
                                     double minimum, double maximum)
    : TwValueNumber(storage, minimum, maximum), step(0.0), stepInverse(0.0) {
    SetStep(gridStep);
    inc = gridStep;
    // The larger of the two matters for a negative step, where ten times the step would be the
    // smaller number.
    maxinc = std::max(gridStep, MaxIncFactor * gridStep);
    const double finest = (maximum - minimum) * RangeIncFraction;
    // With step 0.5 over 0 to 100, d is 1, so inc stays 0.5 and maxinc 5.
    if (finest < gridStep) {
        inc = finest;
        maxinc = MaxIncFactor * finest;
    }
}

// Validate relies on both fields matching, so change the step through here rather than by writing
// the field alone.
void TwValueStepDouble::SetStep(double newStep) noexcept {
    step = newStep;
    stepInverse = 1.0 / newStep;
}

void TwValueStepDouble::LoadAttributes(TwXMLItem& item) {
    TwValueNumber::LoadAttributes(item);
    if (item.HasAttribute("step")) {
        const double newStep = StringToDouble(item.GetCachedAttribute());
        // A refused number keeps the previous step, while 0 is finite and gets through, which
        // switches the grid off.
        if (std::isfinite(newStep)) {
            SetStep(newStep);
        }
    }
}

void TwValueStepDouble::Validate() {
    double& number = storage.Get();
    // A grid needs a finite, non-zero step with a finite inverse.
    if (std::isfinite(step) && std::isfinite(stepInverse) && step != 0.0) {
        // With step 0.25, 0.375 becomes 1.5 steps, rounds to 2 and gives 0.5.
        number = RoundHalfUp(number * stepInverse) * step;
        storage.defined = true;
    }
    // Clamping comes after rounding because rounding can leave the range: with step 0.4 and max 1,
    // the number 1 rounds to 1.2 and is cut back to 1.
    if (max < number) {
        number = max;
        storage.defined = true;
    }
    // Tested last, so min wins when it exceeds max.
    if (min > number) {
        number = min;
        storage.defined = true;
    }
}

TwValueStepPercents::TwValueStepPercents(const TwValueStorage<double>& storage, double gridStep,
                                         double minimum, double maximum)
    : TwValueStepDouble(storage, gridStep, minimum, maximum) {}

TwString TwValueStepPercents::FormatText() const {
    return FormatPercent(GetValue());
}

bool TwValueStepPercents::ParseText(const TwString& text) {
    double fraction = 0.0;
    if (!ReadPercent(text, fraction)) {
        return false;
    }
    // Validate is virtual, so the typed fraction also lands on the grid: with step 0.05, "52"
    // gives 0.52, then 0.5.
    return AssignAndValidate(fraction, GetValue());
}

TwContentRef TwValueStepPercents::GetContentAt(double position) const {
    // NumberAtPosition applies the linear mapping alone, so the text shows the fraction before any
    // grid rounding.
    return TwContentRef::FromText(FormatPercent(NumberAtPosition(position)), ContentLayout);
}
