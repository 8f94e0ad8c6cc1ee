// TwUnitCollector: gathers UTF-16 units on the stack and appends them to a string in blocks.
#pragma once

#include "foundation/string/string.h"

// Appending unit by unit to a TwString would grow it per unit; the collector appends a block of
// units at a time. Flush before reading the result.
class TwUnitCollector {
public:
    static constexpr int BlockUnits = 1024;

    explicit TwUnitCollector(TwString& result) noexcept : result(result) {}
    TwUnitCollector(const TwUnitCollector&) = delete;
    TwUnitCollector& operator=(const TwUnitCollector&) = delete;

    void Put(char16_t unit) {
        if (used == BlockUnits) {
            Flush();
        }
        block[used++] = unit;
    }
    void Put(const TwString& text) {
        for (int i = 0; i < text.GetLength(); ++i) {
            Put(text.GetAt(i));
        }
    }
    // Appends the waiting units to the result.
    void Flush() {
        result.AppendChars(block, used);
        used = 0;
    }
    // Units put since the collector was made or the result was last taken.
    bool IsEmpty() const noexcept { return used == 0 && result.IsEmpty(); }

private:
    TwString& result;
    char16_t block[BlockUnits];
    int used = 0;
};
