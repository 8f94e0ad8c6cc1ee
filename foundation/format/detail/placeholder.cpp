// Placeholder reading shared by the formatter and the reader.
#include "foundation/format/detail/placeholder.h"

#include "foundation/core/exception.h"
#include "foundation/format/format.h"

namespace {

// Units read for an argument index, and for a width or precision.
constexpr int IndexUnits = 3;
constexpr int NumberUnits = 2;

// Reads up to maxUnits units at position as a decimal integer (an optional "-", then digits, as
// ParseInteger reads them) and consumes the units read; no digit gives 0.
int ReadSmallNumber(const TwString& pattern, int end, int& position, int maxUnits) {
    const int limit = end - position < maxUnits ? end - position : maxUnits;
    int read = 0;
    bool negative = false;
    if (read < limit && pattern[position] == u'-') {
        negative = true;
        ++read;
    }
    int value = 0;
    while (read < limit && pattern[position + read] >= u'0' && pattern[position + read] <= u'9') {
        value = value * 10 + (pattern[position + read] - u'0');
        ++read;
    }
    position += read;
    return negative ? -value : value;
}

} // namespace

int TwPatternEnd(const TwString& pattern) noexcept {
    const int length = pattern.GetLength();
    for (int i = 0; i < length; ++i) {
        if (pattern[i] == 0) {
            return i;
        }
    }
    return length;
}

int TwReadPlaceholderIndex(const TwString& pattern, int end, int& position) {
    const int index = ReadSmallNumber(pattern, end, position, IndexUnits);
    if (index < 0 || index >= TwFormat::MaxArguments) {
        TwThrow("Formatting string has an argument index out of range.");
    }
    return index;
}

void TwReadPlaceholderFlags(const TwString& pattern, int end, int& position,
                            TwPlaceholderFlags& settings) {
    for (;;) {
        if (position >= end) {
            TwThrow("Formatting string ends in an argument specification.");
        }
        const char16_t unit = pattern[position++];
        switch (unit) {
        case u'}':
            return;
        case u'x':
            settings.flags |= TwPlaceholderHexadecimal;
            break;
        case u'+':
            settings.flags |= TwPlaceholderPlusSign;
            break;
        case u'0':
        case u' ':
            settings.pad = unit;
            settings.width = ReadSmallNumber(pattern, end, position, NumberUnits);
            if (settings.width < 0 || settings.width > TwFormat::MaxWidth) {
                TwThrow("Formatting string has a width out of range.");
            }
            break;
        case u'.':
            settings.precision = ReadSmallNumber(pattern, end, position, NumberUnits);
            if (settings.precision < 0) {
                TwThrow("Formatting string has a precision out of range.");
            }
            break;
        default:
            // Separators such as ";" or ":" and any other unit are ignored.
            break;
        }
    }
}
