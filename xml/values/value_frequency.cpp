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
constexpr double HertzPerKilohertz = 1000.0;

bool IsDigit(char16_t c) noexcept {
    return c >= u'0' && c <= u'9';
}

char16_t Lower(char16_t c) noexcept {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Where the leading number of the text ends (blanks, sign, digits, point, exponent), as the
// number reader takes it.
int NumberEnd(const TwString& text) noexcept {
    const int length = text.GetLength();
    int i = 0;
    while (i < length && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    if (i < length && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    bool digits = false;
    while (i < length && (IsDigit(text[i]) || text[i] == u'.')) {
        digits = digits || IsDigit(text[i]);
        ++i;
    }
    if (digits && i < length && Lower(text[i]) == u'e') {
        int exponent = i + 1;
        if (exponent < length && (text[exponent] == u'+' || text[exponent] == u'-')) {
            ++exponent;
        }
        if (exponent < length && IsDigit(text[exponent])) {
            i = exponent;
            while (i < length && IsDigit(text[i])) {
                ++i;
            }
        }
    }
    return i;
}

// A typed frequency in Hz: the leading number, in kHz when the unit after it is "kHz" (any
// case, with or without a blank: "2 kHz", "2.5khz"), else in Hz ("440", "440 Hz"), the texts
// the frequency values show and the parameter windows read. False for a NaN or infinity.
bool ParseTypedFrequency(const TwString& text, double& hertz) {
    double number = 0.0;
    if (!ParseTypedNumber(text, number)) {
        return false;
    }
    const int length = text.GetLength();
    int unit = NumberEnd(text);
    while (unit < length && text[unit] == u' ') {
        ++unit;
    }
    if (unit + 2 < length && Lower(text[unit]) == u'k' && Lower(text[unit + 1]) == u'h' &&
        Lower(text[unit + 2]) == u'z') {
        number *= HertzPerKilohertz;
        if (!std::isfinite(number)) {
            return false;
        }
    }
    hertz = number;
    return true;
}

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
    if (!ParseTypedFrequency(text, typed)) {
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
    if (!ParseTypedFrequency(text, frequency) || frequency <= 0.0) {
        return false;
    }
    return AssignAndValidate(std::log10(frequency), GetValue());
}

TwContentRef TwValueFrequencyLog::GetContentAt(double position) const {
    return TwContentRef::FromText(FormatLogFrequency(NumberAtPosition(position)), ContentLayout);
}
