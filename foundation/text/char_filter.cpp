// Character filters that decide which UTF-16 units an edit control or a string filter keeps.
#include "foundation/text/char_filter.h"

// Judges text one UTF-16 unit at a time: each filter answers for a single unit without knowing its
// neighbours, and FilterString removes the units its filter rejects. The letter and digit tests
// cover ASCII only, so an accented letter fails every filter built on them alone. The filters hold
// no state, so the order of calls does not matter.
static bool IsLetter(char16_t unit) noexcept {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

static bool IsDigit(char16_t unit) noexcept {
    return unit >= u'0' && unit <= u'9';
}

bool TwCharFilter::AllFilter::IsAllowed(char16_t) const noexcept {
    return true;
}
int TwCharFilter::AllFilter::Kind() const noexcept {
    return 23;
}

bool TwCharFilter::LettersFilter::IsAllowed(char16_t unit) const noexcept {
    return IsLetter(unit);
}
int TwCharFilter::LettersFilter::Kind() const noexcept {
    return 1;
}

bool TwCharFilter::AlphaStrictFilter::IsAllowed(char16_t unit) const noexcept {
    return IsLetter(unit) || IsDigit(unit);
}
int TwCharFilter::AlphaStrictFilter::Kind() const noexcept {
    return 3;
}

bool TwCharFilter::AlphaFilter::IsAllowed(char16_t unit) const noexcept {
    return IsLetter(unit) || IsDigit(unit) || unit == u'-' || unit == u'.' || unit == u' ';
}
int TwCharFilter::AlphaFilter::Kind() const noexcept {
    return 7;
}

bool TwCharFilter::IntegerFilter::IsAllowed(char16_t unit) const noexcept {
    return IsDigit(unit) || unit == u'-';
}
int TwCharFilter::IntegerFilter::Kind() const noexcept {
    return 2;
}

bool TwCharFilter::FloatFilter::IsAllowed(char16_t unit) const noexcept {
    return IsDigit(unit) || unit == u'-' || unit == u'.';
}
int TwCharFilter::FloatFilter::Kind() const noexcept {
    return 6;
}

bool TwCharFilter::IntegerHexaFilter::IsAllowed(char16_t unit) const noexcept {
    // The hexadecimal letters are judged on the low byte only, the digits on the whole unit.
    const auto lowByte = static_cast<char16_t>(unit & 0xFF);
    // U+0141 has the low byte 0x41, 'A', and is allowed; U+0130 has the low byte 0x30, '0', and is
    // not, because digits need the whole unit to match.
    return IsDigit(unit) || (lowByte >= u'a' && lowByte <= u'f') ||
           (lowByte >= u'A' && lowByte <= u'F');
}
int TwCharFilter::IntegerHexaFilter::Kind() const noexcept {
    return 10;
}

void FilterString(TwString& text, const TwCharFilter::Interface* filter) {
    if (filter == nullptr) {
        return;
    }
    const int length = text.GetLength();
    int firstRejected = 0;
    // Only reads, so a text without rejected units returns before the writable buffer is
    // requested.
    while (firstRejected < length && filter->IsAllowed(text.GetAt(firstRejected))) {
        ++firstRejected;
    }
    if (firstRejected == length) {
        return;
    }
    char16_t* units = text.GetWritableUnits();
    int kept = firstRejected;
    // Moves allowed units down over the gaps. kept stays below i, so no unit is overwritten before
    // it is read. With LettersFilter "a1b2" starts at kept = 1, moves 'b' there and is cut to
    // length 2, "ab".
    for (int i = firstRejected + 1; i < length; ++i) {
        if (filter->IsAllowed(units[i])) {
            units[kept++] = units[i];
        }
    }
    text.SetLength(kept);
}
