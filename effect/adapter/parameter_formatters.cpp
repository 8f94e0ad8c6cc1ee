// Shared value formatters of the effects' parameter records.
#include "effect/adapter/parameter_formatters.h"

#include "xml/values/physical.h"

#include <cmath>

namespace {

constexpr double Hundredth = 0.01;
constexpr double Thousandth = 0.001;
// Decibels of an amplitude: 20 log10.
constexpr double DecibelsPerDecade = 20.0;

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
