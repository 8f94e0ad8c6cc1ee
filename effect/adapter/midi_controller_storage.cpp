// Attribute helpers of the adapter's stored records.
#include "effect/adapter/midi_controller_storage.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Longest number text taken into account; stored numbers are far shorter.
constexpr int LongestNumberText = 64;

// The text without surrounding blanks as ASCII; false for an empty, too long or non-ASCII text.
bool ToNumberChars(const TwString& text, char (&chars)[LongestNumberText], int& length) {
    int begin = 0;
    int end = text.GetLength();
    while (begin < end && text[begin] <= u' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] <= u' ') {
        --end;
    }
    // A text of blanks alone ends with length 0 and is refused. The longest text accepted has 63
    // characters, one fewer than the buffer holds.
    length = end - begin;
    if (length <= 0 || length >= LongestNumberText) {
        return false;
    }
    for (int index = 0; index < length; ++index) {
        const char16_t unit = text[begin + index];
        // Tested before the cast, which keeps only the low byte: the unit 0x135 would otherwise
        // turn into 0x35, the digit 5.
        if (unit > 0x7F) {
            return false;
        }
        chars[index] = static_cast<char>(unit);
    }
    return true;
}

} // namespace

bool TwParseStoredDouble(const TwString& text, double& value) {
    char chars[LongestNumberText];
    int length = 0;
    if (!ToNumberChars(text, chars, length)) {
        return false;
    }
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over. A
    // lone "+" then leaves an empty range, which from_chars refuses.
    const char* begin = chars[0] == '+' ? chars + 1 : chars;
    double parsed = 0.0;
    const auto result = std::from_chars(begin, chars + length, parsed);
    // from_chars stops at the first character it cannot use, so "1.5x" parses as 1.5 and only the
    // end pointer shows the rest. It also accepts "inf" and "nan", which isfinite turns away.
    if (result.ec != std::errc() || result.ptr != chars + length || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool TwParseStoredInteger(const TwString& text, long long& value) {
    char chars[LongestNumberText];
    int length = 0;
    if (!ToNumberChars(text, chars, length)) {
        return false;
    }
    const char* begin = chars[0] == '+' ? chars + 1 : chars;
    long long parsed = 0;
    const auto result = std::from_chars(begin, chars + length, parsed, 10);
    // "12.5" stops at the point and is refused; a number too large for long long sets ec. The
    // caller's value is written only after this test.
    if (result.ec != std::errc() || result.ptr != chars + length) {
        return false;
    }
    value = parsed;
    return true;
}

void TwStoreFlag(TwXMLItem& item, const char* name, bool value) {
    if (value) {
        item.SetAttributeInt(name, 1);
    } else {
        item.RemoveAttribute(name);
    }
}

void TwStoreDoubleUnlessDefault(TwXMLItem& item, const char* name, double value,
                                double defaultValue, double tolerance) {
    // With default 1.0 and tolerance 0.01, 1.005 removes the attribute and 1.02 is written. A NaN
    // fails the comparison, so its attribute is removed and the default comes back on loading.
    if (std::fabs(value - defaultValue) >= tolerance) {
        item.SetAttributeDouble(name, value);
    } else {
        item.RemoveAttribute(name);
    }
}

void TwStoreIntUnlessDefault(TwXMLItem& item, const char* name, int value, int defaultValue) {
    if (value != defaultValue) {
        item.SetAttributeInt(name, value);
    } else {
        item.RemoveAttribute(name);
    }
}

bool TwLoadDouble(const TwXMLItem& item, const char* name, double& value, double defaultValue,
                  double lowest, double highest) {
    const TwAttribute* const attribute = item.FindAttribute(name);
    if (attribute == nullptr) {
        value = defaultValue;
        return true;
    }
    double parsed = 0.0;
    if (!TwParseStoredDouble(attribute->value, parsed) || parsed < lowest || parsed > highest) {
        return false;
    }
    value = parsed;
    return true;
}

bool TwLoadInt(const TwXMLItem& item, const char* name, int& value, int defaultValue, int lowest,
               int highest) {
    const TwAttribute* const attribute = item.FindAttribute(name);
    if (attribute == nullptr) {
        value = defaultValue;
        return true;
    }
    long long parsed = 0;
    // Parsed as long long so that 3000000000 meets the range test with its real size. Both bounds
    // are ints, so the cast below loses nothing.
    if (!TwParseStoredInteger(attribute->value, parsed) || parsed < lowest || parsed > highest) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool TwLoadFlag(const TwXMLItem& item, const char* name, bool& value, bool defaultValue) {
    const TwAttribute* const attribute = item.FindAttribute(name);
    if (attribute == nullptr) {
        value = defaultValue;
        return true;
    }
    long long parsed = 0;
    if (!TwParseStoredInteger(attribute->value, parsed)) {
        return false;
    }
    // "2" and "-1" both give true; the word "true" is no integer and was refused above.
    value = parsed != 0;
    return true;
}
