// Reading of one placeholder "{index flags}" of a formatting pattern, shared by the formatter and
// the reader.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

// Flag bits of a placeholder.
inline constexpr std::uint8_t TwPlaceholderHexadecimal = 1; // "x"
inline constexpr std::uint8_t TwPlaceholderPlusSign = 2;    // "+"

// The settings a placeholder's flags accumulate into.
struct TwPlaceholderFlags {
    std::uint8_t flags = 0;
    int width = 0;
    char16_t pad = u' ';
    int precision = 4;
};

// `end` is the pattern's end (TwPatternEnd).

// Reads the argument index that starts at position (just after the "{"): up to 3 units as a
// decimal integer with an optional "-"; the units read are consumed (0 when no digit follows).
// Throws when the index is outside 0 to 31. Returns the index; position moves past it.
int TwReadPlaceholderIndex(const TwString& pattern, int end, int& position);

// Reads the flags after the index up to and including the closing "}", accumulating them into
// settings. Throws when the pattern ends first, or when a width or precision is out of range.
void TwReadPlaceholderFlags(const TwString& pattern, int end, int& position,
                            TwPlaceholderFlags& settings);

// The end of a pattern: its length, or the first 0 unit.
int TwPatternEnd(const TwString& pattern) noexcept;
