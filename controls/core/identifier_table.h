// TwIdentifierTable: enumerations stored by name, parsed through a small hash index per table.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

// A fixed list of identifier texts (8-bit, ASCII) whose positions are the enumeration's values.
// The hash index is built on the first parse and kept for the table's lifetime; building is
// guarded, so tables may be parsed from any thread.
class TwIdentifierTable {
public:
    // The identifiers are borrowed and must outlive the table (string literals).
    explicit TwIdentifierTable(std::span<const char* const> identifiers) noexcept;
    TwIdentifierTable(const TwIdentifierTable&) = delete;
    TwIdentifierTable& operator=(const TwIdentifierTable&) = delete;

    // The position of the identifier equal to the text (exact characters); 0 for an empty or an
    // unknown text.
    int Parse(const TwString& text) const;
    // The position of the identifier equal to the text; -1 for an unknown text, 0 for an empty one.
    int Find(const TwString& text) const;

    int GetCount() const noexcept { return static_cast<int>(identifiers.size()); }
    // The identifier at the position; the empty text outside 0 to count - 1.
    const char* GetIdentifier(int position) const noexcept;
    // Leading characters the hash reads (1 or more); builds the index when needed.
    int GetPrefixLength() const;

    // h = 1; for the first min(prefixLength, length) characters c (low 8 bits, A-Z made lower
    // case, taken as signed 8-bit) at 1-based index i: h ^= c * (i + 4).
    static std::uint32_t Hash(const TwString& text, int prefixLength) noexcept;

private:
    void Build() const;
    std::uint32_t Bucket(const TwString& text) const noexcept;

    std::span<const char* const> identifiers;
    mutable std::once_flag built;
    // Written once under `built`, read-only afterwards.
    mutable int prefixLength = 1;
    mutable std::vector<int> slots;
    mutable std::vector<int> chains;
};

// Placement in two bit fields: bits 0-1 horizontal (0 centre, 1 left, 2 right), bits 2-3
// vertical (0 centre, 1 top, 2 bottom). Written as "left,top" and so on.
enum TwAlignment : std::uint8_t {
    TwAlignmentCenter = 0,
    TwAlignmentLeft = 1,
    TwAlignmentRight = 2,
    TwAlignmentTop = 4,
    TwAlignmentBottom = 8,
    TwAlignmentLeftTop = TwAlignmentLeft | TwAlignmentTop,
};

// The tables of the enumerations stored by name; each is built on first use.
const TwIdentifierTable& TwAlignmentIdentifiers();
const TwIdentifierTable& TwStyleSizeIdentifiers();
const TwIdentifierTable& TwEqualizerFilterTypeIdentifiers();
const TwIdentifierTable& TwLowPassSlopeIdentifiers();
const TwIdentifierTable& TwHighPassSlopeIdentifiers();
const TwIdentifierTable& TwEnvelopeTypeIdentifiers();
const TwIdentifierTable& TwEnvelopeSmoothingTypeIdentifiers();
const TwIdentifierTable& TwSignalGeneratorModeIdentifiers();

// The alignment of the text; the empty text gives "center,center" (0). Throws TwException
// "Invalid TwAlignment identifier to parse ({0})." for any other unknown text.
TwAlignment TwParseAlignment(const TwString& text);
