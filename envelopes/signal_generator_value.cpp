// The shape-position value and its layout factory.
#include "envelopes/signal_generator_value.h"

#include "envelopes/signal_generator.h"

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
    // The texts whole percents of the upper shape give between two neighbours.
    constexpr int Percents = 100;
    const TwString typed = text.Trimmed().ToLower();
    for (int index = 0; index < TwSignalGenerator::ShapeCount; ++index) {
        for (int percent = 0; percent < Percents; ++percent) {
            const double position = index + static_cast<double>(percent) / Percents;
            if (position > TwSignalGenerator::ShapeCount - 1) {
                break;
            }
            if (TwSignalGenerator::GetShapeText(position).ToLower() == typed) {
                return AssignAndValidate(position, GetValue());
            }
        }
    }
    // A text with no number in it is no position either: the shape stays.
    for (int i = 0; i < typed.GetLength(); ++i) {
        if (typed[i] >= u'0' && typed[i] <= u'9') {
            return TwValueNumber::ParseText(text);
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
