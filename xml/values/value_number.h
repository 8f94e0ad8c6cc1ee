// TwValueNumber: the numeric value, kept between a minimum and a maximum, stepped, shown and
// parsed through a formatting pattern and stored as one XML attribute.
#pragma once

#include "foundation/records/vector2d.h"
#include "xml/values/value.h"

#include <cstdint>
#include <memory>

// T is the stored type, C the type differences are computed in (int for short, double for
// float, T otherwise), Integral 1 for the integer types, PositionStep 1 for the instance whose
// Step moves the position by thousandths (the base of the logarithmic frequency value).
//
// Instances (explicitly instantiated in value_number.cpp):
//   TwValueNumber<double, double, 0, 0>              layout "double"
//   TwValueNumber<double, double, 0, 1>              (frequency base)
//   TwValueNumber<int, int, 1, 0>                    layout "int32"
//   TwValueNumber<std::int64_t, std::int64_t, 1, 0>  layout "int64"
//   TwValueNumber<short, int, 1, 0>                  layout "int16"
//   TwValueNumber<float, double, 0, 0>               layout "float"
//
// No invariant is enforced between the fields: min may exceed max (Validate then leaves the
// value at min), inc may exceed maxinc, and the default may lie outside the range.
//
// Numbers read from stored texts (Load, SetText, LoadAttributes) never depend on the C locale,
// and a stored "nan" or "inf" (or a number beyond the stored type's range) is refused: the value
// keeps its state. Typed texts (ParseText) refuse them the same way.
template <typename T, typename C, int Integral, int PositionStep>
class TwValueNumber : public TwValue {
public:
    using Number = T;

    // Own storage holding 0, range 0 to 100: inc 1 for integers, 0.1 for floating types.
    TwValueNumber();
    // Binds the storage, clamps the bound number into minimum..maximum (setting `defined` when
    // it moves it) and takes the default from the given record: its own number before the
    // clamping, or the clamped external variable. inc = (maximum - minimum) x 0.001 (1 when that
    // is not positive), maxinc = 10 x inc.
    TwValueNumber(const TwValueStorage<T>& storage, T minimum, T maximum);
    ~TwValueNumber() override;

    // Integers in decimal, floating types with six decimals; never through the converter.
    TwString GetText() const override;
    // Assigns the leading number of the text directly (no clamping; `defined` untouched); no
    // number gives 0.
    void SetText(const TwString& text) override;
    bool Reset() override;
    // double with 12 decimals, float with 6, integers in decimal.
    bool Store(TwXMLItem& item) override;
    // Reads the attribute against "{0}" whatever `format` is; an empty attribute keeps the
    // state, a missing one resets. Nothing is clamped.
    void Load(TwXMLItem& item) override;
    // "id", then "min", "max", "default", "value", "inc", "maxinc", "format", each when present.
    void LoadAttributes(TwXMLItem& item) override;
    TwString FormatText() const override;
    TwContentRef GetContentAt(double position) const override;
    bool ParseText(const TwString& text) override;
    void Validate() override;
    bool Increment(int count, int level) override;
    bool Step(int count) override;
    double GetPosition() const override;
    // A NaN position changes nothing and gives false.
    bool SetPosition(double position) override;
    int GetItemCount() const override;

    // The element name under which layouts declare this instance ("double", "int32", "int64",
    // "int16", "float"); null for the position-step instance, which layouts do not create.
    static const char* GetLayoutTypeName() noexcept;

    // The bound number.
    T GetValue() const noexcept { return storage.Get(); }
    // Assigns the number and sets `defined`; nothing is validated.
    void SetValue(T number) noexcept {
        storage.Get() = number;
        storage.defined = true;
    }
    bool IsDefined() const noexcept { return storage.defined; }

    TwValueStorage<T> storage;
    T min;
    T max;
    // The plain step and the largest accelerated step.
    T inc;
    T maxinc;
    // What Reset restores.
    T defaultValue;
    // Formatting pattern with the number as argument 0.
    TwString format;

protected:
    // The number at the position by the linear mapping (integers rounded to the nearest step),
    // not clamped to the range.
    T NumberAtPosition(double position) const noexcept;
    // `format` with the number inserted.
    TwString FormatNumber(T number) const;
    // Sets `defined`, assigns the number, runs Validate; true when the final value differs
    // from `before`.
    bool AssignAndValidate(T number, T before);
};

extern template class TwValueNumber<double, double, 0, 0>;
extern template class TwValueNumber<double, double, 0, 1>;
extern template class TwValueNumber<int, int, 1, 0>;
extern template class TwValueNumber<std::int64_t, std::int64_t, 1, 0>;
extern template class TwValueNumber<short, int, 1, 0>;
extern template class TwValueNumber<float, double, 0, 0>;

// The numeric value a layout element of that type name declares, built as the layout loader
// builds it: own storage holding 0, range 0 to 100 (the caller then calls LoadAttributes with
// the element). Names compare by TwString::Compare; null for a name that is no numeric type.
std::unique_ptr<TwValue> TwCreateLayoutValueNumber(const TwString& typeName);

// Reads two integers separated by a comma ("{0},{1}"), else by a semicolon ("{0};{1}"); a
// component that cannot be read is 0 ("500" gives 500 and 0).
void ParseIntegerPair(const TwString& text, int& x, int& y);
// The same pair as a point: x and y.
TwVector2DT<int> ParseIntegerPair(const TwString& text);
