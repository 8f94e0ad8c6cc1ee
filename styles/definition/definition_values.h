// Reading the values of a style definition: integers, reals and colours given as text, with
// defaults handed over as values.
#pragma once

#include "foundation/string/string.h"
#include "windows/color.h"

#include <cstdint>

class TwXMLItem;

// Eight hexadecimal digits are red, green, blue, alpha; a text of any other length is the
// hexadecimal number 0xRRGGBB with alpha 255. Reading stops at the first unit that is no digit.
[[nodiscard]] TwColor TwColorFromHexText(const TwString& text);

// An optional "-" and decimal digits; reading stops at the first other unit, no digits read 0.
[[nodiscard]] std::int32_t TwParseDefinitionInt(const TwString& text);

// The same read from an attribute; reading stops at the first other unit, no digits read 0.
// An absent attribute gives the default.
[[nodiscard]] std::int32_t TwReadDefinitionInt(const TwXMLItem& item, const char* name,
                                               std::int32_t defaultValue);

// A decimal real. An absent attribute gives the default; a text that starts with no finite
// number (also "inf" and "nan") reads 0, so that no scaling ever meets a non-finite factor.
[[nodiscard]] double TwReadDefinitionReal(const TwXMLItem& item, const char* name,
                                          double defaultValue);

// A colour (TwColorFromHexText). An absent attribute or an empty text gives the default.
[[nodiscard]] TwColor TwReadDefinitionColor(const TwXMLItem& item, const char* name,
                                            TwColor defaultValue);

// A required colour: throws "Could not find required attribute ({0})." when absent.
[[nodiscard]] TwColor TwReadRequiredColor(const TwXMLItem& item, const char* name);

// value * factor, truncated toward zero; results outside 32 bits are clamped.
[[nodiscard]] std::int32_t TwScaleDefinitionValue(double value, double factor) noexcept;
