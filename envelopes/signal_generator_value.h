// TwValueSignalGeneratorShape: the typed value of a shape position, shown as the shape's name.
#pragma once

#include "xml/values/value_number.h"

#include <memory>

// A shape position 0 to 15 (default Sine) whose text is TwSignalGenerator::GetShapeText, for
// controls and parameter lists. A typed text that one of its positions shows (a shape name,
// "70% Sine, 30% Harmonics"; any case) sets that position; other texts are read as plain
// numbers, and one without a number keeps the position.
class TwValueSignalGeneratorShape : public TwValueNumber<double, double, 0, 0> {
public:
    // Own storage holding the Sine position.
    TwValueSignalGeneratorShape();
    // Binds the storage; range 0 to 15.
    explicit TwValueSignalGeneratorShape(const TwValueStorage<double>& storage);

    // "Sine", "70% Sine, 30% Harmonics" ... for the current position.
    TwString FormatText() const override;
    // The text of position x (0 to 1) on the scale: GetShapeText(x * 15).
    TwContentRef GetContentAt(double position) const override;
    bool ParseText(const TwString& text) override;

    // The class name under which layouts declare the value.
    static const char* GetLayoutTypeName() noexcept { return "TwValueSignalGeneratorShape"; }
};

// The shape position whose text (TwSignalGenerator::GetShapeText) is the typed one: a shape's
// name or a blend of two neighbours in whole percents ("70% Sine, 30% Harmonics"), compared
// without case and surrounding blanks. False, position untouched, for any other text.
bool TwParseSignalGeneratorShapeText(const TwString& text, double& position);

// The value a layout element of that type name declares (the caller then loads the element's
// attributes into it); null for any other name. For the layout loader's chain of factories.
std::unique_ptr<TwValue> TwCreateLayoutValueSignalGeneratorShape(const TwString& typeName);
