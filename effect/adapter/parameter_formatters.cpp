// Shared value formatters of the effects' parameter records.
#include "effect/adapter/parameter_formatters.h"

#include "foundation/core/report.h"
#include "xml/values/physical.h"

#include <cmath>

namespace {

constexpr double Hundredth = 0.01;
constexpr double Thousandth = 0.001;
// Decibels of an amplitude: 20 log10.
constexpr double DecibelsPerDecade = 20.0;
constexpr double DegreesPerTurn = 360.0;
// log10(20 Hz), the lowest frequency of the log-frequency records.
constexpr double LowestLogFrequency = 1.3010299956639813;
constexpr double DisabledWithin = 1e-6;

// Parses a typed number into the record's float value through `convert`; a typed NaN or
// infinity, or a result that is not finite, keeps the value.
template <typename Convert>
void ParseInto(TwParameterDescription& record, const TwString& input, Convert convert) {
    double number = 0.0;
    if (!ParseTypedNumber(input, number)) {
        return;
    }
    const double value = convert(number);
    if (std::isfinite(value)) {
        record.floating.value = value;
    }
}

} // namespace

void FormatPercentValue(TwString& output, TwParameterDescription& record, const TwString& input) {
    if (input.IsEmpty()) {
        output = FormatPercent(record.floating.value);
        return;
    }
    output.Clear();
    ParseInto(record, input, [](double number) { return number * Hundredth; });
}

void FormatMillisecondsValue(TwString& output, TwParameterDescription& record,
                             const TwString& input) {
    if (input.IsEmpty()) {
        output = FormatMilliseconds(record.floating.value);
        return;
    }
    output.Clear();
    ParseInto(record, input, [](double number) { return number * Thousandth; });
}

void FormatSquaredVolumeValue(TwString& output, TwParameterDescription& record,
                              const TwString& input) {
    if (input.IsEmpty()) {
        const double root = record.floating.value;
        output = FormatDecibels(root * root);
        return;
    }
    output.Clear();
    ParseInto(record, input, [](double decibels) {
        return std::sqrt(std::pow(10.0, decibels / DecibelsPerDecade));
    });
}

void FormatDecibelsValue(TwString& output, TwParameterDescription& record, const TwString& input) {
    if (input.IsEmpty()) {
        output = FormatDecibels(record.floating.value);
        return;
    }
    output.Clear();
    ParseInto(record, input,
              [](double decibels) { return std::pow(10.0, decibels / DecibelsPerDecade); });
}

void FormatFrequencyValue(TwString& output, TwParameterDescription& record, const TwString& input) {
    if (input.IsEmpty()) {
        output = FormatFrequencyText(record.floating.value, TwString(" "));
        return;
    }
    output.Clear();
    double number = 0.0;
    if (ParseTypedNumber(input, number) && number > 0.0) {
        record.floating.value = number;
    }
}

void FormatLogFrequencyValue(TwString& output, TwParameterDescription& record,
                             const TwString& input) {
    if (input.IsEmpty()) {
        output = FormatLogFrequencyText(record.floating.value, TwString(" "));
        return;
    }
    output.Clear();
    double number = 0.0;
    if (ParseTypedNumber(input, number) && number > 0.0) {
        record.floating.value = std::log10(number);
    }
}

void FormatDegreesValue(TwString& output, TwParameterDescription& record, const TwString& input) {
    if (input.IsEmpty()) {
        output = FormatDegrees(record.floating.value);
        return;
    }
    output.Clear();
    ParseInto(record, input, [](double degrees) { return degrees / DegreesPerTurn; });
}

void FormatFrequencyOrDisabledValue(TwString& output, TwParameterDescription& record,
                                    const TwString& input) {
    if (input.IsEmpty() && std::fabs(record.floating.value - LowestLogFrequency) < DisabledWithin) {
        output = TranslateText(TwString("Disabled"));
        return;
    }
    FormatLogFrequencyValue(output, record, input);
}

TwString FormatFrequencyText(double frequency, const TwString& separator) {
    // FormatFrequency chooses the pattern and writes one blank before the unit.
    TwString text = FormatFrequency(frequency);
    text.ReplaceChar(u' ', separator);
    return text;
}

TwString FormatLogFrequencyText(double logFrequency, const TwString& separator) {
    return FormatFrequencyText(std::pow(10.0, logFrequency), separator);
}
