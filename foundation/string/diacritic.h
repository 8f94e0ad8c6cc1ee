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

// The first character the table holds; every unit below it has no diacritic.
inline constexpr char16_t FirstDecomposedCharacter = 0x00C0;

// The base character of a unit from U+00C0 up, or the unit itself when it has none.
char16_t LookUpDiacriticBase(char16_t character) noexcept;

// Below U+00C0 the unit itself (inline: comparisons and narrowing call this for every unit);
// otherwise its base character, or itself when it has none.
inline char16_t RemoveDiacritic(char16_t character) noexcept {
    return character < FirstDecomposedCharacter ? character : LookUpDiacriticBase(character);
}
