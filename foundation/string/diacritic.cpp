// Removal of diacritics by binary search in the decomposition table.
#include "foundation/string/diacritic.h"

// Halves the sorted table's range until the character is met; when the range runs empty the
// character comes back unchanged. An entry out of order would make others unfindable.
char16_t LookUpDiacriticBase(char16_t character) noexcept {
    int low = 0;
    int high = DiacriticTableCount - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const char16_t entry = DiacriticTable[middle].character;
        if (entry == character) {
            return DiacriticTable[middle].base;
        }
        if (entry < character) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return character;
}
