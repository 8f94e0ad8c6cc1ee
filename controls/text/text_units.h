// Character boundaries in UTF-16 text: a surrogate pair is one character, so positions that the
// edit keeps (caret, selection ends, line breaks, cuts) never fall between its two units.
#pragma once

#include "foundation/string/string.h"

#include <algorithm>
#include <cstdint>

namespace TwTextUnits {

inline bool IsHighSurrogate(char16_t unit) noexcept {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t unit) noexcept {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// True when index lies between the two units of a surrogate pair.
inline bool IsInsidePair(const TwString& text, int index) noexcept {
    return index > 0 && index < text.GetLength() && IsLowSurrogate(text[index]) &&
           IsHighSurrogate(text[index - 1]);
}

// The number of units of the character at index: 2 for a whole pair, else 1 (0 at the end).
inline int CharacterLength(const TwString& text, int index) noexcept {
    if (index < 0 || index >= text.GetLength()) {
        return 0;
    }
    return IsHighSurrogate(text[index]) && IsLowSurrogate(text[index + 1]) ? 2 : 1;
}

// The start of the character before index (index - 1, or index - 2 before a pair); 0 at 0.
inline int PreviousBoundary(const TwString& text, int index) noexcept {
    if (index <= 0) {
        return 0;
    }
    return IsInsidePair(text, index - 1) ? index - 2 : index - 1;
}

// The position after the character at index; the length at the end.
inline int NextBoundary(const TwString& text, int index) noexcept {
    if (index >= text.GetLength()) {
        return text.GetLength();
    }
    return index + CharacterLength(text, index);
}

// Index moved back to the start of the pair it splits; other indices unchanged.
inline int SnapToBoundary(const TwString& text, int index) noexcept {
    return IsInsidePair(text, index) ? index - 1 : index;
}

// The code point of the character at index (a lone surrogate stands for itself).
inline char32_t CodePointAt(const TwString& text, int index) noexcept {
    const char16_t unit = text[index];
    if (CharacterLength(text, index) == 2) {
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
               (static_cast<char32_t>(text[index + 1]) - 0xDC00);
    }
    return unit;
}

// The units start .. start + count - 1 of the text (clamped to the text).
inline TwString Slice(const TwString& text, int start, int count) {
    TwString result;
    const int first = std::max(start, 0);
    const int end = std::min(text.GetLength(), start + std::max(count, 0));
    if (first >= end) {
        return result;
    }
    if (const char16_t* units = text.GetUnits()) {
        result.AppendChars(units + first, end - first);
        return result;
    }
    for (int index = first; index < end; ++index) {
        const char16_t unit = text[index];
        result.AppendChars(&unit, 1);
    }
    return result;
}

} // namespace TwTextUnits
