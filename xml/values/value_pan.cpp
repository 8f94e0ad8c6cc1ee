// The pan position value.
#include "xml/values/value_pan.h"

#include "xml/values/physical.h"

#include <cmath>
#include <limits>

namespace {

// The steps of a pan position are these single-precision numbers widened to double.
constexpr double PanInc = static_cast<double>(0.01F);
constexpr double PanMaxInc = static_cast<double>(0.1F);
// d = (maximum - minimum) x this is the finest inc a range gets.
constexpr double RangeIncFraction = 0.01;
constexpr double MaxIncFactor = 10.0;
// Typed percents are read as hundredths.
constexpr double PercentToFraction = 0.01;

// The number rounded to single precision; beyond the float range an infinity of its sign.
double ToSinglePrecision(double number) noexcept {
    constexpr double largest = std::numeric_limits<float>::max();
    if (number > largest) {
        return std::numeric_limits<double>::infinity();
    }
    if (number < -largest) {
        return -std::numeric_limits<double>::infinity();
    }
    return static_cast<float>(number);
}

} // namespace

TwValuePan::TwValuePan(const TwValueStorage<double>& storage, double minimum, double maximum)
    : TwValueNumber(storage, minimum, maximum) {
    inc = PanInc;
    maxinc = PanMaxInc;
    const double finest = (maximum - minimum) * RangeIncFraction;
    if (finest < PanInc) {
        inc = finest;
        maxinc = MaxIncFactor * finest;
    }
}

TwString TwValuePan::FormatText() const {
    return FormatPan(GetValue());
}

bool TwValuePan::ParseText(const TwString& text) {
    double percent = 0.0;
    if (!ParseTypedNumber(text, percent)) {
        return false;
    }
    return AssignAndValidate(percent * PercentToFraction, GetValue());
}

TwContentRef TwValuePan::GetContentAt(double position) const {
    return TwContentRef::FromText(FormatPan(ToSinglePrecision(NumberAtPosition(position))),
                                  ContentLayout);
}
