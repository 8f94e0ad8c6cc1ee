// Removal of diacritics: the table of characters with a two-code-point canonical decomposition.
#pragma once

#include <cstdint>

// {character, base character}: the base is the first code point of the full canonical
// decomposition.
struct TwDiacriticEntry {
    std::uint16_t character;
    std::uint16_t base;
};

// Sorted by character; DiacriticTableCount entries from U+00C0 to U+FB4E.
extern const TwDiacriticEntry DiacriticTable[];
extern const int DiacriticTableCount;

// Below U+00C0 the unit itself; otherwise its base character, or itself when it has none.
char16_t RemoveDiacritic(char16_t character) noexcept;
