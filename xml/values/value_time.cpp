// The time value shown in milliseconds.
#include "xml/values/value_time.h"

#include "xml/values/physical.h"

namespace {

// The steps of a time are these single-precision numbers widened to double.
constexpr double TimeInc = static_cast<double>(0.001F);
constexpr double TimeMaxInc = static_cast<double>(0.01F);
constexpr double MillisecondsToSeconds = 0.001;

} // namespace

TwValueTimeMS::TwValueTimeMS(const TwValueStorage<double>& storage, double minimum, double maximum)
    : TwValueNumber(storage, minimum, maximum) {
    inc = TimeInc;
    maxinc = TimeMaxInc;
}

TwString TwValueTimeMS::FormatText() const {
    return FormatMilliseconds(GetValue());
}

bool TwValueTimeMS::ParseText(const TwString& text) {
    double milliseconds = 0.0;
    if (!ParseTypedNumber(text, milliseconds)) {
        return false;
    }
    return AssignAndValidate(milliseconds * MillisecondsToSeconds, GetValue());
}

TwContentRef TwValueTimeMS::GetContentAt(double position) const {
    return TwContentRef::FromText(FormatMilliseconds(NumberAtPosition(position)), ContentLayout);
}
