// The numeric values: clamping, stepping, positions, texts and the stored form of every
// instance of TwValueNumber.
#include "xml/values/value_number.h"

#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Highest acceleration level that still changes a step; beyond it 2^level only risks
// overflowing to infinity (and 0 x infinity for a zero inc).
constexpr int MaxAccelerationLevel = 1000;
// A position step moves the position by one thousandth.
constexpr double PositionStepSize = 0.001;
// The constructor's inc is this fraction of the range.
constexpr double IncrementFraction = 0.001;
// maxinc is this many incs.
constexpr int MaxIncrementFactor = 10;

template <typename T>
bool SameNumber(T a, T b) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
        return a == b || (std::isnan(a) && std::isnan(b));
    } else {
        return a == b;
    }
}

// An integer computed in long double (exact for every 64-bit integer) into T, truncated toward
// zero and saturated to T's range; NaN gives 0.
template <typename T>
T IntegerFrom(long double number) noexcept {
    using Limits = std::numeric_limits<T>;
    if (std::isnan(number)) {
        return T(0);
    }
    if (number <= static_cast<long double>(Limits::min())) {
        return Limits::min();
    }
    if (number >= static_cast<long double>(Limits::max())) {
        return Limits::max();
    }
    return static_cast<T>(number);
}

// A double into the floating type T; numbers beyond T's range become infinities of their sign.
template <typename T>
T FloatingFrom(double number) noexcept {
    if constexpr (std::is_same_v<T, double>) {
        return number;
    } else {
        constexpr double largest = std::numeric_limits<T>::max();
        if (number > largest) {
            return std::numeric_limits<T>::infinity();
        }
        if (number < -largest) {
            return -std::numeric_limits<T>::infinity();
        }
        return static_cast<T>(number);
    }
}

// A finite double into the floating type T; false when it lies beyond T's range.
template <typename T>
bool FiniteFloatingFrom(double number, T& result) noexcept {
    const T converted = FloatingFrom<T>(number);
    if (!std::isfinite(converted)) {
        return false;
    }
    result = converted;
    return true;
}

// The leading number of a stored text, independent of the C locale. No number gives 0;
// "nan", "inf" and numbers that overflow are refused (false).
bool ReadStoredDouble(const TwString& text, double& number) {
    double parsed = 0.0;
    if (ParseFiniteDouble(text, parsed) == 0) {
        // Not a finite number: a spelled-out special (or an overflow) is refused, anything
        // else reads as 0.
        if (!std::isfinite(StringToDouble(text))) {
            return false;
        }
        parsed = 0.0;
    }
    number = parsed;
    return true;
}

// A stored number: integers are optionally signed decimals (no digit gives 0, the value is cut
// to T's width), floating types as ReadStoredDouble.
template <typename T>
bool ReadStoredNumber(const TwString& text, T& number) {
    if constexpr (std::is_integral_v<T>) {
        number = static_cast<T>(ParseInteger(text, 10));
        return true;
    } else {
        double parsed = 0.0;
        return ReadStoredDouble(text, parsed) && FiniteFloatingFrom(parsed, number);
    }
}

// The one argument of a reverse parse as T; false when the parse did not yield exactly one
// argument or the argument is refused. Integers read base 16 when the placeholder carries the
// x flag. A typed number follows the atof rules; a stored one ReadStoredDouble's.
template <typename T>
bool ReadArgument(TwFormatReader& reader, T& number, bool typed) {
    if (reader.GetFound() != 1) {
        return false;
    }
    if constexpr (std::is_same_v<T, std::int64_t>) {
        // A 64-bit argument without a digit counts as read and gives 0.
        std::int64_t parsed = 0;
        reader.ReadInt64(parsed);
        number = parsed;
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        using Narrow = std::conditional_t<std::is_same_v<T, short>, short, int>;
        Narrow parsed = 0;
        if constexpr (std::is_same_v<Narrow, short>) {
            reader.ReadInt16(parsed);
        } else {
            reader.ReadInt32(parsed);
        }
        // An argument without a digit ends the extraction: the parse failed.
        if (reader.GetFound() < 1) {
            return false;
        }
        number = static_cast<T>(parsed);
        return true;
    } else {
        const TwString argument = reader.GetValue(0);
        double parsed = 0.0;
        if (typed) {
            parsed = StringToDouble(argument);
            if (!std::isfinite(parsed)) {
                return false;
            }
        } else if (!ReadStoredDouble(argument, parsed)) {
            return false;
        }
        return FiniteFloatingFrom(parsed, number);
    }
}

} // namespace

template <typename T, typename C, int Integral, int PositionStep>
TwValueNumber<T, C, Integral, PositionStep>::TwValueNumber()
    : TwValueNumber(TwValueStorage<T>(T(0)), T(0), T(100)) {}

template <typename T, typename C, int Integral, int PositionStep>
TwValueNumber<T, C, Integral, PositionStep>::TwValueNumber(const TwValueStorage<T>& given,
                                                           T minimum, T maximum)
    : storage(given), min(minimum), max(maximum), inc(T(0)), maxinc(T(0)), defaultValue(T(0)),
      format("{0}") {
    T& number = storage.Get();
    const T original = number;
    if (max < number) {
        number = max;
        storage.defined = true;
    }
    if (min > number) {
        number = min;
        storage.defined = true;
    }
    defaultValue = storage.HoldsOwnValue() ? original : number;

    if constexpr (Integral != 0) {
        const long double range = static_cast<long double>(max) - static_cast<long double>(min);
        inc = IntegerFrom<T>(range * static_cast<long double>(IncrementFraction));
    } else {
        inc = FloatingFrom<T>((static_cast<double>(max) - static_cast<double>(min)) *
                              IncrementFraction);
    }
    if (!(inc > T(0))) {
        inc = T(1);
    }
    maxinc = static_cast<T>(inc * MaxIncrementFactor);
}

template <typename T, typename C, int Integral, int PositionStep>
TwValueNumber<T, C, Integral, PositionStep>::~TwValueNumber() = default;

template <typename T, typename C, int Integral, int PositionStep>
TwString TwValueNumber<T, C, Integral, PositionStep>::GetText() const {
    if constexpr (Integral != 0) {
        return Int64ToString(static_cast<std::int64_t>(GetValue()));
    } else {
        constexpr int textDecimals = 6;
        return DoubleToString(static_cast<double>(GetValue()), textDecimals);
    }
}

template <typename T, typename C, int Integral, int PositionStep>
void TwValueNumber<T, C, Integral, PositionStep>::SetText(const TwString& text) {
    T number = T(0);
    if (ReadStoredNumber(text, number)) {
        storage.Get() = number;
    }
}

template <typename T, typename C, int Integral, int PositionStep>
bool TwValueNumber<T, C, Integral, PositionStep>::Reset() {
    storage.defined = true;
    const bool changed = !SameNumber(defaultValue, GetValue());
    storage.Get() = defaultValue;
    Validate();
    return changed;
}

template <typename T, typename C, int Integral, int PositionStep>
bool TwValueNumber<T, C, Integral, PositionStep>::Store(TwXMLItem& item) {
    const T number = GetValue();
    if constexpr (std::is_same_v<T, double>) {
        item.SetAttributeDouble(name, number);
    } else if constexpr (std::is_same_v<T, float>) {
        item.SetAttributeFloat(name, number);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        item.SetAttributeInt64(name, number);
    } else {
        item.SetAttributeInt(name, static_cast<int>(number));
    }
    return true;
}

template <typename T, typename C, int Integral, int PositionStep>
void TwValueNumber<T, C, Integral, PositionStep>::Load(TwXMLItem& item) {
    if (!item.HasAttribute(name)) {
        Reset();
        return;
    }
    TwFormatReader reader("{0}", item.GetCachedAttribute());
    T number = T(0);
    if (ReadArgument(reader, number, false)) {
        SetValue(number);
    }
}

template <typename T, typename C, int Integral, int PositionStep>
void TwValueNumber<T, C, Integral, PositionStep>::LoadAttributes(TwXMLItem& item) {
    TwValue::LoadAttributes(item);
    // A number of the attribute, when present and not refused.
    auto read = [&item](const char* attribute, T& number) {
        return item.HasAttribute(attribute) && ReadStoredNumber(item.GetCachedAttribute(), number);
    };
    T number = T(0);
    if (read("min", number)) {
        min = number;
    }
    if (read("max", number)) {
        max = number;
    }
    const bool hasDefault = read("default", number);
    if (hasDefault) {
        defaultValue = number;
        SetValue(number);
    }
    if (read("value", number)) {
        storage.Get() = number;
        if (!hasDefault) {
            defaultValue = number;
        }
    }
    if (read("inc", number)) {
        inc = number;
    }
    if (read("maxinc", number)) {
        maxinc = number;
    } else {
        maxinc = std::max(maxinc, inc);
    }
    if (item.HasAttribute("format")) {
        format = item.GetCachedAttribute();
    }
}

template <typename T, typename C, int Integral, int PositionStep>
TwString TwValueNumber<T, C, Integral, PositionStep>::FormatNumber(T number) const {
    TwFormat pattern(format);
    if constexpr (Integral != 0) {
        pattern.InsertInt64(static_cast<std::int64_t>(number));
    } else {
        pattern.InsertDouble(static_cast<double>(number));
    }
    return pattern.GetString();
}

template <typename T, typename C, int Integral, int PositionStep>
TwString TwValueNumber<T, C, Integral, PositionStep>::FormatText() const {
    return FormatNumber(GetValue());
}

template <typename T, typename C, int Integral, int PositionStep>
T TwValueNumber<T, C, Integral, PositionStep>::NumberAtPosition(double position) const noexcept {
    if constexpr (Integral != 0) {
        // min + trunc((max - min) x p + 0.5): the nearest step for p in 0 to 1, halves up. The
        // range is exact, but the product and the half are doubles, so that 5 x 0.3 is the
        // half 1.5 and goes up to 2 (in long double it stays just below 1.5).
        const long double range = static_cast<long double>(max) - static_cast<long double>(min);
        const double offset = std::trunc(static_cast<double>(range) * position + 0.5);
        return IntegerFrom<T>(static_cast<long double>(min) + static_cast<long double>(offset));
    } else {
        const double low = static_cast<double>(min);
        return FloatingFrom<T>(low + (static_cast<double>(max) - low) * position);
    }
}

template <typename T, typename C, int Integral, int PositionStep>
TwContentRef TwValueNumber<T, C, Integral, PositionStep>::GetContentAt(double position) const {
    return TwContentRef::FromText(FormatNumber(NumberAtPosition(position)), ContentLayout);
}

template <typename T, typename C, int Integral, int PositionStep>
bool TwValueNumber<T, C, Integral, PositionStep>::ParseText(const TwString& text) {
    TwFormatReader reader(format, text);
    T number = T(0);
    if (!ReadArgument(reader, number, true)) {
        return false;
    }
    return AssignAndValidate(number, GetValue());
}

template <typename T, typename C, int Integral, int PositionStep>
bool TwValueNumber<T, C, Integral, PositionStep>::AssignAndValidate(T number, T before) {
    SetValue(number);
    Validate();
    return !SameNumber(GetValue(), before);
}

template <typename T, typename C, int Integral, int PositionStep>
void TwValueNumber<T, C, Integral, PositionStep>::Validate() {
    T& number = storage.Get();
    if (max < number) {
        number = max;
        storage.defined = true;
    }
    if (min > number) {
        number = min;
        storage.defined = true;
    }
}

template <typename T, typename C, int Integral, int PositionStep>
bool TwValueNumber<T, C, Integral, PositionStep>::Increment(int count, int level) {
    const T before = GetValue();
    const int boundedLevel = std::min(level, MaxAccelerationLevel);
    if constexpr (Integral != 0) {
        // inc x 2^level truncated to an integer: a negative level gives a step of 0.
        const long double factor = std::trunc(std::ldexp(1.0L, boundedLevel));
        const long double step =
            std::min(static_cast<long double>(inc) * factor, static_cast<long double>(maxinc));
        const long double moved =
            static_cast<long double>(before) + static_cast<long double>(count) * step;
        return AssignAndValidate(IntegerFrom<T>(moved), before);
    } else {
        const double step = std::min(static_cast<double>(inc) * std::ldexp(1.0, boundedLevel),
                                     static_cast<double>(maxinc));
        return AssignAndValidate(
            FloatingFrom<T>(static_cast<double>(before) + static_cast<double>(count) * step),
            before);
    }
}

template <typename T, typename C, int Integral, int PositionStep>
bool TwValueNumber<T, C, Integral, PositionStep>::Step(int count) {
    if constexpr (PositionStep != 0) {
        const double position =
            std::clamp(GetPosition() + static_cast<double>(count) * PositionStepSize, 0.0, 1.0);
        return SetPosition(position);
    } else {
        const T before = GetValue();
        if constexpr (Integral != 0) {
            // One inc per call whatever the size of count.
            const int direction = (count > 0) - (count < 0);
            const long double moved =
                static_cast<long double>(before) +
                static_cast<long double>(direction) * static_cast<long double>(inc);
            return AssignAndValidate(IntegerFrom<T>(moved), before);
        } else {
            return AssignAndValidate(
                FloatingFrom<T>(static_cast<double>(before) +
                                static_cast<double>(count) * static_cast<double>(inc)),
                before);
        }
    }
}

template <typename T, typename C, int Integral, int PositionStep>
double TwValueNumber<T, C, Integral, PositionStep>::GetPosition() const {
    if (min == max) {
        return 0.0;
    }
    double position = 0.0;
    if constexpr (Integral != 0) {
        const long double low = static_cast<long double>(min);
        position = static_cast<double>((static_cast<long double>(GetValue()) - low) /
                                       (static_cast<long double>(max) - low));
    } else {
        const double low = static_cast<double>(min);
        position = (static_cast<double>(GetValue()) - low) / (static_cast<double>(max) - low);
    }
    return std::clamp(position, 0.0, 1.0);
}

template <typename T, typename C, int Integral, int PositionStep>
bool TwValueNumber<T, C, Integral, PositionStep>::SetPosition(double position) {
    if (std::isnan(position)) {
        // No place on the travel: a NaN would stay in the value (Validate keeps NaN).
        return false;
    }
    const T number = NumberAtPosition(position);
    storage.defined = true;
    if (SameNumber(number, GetValue())) {
        Validate();
        return false;
    }
    storage.Get() = number;
    Validate();
    return true;
}

template <typename T, typename C, int Integral, int PositionStep>
int TwValueNumber<T, C, Integral, PositionStep>::GetItemCount() const {
    if constexpr (Integral != 0) {
        // max - min + 1 in two's complement, cut to its low 32 bits.
        const std::uint64_t count = static_cast<std::uint64_t>(static_cast<std::int64_t>(max)) -
                                    static_cast<std::uint64_t>(static_cast<std::int64_t>(min)) + 1U;
        return static_cast<int>(static_cast<std::uint32_t>(count));
    } else {
        const double count =
            std::floor(static_cast<double>(max)) - std::ceil(static_cast<double>(min)) + 1.0;
        return IntegerFrom<int>(static_cast<long double>(count));
    }
}

template <typename T, typename C, int Integral, int PositionStep>
const char* TwValueNumber<T, C, Integral, PositionStep>::GetLayoutTypeName() noexcept {
    if constexpr (PositionStep != 0) {
        return nullptr;
    } else if constexpr (std::is_same_v<T, double>) {
        return "double";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return "int64";
    } else if constexpr (std::is_same_v<T, short>) {
        return "int16";
    } else {
        return "int32";
    }
}

template class TwValueNumber<double, double, 0, 0>;
template class TwValueNumber<double, double, 0, 1>;
template class TwValueNumber<int, int, 1, 0>;
template class TwValueNumber<std::int64_t, std::int64_t, 1, 0>;
template class TwValueNumber<short, int, 1, 0>;
template class TwValueNumber<float, double, 0, 0>;

namespace {

// The instance if the name is its layout type name, else null.
template <typename V>
std::unique_ptr<TwValue> CreateIfNamed(const TwString& typeName) {
    if (TwString::Compare(typeName, TwString(V::GetLayoutTypeName())) != 0) {
        return nullptr;
    }
    constexpr int layoutMaximum = 100;
    return std::make_unique<V>(TwValueStorage<typename V::Number>(0), 0, layoutMaximum);
}

} // namespace

std::unique_ptr<TwValue> TwCreateLayoutValueNumber(const TwString& typeName) {
    std::unique_ptr<TwValue> value = CreateIfNamed<TwValueNumber<double, double, 0, 0>>(typeName);
    if (value == nullptr) {
        value = CreateIfNamed<TwValueNumber<int, int, 1, 0>>(typeName);
    }
    if (value == nullptr) {
        value = CreateIfNamed<TwValueNumber<std::int64_t, std::int64_t, 1, 0>>(typeName);
    }
    if (value == nullptr) {
        value = CreateIfNamed<TwValueNumber<short, int, 1, 0>>(typeName);
    }
    if (value == nullptr) {
        value = CreateIfNamed<TwValueNumber<float, double, 0, 0>>(typeName);
    }
    return value;
}

void ParseIntegerPair(const TwString& text, int& x, int& y) {
    constexpr int pairArguments = 2;
    TwFormatReader reader("{0},{1}", text);
    if (reader.GetFound() < pairArguments) {
        reader = TwFormatReader("{0};{1}", text);
    }
    x = 0;
    y = 0;
    reader.ReadInt32(x).ReadInt32(y);
}

TwVector2DT<int> ParseIntegerPair(const TwString& text) {
    TwVector2DT<int> pair;
    ParseIntegerPair(text, pair.x, pair.y);
    return pair;
}
