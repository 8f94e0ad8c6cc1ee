// The identifier-table index (prefix-length choice, slots and chains) and the tables themselves.
#include "controls/core/identifier_table.h"

#include "foundation/core/exception.h"
#include "foundation/format/format.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Bucket of an identifier given as 8-bit text (same rule as TwIdentifierTable::Hash).
std::uint32_t HashChars(const char* text, int prefixLength) noexcept {
    // Must give the same value as TwIdentifierTable::Hash for the same text: Build places
    // identifiers with this function and Find looks them up with the other. Change both together,
    // or known names are no longer found.
    std::uint32_t hash = 1;
    const int length = static_cast<int>(std::strlen(text));
    const int count = std::min(prefixLength, length);
    for (int i = 1; i <= count; ++i) {
        unsigned char low = static_cast<unsigned char>(text[i - 1]);
        if (low >= 'A' && low <= 'Z') {
            low = static_cast<unsigned char>(low - 'A' + 'a');
        }
        const auto signedChar = static_cast<std::int32_t>(static_cast<signed char>(low));
        // The factor depends on the position, so swapped letters usually give another hash. For
        // "xxx" with a prefix of 1, 'x' is 120, 120 * 5 = 600 and 1 ^ 600 = 601; in the table of
        // 11 alignment names that is bucket 601 % 11 = 7.
        hash ^= static_cast<std::uint32_t>(signedChar * (i + 4));
    }
    return hash;
}

} // namespace

TwIdentifierTable::TwIdentifierTable(std::span<const char* const> identifiers) noexcept
    : identifiers(identifiers) {}

std::uint32_t TwIdentifierTable::Hash(const TwString& text, int prefixLength) noexcept {
    std::uint32_t hash = 1;
    const int count = std::min(prefixLength, text.GetLength());
    for (int i = 1; i <= count; ++i) {
        // Characters that differ only above the low byte, or only in ASCII case, hash alike. That
        // costs an extra comparison at most, since Find still compares the whole text.
        unsigned char low = static_cast<unsigned char>(text.GetAt(i - 1) & 0xFF);
        if (low >= 'A' && low <= 'Z') {
            low = static_cast<unsigned char>(low - 'A' + 'a');
        }
        const auto signedChar = static_cast<std::int32_t>(static_cast<signed char>(low));
        hash ^= static_cast<std::uint32_t>(signedChar * (i + 4));
    }
    return hash;
}

const char* TwIdentifierTable::GetIdentifier(int position) const noexcept {
    if (position < 0 || position >= GetCount()) {
        return "";
    }
    return identifiers[static_cast<std::size_t>(position)];
}

int TwIdentifierTable::GetPrefixLength() const {
    // Threads that arrive during the first build wait for it to finish. If Build throws, for
    // instance when memory runs out, the flag stays unset and the next call builds again from the
    // start.
    std::call_once(built, [this] { Build(); });
    return prefixLength;
}

// Requires a built index, because it reads prefixLength, and at least one identifier, because the
// count is the divisor. Find checks both before calling.
std::uint32_t TwIdentifierTable::Bucket(const TwString& text) const noexcept {
    return Hash(text, prefixLength) % static_cast<std::uint32_t>(GetCount());
}

void TwIdentifierTable::Build() const {
    const int count = GetCount();
    // Positions and slots run from 0 to count - 1, so count itself is free to mark an empty slot
    // in slots and the end of a chain in chains.
    slots.assign(static_cast<std::size_t>(count), count);
    chains.assign(static_cast<std::size_t>(count), count);
    // An empty table stops here, before any hash is divided by the count.
    if (count == 0) {
        return;
    }
    int longest = 0;
    for (const char* identifier : identifiers) {
        longest = std::max(longest, static_cast<int>(std::strlen(identifier)));
    }

    // Search the prefix length: a short prefix is cheap to hash, few collisions keep chains
    // short. The score weighs both; the search ends at the first taken length with at most two
    // identifiers in any bucket.
    std::vector<int> bucketCounts(static_cast<std::size_t>(count));
    std::int64_t bestScore = std::numeric_limits<std::int32_t>::max();
    prefixLength = 1;
    for (int length = 1; length <= longest; ++length) {
        std::fill(bucketCounts.begin(), bucketCounts.end(), 0);
        for (const char* identifier : identifiers) {
            ++bucketCounts[HashChars(identifier, length) % static_cast<std::uint32_t>(count)];
        }
        std::int64_t largest = 0;
        std::int64_t collisions = 0;
        for (int bucketCount : bucketCounts) {
            largest = std::max<std::int64_t>(largest, bucketCount);
            if (bucketCount > 0) {
                // Counts the identifiers that will not fit in their own bucket's slot: buckets
                // holding 3, 1 and 0 add 2, 0 and 0.
                collisions += bucketCount - 1;
            }
        }
        // A candidate counts its full length, the kept score only a quarter of it. For the 11 "LP"
        // names, lengths 1 to 3 put all of them in one bucket. Length 1 scores 1 + 11 * 10 = 111
        // and is kept as 110, so lengths 2 and 3 lose with 112 and 113. Length 4 leaves at most 3
        // in a bucket and 4 collisions, scores 4 + 12 = 16 and is kept as 13; lengths 5 and 6 do
        // not beat that.
        if (length + largest * collisions < bestScore) {
            prefixLength = length;
            bestScore = length / 4 + largest * collisions;
            if (largest <= 2) {
                break;
            }
        }
    }

    // Each identifier takes its own bucket's slot when free; the rest take the lowest free slot
    // at the head of their bucket's chain.
    std::vector<bool> placed(static_cast<std::size_t>(count), false);
    // This pass must finish before the next one starts, so that each bucket with identifiers has
    // one of its own in its slot before the leftovers fill the gaps.
    for (int position = 0; position < count; ++position) {
        const std::uint32_t bucket =
            HashChars(identifiers[static_cast<std::size_t>(position)], prefixLength) %
            static_cast<std::uint32_t>(count);
        if (slots[bucket] == count) {
            slots[bucket] = position;
            placed[static_cast<std::size_t>(position)] = true;
        }
    }
    // The slots still free belong to buckets without identifiers. A text that hashes to one of
    // them later starts among another bucket's identifiers, matches none and is reported as
    // unknown.
    int freeSlot = 0;
    for (int position = 0; position < count; ++position) {
        if (placed[static_cast<std::size_t>(position)]) {
            continue;
        }
        // Cannot run past the end: there are as many slots as identifiers, so one is free for each
        // identifier still unplaced. Filled slots never become free again, so the search only
        // moves forward.
        while (slots[static_cast<std::size_t>(freeSlot)] != count) {
            ++freeSlot;
        }
        const std::uint32_t bucket =
            HashChars(identifiers[static_cast<std::size_t>(position)], prefixLength) %
            static_cast<std::uint32_t>(count);
        slots[static_cast<std::size_t>(freeSlot)] = position;
        // The new slot takes over the old link before the bucket points to it; the other way round
        // it would link to itself and Find could loop forever. For "Mode 1" and "Mode 2" both hash
        // to bucket 0: slot 0 holds position 0, slot 1 gets position 1, chains[1] becomes 2 (the
        // end) and chains[0] becomes 1.
        chains[static_cast<std::size_t>(freeSlot)] = chains[bucket];
        chains[bucket] = freeSlot;
    }
}

int TwIdentifierTable::Find(const TwString& text) const {
    // Answered before the index is built, so an empty text gives 0 even for a table without
    // identifiers.
    if (text.IsEmpty()) {
        return 0;
    }
    std::call_once(built, [this] { Build(); });
    const int count = GetCount();
    if (count == 0) {
        return -1;
    }
    // The bucket's own slot starts the chain; each slot's link leads to the next one.
    int slot = static_cast<int>(Bucket(text));
    while (slot != count) {
        const int position = slots[static_cast<std::size_t>(slot)];
        // The comparison is on exact characters although the hash ignores case: "Bold" reaches the
        // bucket of "bold" but does not match it.
        if (position != count && TwString(GetIdentifier(position)) == text) {
            return position;
        }
        slot = chains[static_cast<std::size_t>(slot)];
    }
    return -1;
}

// Turns the -1 of an unknown text into 0, so the caller cannot tell it from the first identifier.
// Use Find where the difference matters, as TwParseAlignment does.
int TwIdentifierTable::Parse(const TwString& text) const {
    return std::max(Find(text), 0);
}

namespace {

// The position equals the bit value, horizontal + 4 * vertical: "right,bottom" is 2 + 4 * 2 = 10.
// "yyy" and "xxx" fill positions 3 and 7, where the horizontal field would be 3; without them each
// later name would get a wrong value.
constexpr const char* AlignmentNames[] = {"center,center", "left,center", "right,center", "yyy",
                                          "center,top",    "left,top",    "right,top",    "xxx",
                                          "center,bottom", "left,bottom", "right,bottom"};

// Position is the value here as well, so a name inserted in the middle shifts all later ones.
// "deflayoutspace" has to stay first, as the layouts take their spacing from style size 0.
constexpr const char* StyleSizeNames[] = {"deflayoutspace",
                                          "scrollerlayoutspace",
                                          "xspaceintwcontent",
                                          "yspaceintwcontent",
                                          "xborderintwcontent",
                                          "yborderintwcontent",
                                          "defaultlistboxitemheight",
                                          "listboxitemcheckboxsize",
                                          "defaulttreeitemheight",
                                          "treeitemcheckboxsize",
                                          "alphaenabled",
                                          "alphadisabled",
                                          "tabsetleftsize",
                                          "tabsetrightsize",
                                          "tabsetoverlapsize",
                                          "menubarleftsize",
                                          "menubarrightsize",
                                          "menubaroverlapsize",
                                          "checkboxiconsize",
                                          "maxstdiconsizex",
                                          "maxstdiconsizey",
                                          "maxstdbitmapsizex",
                                          "maxstdbitmapsizey",
                                          "hsplittersize",
                                          "vsplittersize",
                                          "windowbordersizex",
                                          "windowbordersizey"};

constexpr const char* FilterTypeNames[] = {"Peak",      "LowShelf", "HighShelf",
                                           "LowPass",   "HighPass", "LowPass6",
                                           "HighPass6", "BandPass", "Notch"};

// "LP 6" is position 0; from position 1 on, the number is 12 times the position, up to "LP 120" at
// 10.
constexpr const char* LowPassNames[] = {"LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48", "LP 60",
                                        "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

constexpr const char* HighPassNames[] = {"HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48", "HP 60",
                                         "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};

constexpr const char* EnvelopeTypeNames[] = {"Mode 1",   "Mode 2",   "Mode 3", "Free 1", "Double 1",
                                             "Smooth 1", "Smooth 2", "Stairs", "Pulses"};

constexpr const char* SmoothingTypeNames[] = {"Mode 1", "Mode 2"};

constexpr const char* GeneratorModeNames[] = {"Normal", "Harmonics"};

} // namespace

const TwIdentifierTable& TwAlignmentIdentifiers() {
    static const TwIdentifierTable table(AlignmentNames);
    return table;
}

const TwIdentifierTable& TwStyleSizeIdentifiers() {
    static const TwIdentifierTable table(StyleSizeNames);
    return table;
}

const TwIdentifierTable& TwEqualizerFilterTypeIdentifiers() {
    static const TwIdentifierTable table(FilterTypeNames);
    return table;
}

const TwIdentifierTable& TwLowPassSlopeIdentifiers() {
    static const TwIdentifierTable table(LowPassNames);
    return table;
}

const TwIdentifierTable& TwHighPassSlopeIdentifiers() {
    static const TwIdentifierTable table(HighPassNames);
    return table;
}

const TwIdentifierTable& TwEnvelopeTypeIdentifiers() {
    static const TwIdentifierTable table(EnvelopeTypeNames);
    return table;
}

const TwIdentifierTable& TwEnvelopeSmoothingTypeIdentifiers() {
    static const TwIdentifierTable table(SmoothingTypeNames);
    return table;
}

const TwIdentifierTable& TwSignalGeneratorModeIdentifiers() {
    static const TwIdentifierTable table(GeneratorModeNames);
    return table;
}

TwAlignment TwParseAlignment(const TwString& text) {
    // Find rather than Parse, because Parse would turn a misspelt placement into "center,center"
    // without any error.
    const int position = TwAlignmentIdentifiers().Find(text);
    if (position < 0) {
        TwThrow(TwFormat::Format("Invalid TwAlignment identifier to parse ({0}).", text));
    }
    return static_cast<TwAlignment>(position);
}
