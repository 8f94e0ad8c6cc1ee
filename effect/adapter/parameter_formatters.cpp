// Shared value formatters of the effects' parameter records.
#include "effect/adapter/parameter_formatters.h"

#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns parameter values into display text and typed numbers back into stored values, one function
// per unit. Each formatter passes two lambdas to FormatOrParse, which picks the direction by
// whether the input is empty: the first lambda writes the text, the second converts the typed
// number to the record's scale. Both lambdas of a formatter must agree on the unit, because users
// type numbers in the unit they see. Nothing is kept between calls; the record's float value is
// the only thing read or changed.
constexpr double Hundredth = 0.01;
constexpr double Hundred = 100.0;
constexpr double Thousandth = 0.001;
constexpr double DegreesPerCycle = 360.0;
constexpr double DecibelsPerDecade = 20.0;
// The flanger's depth keeps the dry signal at full level up to |d| = 1 and fades it out to 2.
constexpr double FullDryDepth = 2.0;
// log10(20 Hz), the lowest frequency of the log-frequency records.
constexpr double LowestLogFrequency = 1.3010299956639813;
// Measured in log10 units, not in hertz: around 20 Hz it spans only about 0.00005 Hz.
constexpr double DisabledWithin = 1e-6;

// Shared shape of every formatter: the text of the value, or the typed number converted and
// stored (a refused number keeps the value).
template <typename Show, typename Store>
void FormatOrParse(TwString& output, TwParameterDescription& record, const TwString& input,
                   Show show, Store store) {
    // An empty input is the request for text, so the record stays unchanged on this path.
    if (input.IsEmpty()) {
        output = show(record.floating.value);
        return;
    }
    // Cleared before parsing, so the output is empty whether the number is accepted or refused.
    output.Clear();
    double number = 0.0;
    if (ParseTypedNumber(input, number)) {
        // The conversion works on a copy, so a failed one never reaches the record: 10000 typed as
        // decibels gives 10^500, which overflows to infinity and is dropped by the isfinite test.
        double value = record.floating.value;
        if (store(number, value) && std::isfinite(value)) {
            record.floating.value = value;
        }
    }
}

} // namespace

void FormatPercentValue(TwString& output, TwParameterDescription& record, const TwString& input) {
    FormatOrParse(
        output, record, input, [](double v) { return FormatPercent(v); },
        [](double number, double& value) {
            // 50 typed is stored as 0.5.
            value = number * Hundredth;
            return true;
        });
}

void FormatMillisecondsValue(TwString& output, TwParameterDescription& record,
                             const TwString& input) {
    FormatOrParse(
        output, record, input, [](double v) { return FormatMilliseconds(v); },
        [](double number, double& value) {
            // 250 typed is stored as 0.25 seconds.
            value = number * Thousandth;
            return true;
        });
}

void FormatLogFrequencyValue(TwString& output, TwParameterDescription& record,
                             const TwString& input) {
    FormatOrParse(
        output, record, input, [](double v) { return FormatLogFrequency(v); },
        [](double number, double& value) {
            // The negated comparison refuses NaN as well as 0 and negative numbers.
            if (!(number > 0.0)) {
                return false;
            }
            // 1000 typed is stored as 3.
            value = std::log10(number);
            return true;
        });
}

void FormatDegreesValue(TwString& output, TwParameterDescription& record, const TwString& input) {
    FormatOrParse(
        output, record, input, [](double v) { return FormatDegrees(v); },
        [](double number, double& value) {
            // 90 typed is stored as 0.25 of a cycle.
            value = number / DegreesPerCycle;
            return true;
        });
}

void FormatSquaredVolumeValue(TwString& output, TwParameterDescription& record,
                              const TwString& input) {
    FormatOrParse(
        output, record, input, [](double v) { return FormatDecibels(v * v); },
        [](double number, double& value) {
            // The square root undoes the v * v of the display: -20 typed gives 10^-1 = 0.1 and
            // stores about 0.316, whose square shows as -20 dB again.
            value = std::sqrt(std::pow(10.0, number / DecibelsPerDecade));
            return true;
        });
}

void FormatDryWetDepth(TwString& output, TwParameterDescription& record, const TwString& input) {
    FormatOrParse(
        output, record, input,
        [](double d) {
            // The wet part keeps the sign of d: -0.5 shows -50% wet and 100% dry, while 1.5 shows
            // 100% wet and 50% dry.
            const double wet = std::clamp(d, -1.0, 1.0) * Hundred;
            const double dry = std::min(1.0, FullDryDepth - std::fabs(d)) * Hundred;
            return TwFormat("{0.01}% wet, {1.01}% dry")
                .InsertDouble(wet)
                .InsertDouble(dry)
                .GetString();
        },
        [](double number, double& value) {
            // The typed percentage sets d itself, not the wet share: 150 is stored as 1.5.
            value = number * Hundredth;
            return true;
        });
}

void FormatDecibelsValue(TwString& output, TwParameterDescription& record, const TwString& input) {
    FormatOrParse(
        output, record, input, [](double v) { return FormatDecibels(v); },
        [](double number, double& value) {
            // 20 typed is stored as the factor 10, and 0 as 1.
            value = std::pow(10.0, number / DecibelsPerDecade);
            return true;
        });
}

void FormatFrequencyValue(TwString& output, TwParameterDescription& record, const TwString& input) {
    FormatOrParse(
        output, record, input, [](double v) { return FormatFrequencyText(v, TwString(" ")); },
        [](double number, double& value) {
            if (!(number > 0.0)) {
                return false;
            }
            value = number;
            return true;
        });
}

void FormatFrequencyOrDisabledValue(TwString& output, TwParameterDescription& record,
                                    const TwString& input) {
    // Only the request for text can answer "Disabled"; a typed number always goes on to be parsed,
    // so the value can leave this state. Typing 20 stores log10(20) and therefore shows as
    // "Disabled" afterwards.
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
    // Goes back to hertz first, because the choice of pattern depends on the plain frequency: 3
    // becomes 1000.
    return FormatFrequencyText(std::pow(10.0, logFrequency), separator);
}
