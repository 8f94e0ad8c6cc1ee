// The angle value: a fraction of a turn shown in degrees.
#include "xml/values/value_degree.h"

#include "xml/values/physical.h"

namespace {

// Presents a fraction of a turn in degrees: FormatDegrees turns the held fraction into text, while
// typed degrees are divided by 360 before being stored, so 90 becomes 0.25.
constexpr double DegreesPerTurn = 360.0;

} // namespace

TwValueDegreesFrom01::TwValueDegreesFrom01(const TwValueStorage<double>& storage, double minimum,
                                           double maximum)
    : TwValueNumber(storage, minimum, maximum) {}

TwString TwValueDegreesFrom01::FormatText() const {
    return FormatDegrees(GetValue());
}

bool TwValueDegreesFrom01::ParseText(const TwString& text) {
    double degrees = 0.0;
    if (!ParseTypedNumber(text, degrees)) {
        return false;
    }
    // Validation clamps after the division: with a maximum of 1, typing 450 gives 1.25 and stores
    // 1.
    return AssignAndValidate(degrees / DegreesPerTurn, GetValue());
}

TwContentRef TwValueDegreesFrom01::GetContentAt(double position) const {
    return TwContentRef::FromText(FormatDegrees(NumberAtPosition(position)), ContentLayout);
}
