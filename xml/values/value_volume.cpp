// The gain values: a linear factor shown in decibels, and a gain held in decibels.
#include "xml/values/value_volume.h"

#include "xml/values/physical.h"

#include <cmath>

namespace {

// The steps of a volume are these single-precision numbers widened to double.
constexpr double VolumeInc = static_cast<double>(0.0004F);
constexpr double VolumeMaxInc = static_cast<double>(0.1F);
// d = (maximum - minimum) x this is the finest inc a range gets.
constexpr double RangeIncFraction = 0.01;
constexpr double MaxIncFactor = 10.0;
// A gain of x dB is the factor 10^(x / 20).
constexpr double DecibelsToExponent = 0.05;

} // namespace

TwValueVolume::TwValueVolume(const TwValueStorage<double>& storage, double minimum, double maximum)
    : TwValueNumber(storage, minimum, maximum) {
    inc = VolumeInc;
    maxinc = VolumeMaxInc;
    const double finest = (maximum - minimum) * RangeIncFraction;
    if (finest < VolumeInc) {
        inc = finest;
        maxinc = MaxIncFactor * finest;
    }
}

TwString TwValueVolume::FormatText() const {
    return FormatDecibels(GetValue());
}

bool TwValueVolume::ParseText(const TwString& text) {
    double decibels = 0.0;
    if (!ParseTypedNumber(text, decibels)) {
        return false;
    }
    return AssignAndValidate(std::pow(10.0, decibels * DecibelsToExponent), GetValue());
}

TwContentRef TwValueVolume::GetContentAt(double position) const {
    return TwContentRef::FromText(FormatDecibels(NumberAtPosition(position)), ContentLayout);
}

TwValueGain::TwValueGain(const TwValueStorage<double>& storage, double minimum, double maximum)
    : TwValueNumber(storage, minimum, maximum) {
    format = "{+0.2} dB";
}
