// Reading the values of a style definition.
#include "styles/definition/definition_values.h"

#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <cmath>
#include <limits>

namespace {

// Length of a colour text that carries its own alpha: RRGGBBAA.
constexpr int FullColorDigits = 8;

} // namespace

TwColor TwColorFromHexText(const TwString& text) {
    const auto value = static_cast<std::uint32_t>(ParseInteger(text, 16));
    if (text.GetLength() == FullColorDigits) {
        return TwColor{static_cast<std::uint8_t>(value >> 8),
                       static_cast<std::uint8_t>(value >> 16),
                       static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value)};
    }
    return TwColor{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value >> 16), 255};
}

std::int32_t TwParseDefinitionInt(const TwString& text) {
    return static_cast<std::int32_t>(ParseInteger(text, 10));
}

std::int32_t TwReadDefinitionInt(const TwXMLItem& item, const char* name,
                                 std::int32_t defaultValue) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    if (attribute == nullptr) {
        return defaultValue;
    }
    return static_cast<std::int32_t>(ParseInteger(attribute->value, 10));
}

double TwReadDefinitionReal(const TwXMLItem& item, const char* name, double defaultValue) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    if (attribute == nullptr) {
        return defaultValue;
    }
    double value = 0.0;
    if (ParseFiniteDouble(attribute->value, value) == 0 || !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}

TwColor TwReadDefinitionColor(const TwXMLItem& item, const char* name, TwColor defaultValue) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    if (attribute == nullptr || attribute->value.GetLength() == 0) {
        return defaultValue;
    }
    return TwColorFromHexText(attribute->value);
}

TwColor TwReadRequiredColor(const TwXMLItem& item, const char* name) {
    return TwColorFromHexText(item.GetRequiredAttribute(TwString(name)));
}

std::int32_t TwScaleDefinitionValue(double value, double factor) noexcept {
    const double scaled = std::trunc(value * factor);
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    if (!(scaled >= low)) {
        return scaled != scaled ? 0 : std::numeric_limits<std::int32_t>::min();
    }
    if (scaled > high) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(scaled);
}
