// The frequency values: logarithmic positions, linear positions and the logarithm held.
#include "xml/values/value_frequency.h"

#include "xml/values/physical.h"
#include "xml/xml_item.h"

#include <cmath>

namespace {

// d = (maximum - minimum) x this is the finest inc a range gets.
constexpr double RangeIncFraction = 0.01;
constexpr double MaxIncFactor = 10.0;
// The steps of TwValueFrequency in Hz before the range refines them.
constexpr double FrequencyInc = 1.0;
constexpr double FrequencyMaxInc = 100.0;

} // namespace

TwValueFrequency::TwValueFrequency(const TwValueStorage<double>& storage, double minimum,
                                   double maximum)
    : TwValueNumber(storage, minimum, maximum), logMin(0.0), logMax(0.0) {
    UpdateLogRange();
    inc = FrequencyInc;
    maxinc = FrequencyMaxInc;
    const double finest = (maximum - minimum) * RangeIncFraction;
    if (finest < FrequencyInc) {
        inc = finest;
        maxinc = MaxIncFactor * finest;
    }
}

void TwValueFrequency::UpdateLogRange() noexcept {
    logMin = std::log10(min);
    logMax = std::log10(max);
}

void TwValueFrequency::LoadAttributes(TwXMLItem& item) {
    TwValueNumber::LoadAttributes(item);
    UpdateLogRange();
}

TwString TwValueFrequency::FormatText() const {
    return FormatFrequency(GetValue());
}

bool TwValueFrequency::ParseText(const TwString& text) {
    double typed = 0.0;
    if (!ParseTypedNumber(text, typed)) {
        return false;
    }
    return AssignAndValidate(typed, GetValue());
}

double TwValueFrequency::FrequencyAtPosition(double position) const noexcept {
    return std::pow(10.0, logMin + (logMax - logMin) * position);
}

TwContentRef TwValueFrequency::GetContentAt(double position) const {
    return TwContentRef::FromText(FormatFrequency(FrequencyAtPosition(position)), ContentLayout);
}

double TwValueFrequency::GetPosition() const {
    if (min == max) {
        return 1.0;
    }
    const double position = (std::log10(GetValue()) - logMin) / (logMax - logMin);
    return std::isnan(position) ? 0.0 : position;
}

bool TwValueFrequency::SetPosition(double position) {
    const double frequency = FrequencyAtPosition(position);
    if (std::isnan(frequency)) {
        // No place on the travel (a NaN position, or a range that is not positive).
        return false;
    }
    storage.defined = true;
    if (frequency == GetValue()) {
        Validate();
        return false;
    }
    storage.Get() = frequency;
    Validate();
    return true;
}

TwValueFrequencyLinear::TwValueFrequencyLinear(const TwValueStorage<double>& storage,
                                               double minimum, double maximum)
    : TwValueNumber(storage, minimum, maximum) {}

TwString TwValueFrequencyLinear::FormatText() const {
    return FormatFrequency(GetValue());
}

TwValueFrequencyLog::TwValueFrequencyLog(const TwValueStorage<double>& storage, double minimum,
                                         double maximum)
    : TwValueNumber(storage, minimum, maximum) {}

TwString TwValueFrequencyLog::FormatText() const {
    return FormatLogFrequency(GetValue());
}

bool TwValueFrequencyLog::ParseText(const TwString& text) {
    double frequency = 0.0;
    if (!ParseTypedNumber(text, frequency) || frequency <= 0.0) {
        return false;
    }
    return AssignAndValidate(std::log10(frequency), GetValue());
}

TwContentRef TwValueFrequencyLog::GetContentAt(double position) const {
    return TwContentRef::FromText(FormatLogFrequency(NumberAtPosition(position)), ContentLayout);
}
