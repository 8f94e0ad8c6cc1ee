// Conversions between numbers and TwString texts: integer and fixed-point printers, integer and
// double parsers and the value of one hexadecimal digit. All of them ignore the C locale.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

// Largest minimum width the integer printers accept.
inline constexpr int TwMaxNumberWidth = 61;
// Largest number of decimals DoubleToString accepts.
inline constexpr int TwMaxDecimals = 99;

// Digits of the value in `base` (2 to 16, upper-case letters), at least one. When fewer digits
// than `width` result, `pad` units go in front of them; a negative value then gets "-" in front
// of everything, pads included: (-5, 10, 3, '0') gives "-005". The sign does not count towards
// the width. A base outside 2 to 16 or a width above TwMaxNumberWidth throws TwException
// (code 2); a width of 0 or below means no padding.
TwString Int64ToString(std::int64_t value, int base = 10, int width = 0, char16_t pad = u' ');
TwString Int32ToString(std::int32_t value, int base = 10, int width = 0, char16_t pad = u' ');
TwString UInt64ToString(std::uint64_t value, int base = 10, int width = 0, char16_t pad = u' ');

// Fixed-point text with `decimals` digits after '.', exactly as printf "%.<decimals>f" prints
// in the "C" locale: rounding as printf rounds, "-" kept on a value that rounds to zero
// ("-0.2" for -0.25 with 1 decimal), "inf", "-inf", "nan", "-nan". Decimals outside 0 to
// TwMaxDecimals throw TwException (code 2).
TwString DoubleToString(double value, int decimals = 4);

// Reads an integer from the first unit: one optional '-', then digits of `base` (2 to 16;
// base 10 takes '0'-'9' only, other bases '0'-'9', 'A'-'F', 'a'-'f' below the base). '+' and
// blanks are not accepted. The value wraps silently in 64 bits. `count` (when given) receives
// the units read, the '-' included: nothing read gives 0 and count 0, a lone '-' count 1.
std::int64_t ParseInteger(const TwString& text, int base = 10, int* count = nullptr);

// A number typed by the user: the C library's atof rules on the string narrowed to 8-bit text
// (leading blanks skipped, optional sign, decimal or "0x" hexadecimal digits with '.', optional
// exponent, also "inf"/"nan"; the rest is ignored). No usable number gives 0. The decimal point
// is always '.', whatever the C locale.
double StringToDouble(const TwString& text);

// A number read from a file: like StringToDouble, but "inf", "infinity" and "nan" are not
// numbers, and neither is hexadecimal. Returns the units read (leading blanks included) and
// stores the value; returns 0 and leaves `value` unchanged when no number starts the text.
// Callers that need the whole text to be the number compare the result with the length.
int ParseFiniteDouble(const TwString& text, double& value);

// '0'-'9' give 0-9, 'A'-'F' and 'a'-'f' give 10-15; any other unit throws TwException
// "Invalid character to be converted to a number." (translated, code 0).
int HexDigitValue(char16_t unit);
