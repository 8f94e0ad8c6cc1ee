// The pitch value.
#include "xml/values/value_pitch.h"

namespace {

// The steps of a pitch are these single-precision numbers widened to double.
constexpr double PitchInc = static_cast<double>(0.1F);
constexpr double PitchMaxInc = 1.0;
// d = (maximum - minimum) x this is the finest inc a range gets.
constexpr double RangeIncFraction = 0.01;
constexpr double MaxIncFactor = 10.0;

} // namespace

TwValuePitch::TwValuePitch(const TwValueStorage<double>& storage, double minimum, double maximum)
    : TwValueNumber(storage, minimum, maximum) {
    format = "{0;+.02}";
    inc = PitchInc;
    maxinc = PitchMaxInc;
    const double finest = (maximum - minimum) * RangeIncFraction;
    if (finest < PitchInc) {
        inc = finest;
        maxinc = MaxIncFactor * finest;
    }
}
