// The shape-position value and its layout factory.
#include "envelopes/signal_generator_value.h"

#include "envelopes/signal_generator.h"

// Converts between a shape position and its text in both directions. Text for display comes from
// TwSignalGenerator::GetShapeText, and the free parse function checks a typed blend against that
// same text, so the two directions cannot drift apart. ParseText tries this exact reading first
// and falls back to the base class's number parsing only when the text contains a digit.
TwValueSignalGeneratorShape::TwValueSignalGeneratorShape()
    : TwValueSignalGeneratorShape(TwValueStorage<double>(TwSignalGenerator::ShapeSine)) {}

TwValueSignalGeneratorShape::TwValueSignalGeneratorShape(const TwValueStorage<double>& storage)
    : TwValueNumber(storage, 0.0, TwSignalGenerator::ShapeCount - 1) {}

TwString TwValueSignalGeneratorShape::FormatText() const {
    return TwSignalGenerator::GetShapeText(GetValue());
}

TwContentRef TwValueSignalGeneratorShape::GetContentAt(double position) const {
    constexpr double last = TwSignalGenerator::ShapeCount - 1;
    return TwContentRef::FromText(TwSignalGenerator::GetShapeText(position * last), ContentLayout);
}

bool TwValueSignalGeneratorShape::ParseText(const TwString& text) {
    double position = 0.0;
    // Names go first because some contain digits: "Sine power 8" is position 2 and must not reach
    // the number parsing below.
    if (TwParseSignalGeneratorShapeText(text, position)) {
        return AssignAndValidate(position, GetValue());
    }
    // A text with no number in it is no position either: the shape stays.
    const TwString typed = text.Trimmed();
    for (int i = 0; i < typed.GetLength(); ++i) {
        if (typed[i] >= u'0' && typed[i] <= u'9') {
            return TwValueNumber::ParseText(text);
        }
    }
    return false;
}

bool TwParseSignalGeneratorShapeText(const TwString& text, double& position) {
    const TwString typed = text.Trimmed().ToLower();
    if (typed.IsEmpty()) {
        return false;
    }
    for (int index = 0; index < TwSignalGenerator::ShapeCount; ++index) {
        if (TwString(TwSignalGenerator::GetShapeName(index)).ToLower() == typed) {
            position = index;
            return true;
        }
    }
    // A blend "{100 - b}% {lower}, {b}% {upper}": the upper shape and b give the position, and
    // the position must show the whole text.
    const int comma = typed.IndexOf(u',');
    if (comma < 0) {
        return false;
    }
    const TwString upper = typed.Substring(comma + 1, typed.GetLength() - comma - 1).Trimmed();
    constexpr int Percents = 100;
    int percent = 0;
    int at = 0;
    for (; at < upper.GetLength() && upper[at] >= u'0' && upper[at] <= u'9'; ++at) {
        percent = percent * 10 + (upper[at] - u'0');
        // Stopping here also bounds the accumulator: it never exceeds 999, however many digits are
        // typed.
        if (percent >= Percents) {
            return false;
        }
    }
    // A share of 0 is refused because a blend needs some of the upper shape. The length test must
    // precede the read of the percent sign.
    if (at == 0 || percent == 0 || at >= upper.GetLength() || upper[at] != u'%') {
        return false;
    }
    const TwString name = upper.Substring(at + 1, upper.GetLength() - at - 1).Trimmed();
    // Starts at 1 because the upper shape needs a lower neighbour.
    for (int index = 1; index < TwSignalGenerator::ShapeCount; ++index) {
        if (TwString(TwSignalGenerator::GetShapeName(index)).ToLower() == name) {
            // For "70% Sine, 30% Harmonics", Harmonics has index 6, so the position is 5 + 0.30 =
            // 5.3.
            const double blend = index - 1 + static_cast<double>(percent) / Percents;
            // The first half of the text has not been examined until here; this comparison rejects
            // a wrong lower name or shares that do not add up, such as "60% Sine, 30% Harmonics".
            if (TwSignalGenerator::GetShapeText(blend).ToLower() == typed) {
                position = blend;
                return true;
            }
            return false;
        }
    }
    return false;
}

std::unique_ptr<TwValue> TwCreateLayoutValueSignalGeneratorShape(const TwString& typeName) {
    if (TwString::Compare(typeName, TwString(TwValueSignalGeneratorShape::GetLayoutTypeName())) !=
        0) {
        return nullptr;
    }
    return std::make_unique<TwValueSignalGeneratorShape>();
}
