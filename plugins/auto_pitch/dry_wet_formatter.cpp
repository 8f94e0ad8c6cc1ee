// The dry/wet depth text and its parser.
#include "plugins/auto_pitch/dry_wet_formatter.h"

#include "foundation/format/format.h"
#include "xml/values/physical.h"

#include <algorithm>

namespace {
constexpr double Percent = 100.0;
} // namespace

void FormatDryWetDepth(TwString& output, TwParameterDescription& record, const TwString& input) {
    // Empty input asks for the text: a value of 0.5 gives 50 wet and 100 dry, 1.5 gives 100 wet
    // and 50 dry.
    if (input.IsEmpty()) {
        const double v = record.floating.value;
        const double wet = std::min(v, 1.0) * Percent;
        const double dry = std::min(1.0, 2.0 - v) * Percent;
        output = TwFormat("{0.01}% wet, {1.01}% dry").Insert(wet).Insert(dry).GetString();
        return;
    }
    output.Clear();
    double number = 0.0;
    // Typed 150 stores 1.5; when parsing fails the value stays, and output is empty either way.
    if (ParseTypedNumber(input, number)) {
        record.floating.value = number / Percent;
    }
}
