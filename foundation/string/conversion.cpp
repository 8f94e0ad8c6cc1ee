// Number printers and parsers between integers, doubles and TwString texts.
#include "foundation/string/conversion.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Code of the exceptions for a bad argument.
constexpr int BadArgumentCode = 2;
// Enough units for the 64 binary digits of the largest value.
constexpr int MaxDigits = 64;

const char16_t DigitUnits[] = u"0123456789ABCDEF";

TwString UnsignedToString(std::uint64_t magnitude, bool negative, int base, int width,
                          char16_t pad) {
    if (base < 2 || base > 16) {
        TwThrow("Number base out of range.", BadArgumentCode);
    }
    if (width > TwMaxNumberWidth) {
        TwThrow("Number width out of range.", BadArgumentCode);
    }
    // Sign, pads and digits are written backwards from the end of a fixed buffer.
    char16_t buffer[1 + TwMaxNumberWidth + MaxDigits];
    char16_t* end = buffer + sizeof(buffer) / sizeof(buffer[0]);
    char16_t* first = end;
    const auto unsignedBase = static_cast<std::uint64_t>(base);
    do {
        *--first = DigitUnits[magnitude % unsignedBase];
        magnitude /= unsignedBase;
    } while (magnitude != 0);
    while (end - first < width) {
        *--first = pad;
    }
    if (negative) {
        *--first = u'-';
    }
    return TwString::FromUnits(first, static_cast<int>(end - first));
}

bool IsCBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when text starts with word (lower case), ASCII letters compared without case.
bool StartsWithNoCase(const char* text, const char* word) {
    for (; *word != 0; ++text, ++word) {
        if (LowerAscii(*text) != *word) {
            return false;
        }
    }
    return true;
}

// Length of a decimal mantissa with optional exponent at text ("12.5e-3"), 0 when no digit.
// decimalExponent receives the power of ten of the first significant digit (for the value of an
// out-of-range result); it is meaningless for an all-zero mantissa.
std::size_t ScanDecimal(const char* text, long long& decimalExponent, bool& allZero) {
    std::size_t position = 0;
    std::size_t digits = 0;
    long long integerDigits = 0; // significant digits before the point
    long long leadingZeros = 0;  // zeros after the point before the first significant digit
    allZero = true;
    while (IsDecimalDigit(text[position])) {
        if (text[position] != '0' || !allZero) {
            allZero = false;
            ++integerDigits;
        }
        ++position;
        ++digits;
    }
    if (text[position] == '.') {
        ++position;
        while (IsDecimalDigit(text[position])) {
            if (allZero) {
                if (text[position] == '0') {
                    ++leadingZeros;
                } else {
                    allZero = false;
                }
            }
            ++position;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    long long exponent = 0;
    if (text[position] == 'e' || text[position] == 'E') {
        std::size_t exponentPosition = position + 1;
        bool negativeExponent = false;
        if (text[exponentPosition] == '+' || text[exponentPosition] == '-') {
            negativeExponent = text[exponentPosition] == '-';
            ++exponentPosition;
        }
        if (IsDecimalDigit(text[exponentPosition])) {
            constexpr long long ExponentCap = 1000000000; // far beyond any double
            while (IsDecimalDigit(text[exponentPosition])) {
                if (exponent < ExponentCap) {
                    exponent = exponent * 10 + (text[exponentPosition] - '0');
                }
                ++exponentPosition;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            position = exponentPosition;
        }
    }
    decimalExponent = (integerDigits > 0 ? integerDigits - 1 : -leadingZeros - 1) + exponent;
    return position;
}

// Length of a hexadecimal mantissa after "0x" with optional binary exponent ("1.8p3"), 0 when
// no hexadecimal digit.
std::size_t ScanHexadecimal(const char* text) {
    std::size_t position = 0;
    std::size_t digits = 0;
    while (IsHexDigit(text[position])) {
        ++position;
        ++digits;
    }
    if (text[position] == '.') {
        ++position;
        while (IsHexDigit(text[position])) {
            ++position;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (text[position] == 'p' || text[position] == 'P') {
        std::size_t exponentPosition = position + 1;
        if (text[exponentPosition] == '+' || text[exponentPosition] == '-') {
            ++exponentPosition;
        }
        if (IsDecimalDigit(text[exponentPosition])) {
            while (IsDecimalDigit(text[exponentPosition])) {
                ++exponentPosition;
            }
            position = exponentPosition;
        }
    }
    return position;
}

// Reads the leading number of a 0-terminated 8-bit text with strtod's grammar in the "C" locale.
// Returns the characters read (0: no number). Without withSpecial, "inf", "nan" and "0x" forms
// are not numbers, and a decimal whose value overflows is rejected.
std::size_t ScanNumber(const char* text, bool withSpecial, double& value) {
    std::size_t position = 0;
    while (IsCBlank(text[position])) {
        ++position;
    }
    bool negative = false;
    if (text[position] == '+' || text[position] == '-') {
        negative = text[position] == '-';
        ++position;
    }
    const char* number = text + position;
    const double sign = negative ? -1.0 : 1.0;
    if (withSpecial) {
        if (StartsWithNoCase(number, "inf")) {
            value = sign * std::numeric_limits<double>::infinity();
            return position + (StartsWithNoCase(number, "infinity") ? 8 : 3);
        }
        if (StartsWithNoCase(number, "nan")) {
            std::size_t length = 3;
            if (number[length] == '(') {
                std::size_t close = length + 1;
                while (IsDecimalDigit(number[close]) ||
                       (LowerAscii(number[close]) >= 'a' && LowerAscii(number[close]) <= 'z') ||
                       number[close] == '_') {
                    ++close;
                }
                if (number[close] == ')') {
                    length = close + 1;
                }
            }
            value = std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
            return position + length;
        }
        if (number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
            const std::size_t length = ScanHexadecimal(number + 2);
            if (length > 0) {
                double magnitude = 0.0;
                const auto result = std::from_chars(number + 2, number + 2 + length, magnitude,
                                                    std::chars_format::hex);
                if (result.ec == std::errc::result_out_of_range) {
                    // Only overflow or underflow is possible; the exponent's sign tells which.
                    const char* exponent = number + 2;
                    while (exponent < result.ptr && *exponent != 'p' && *exponent != 'P') {
                        ++exponent;
                    }
                    magnitude = (exponent + 1 < result.ptr && exponent[1] == '-')
                                    ? 0.0
                                    : std::numeric_limits<double>::infinity();
                }
                value = sign * magnitude;
                return position + 2 + length;
            }
            // "0x" without hexadecimal digits: the number is the "0".
            value = sign * 0.0;
            return position + 1;
        }
    }
    long long decimalExponent = 0;
    bool allZero = true;
    const std::size_t length = ScanDecimal(number, decimalExponent, allZero);
    if (length == 0) {
        return 0;
    }
    double magnitude = 0.0;
    const auto result =
        std::from_chars(number, number + length, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        if (!allZero && decimalExponent > 0) {
            if (!withSpecial) {
                return 0;
            }
            magnitude = std::numeric_limits<double>::infinity();
        } else {
            magnitude = 0.0;
        }
    }
    value = sign * magnitude;
    return position + length;
}

} // namespace

TwString Int64ToString(std::int64_t value, int base, int width, char16_t pad) {
    // Negating in unsigned arithmetic gives the most negative value its correct digits.
    const bool negative = value < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (negative) {
        magnitude = 0 - magnitude;
    }
    return UnsignedToString(magnitude, negative, base, width, pad);
}

TwString Int32ToString(std::int32_t value, int base, int width, char16_t pad) {
    return Int64ToString(value, base, width, pad);
}

TwString UInt64ToString(std::uint64_t value, int base, int width, char16_t pad) {
    return UnsignedToString(value, false, base, width, pad);
}

TwString DoubleToString(double value, int decimals) {
    if (decimals < 0 || decimals > TwMaxDecimals) {
        TwThrow("Number of decimals out of range.", BadArgumentCode);
    }
    // The largest double has 309 integer digits; with sign, point and 99 decimals this fits.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value,
                                      std::chars_format::fixed, decimals);
    *result.ptr = 0;
    return TwString::FromChars(buffer);
}

std::int64_t ParseInteger(const TwString& text, int base, int* count) {
    const int length = text.GetLength();
    int position = 0;
    bool negative = false;
    if (position < length && text[position] == u'-') {
        negative = true;
        ++position;
    }
    // Accumulate in unsigned arithmetic: the value wraps in 64 bits without an overflow check.
    std::uint64_t value = 0;
    const auto unsignedBase = static_cast<std::uint64_t>(base);
    for (; position < length; ++position) {
        const char16_t unit = text[position];
        int digit = -1;
        if (unit >= u'0' && unit <= u'9') {
            digit = unit - u'0';
        } else if (base != 10 && unit >= u'A' && unit <= u'F') {
            digit = unit - u'A' + 10;
        } else if (base != 10 && unit >= u'a' && unit <= u'f') {
            digit = unit - u'a' + 10;
        }
        if (digit < 0 || digit >= base) {
            break;
        }
        value = value * unsignedBase + static_cast<std::uint64_t>(digit);
    }
    if (count != nullptr) {
        *count = position;
    }
    if (negative) {
        value = 0 - value;
    }
    return static_cast<std::int64_t>(value);
}

double StringToDouble(const TwString& text) {
    const TwCharBuffer chars = text.ToChars(true);
    const char* data = chars.GetChars();
    double value = 0.0;
    if (data == nullptr || ScanNumber(data, true, value) == 0) {
        return 0.0;
    }
    return value;
}

int ParseFiniteDouble(const TwString& text, double& value) {
    // Only ASCII units can belong to a number; any other unit stops it.
    constexpr char Stop = 0x7F;
    const int length = text.GetLength();
    std::string narrow(static_cast<std::size_t>(length), Stop);
    for (int i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        narrow[static_cast<std::size_t>(i)] = unit < 0x80 ? static_cast<char>(unit) : Stop;
    }
    double result = 0.0;
    const std::size_t read = ScanNumber(narrow.c_str(), false, result);
    if (read == 0) {
        return 0;
    }
    value = result;
    return static_cast<int>(read);
}

int HexDigitValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    if (unit >= u'A' && unit <= u'F') {
        return unit - u'A' + 10;
    }
    if (unit >= u'a' && unit <= u'f') {
        return unit - u'a' + 10;
    }
    TwThrowTranslated("Invalid character to be converted to a number.");
}
