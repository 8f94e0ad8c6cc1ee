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

std::unique_ptr<TwValue> TwCreateLayoutValueSignalGeneratorShape(const TwString& typeName) {
    if (TwString::Compare(typeName, TwString(TwValueSignalGeneratorShape::GetLayoutTypeName())) !=
        0) {
        return nullptr;
    }
    return std::make_unique<TwValueSignalGeneratorShape>();
}
