// TwXMLCharTable: entity encoding with a per-table cache and entity decoding.
#include "xml/xml_char_table.h"

#include "xml/detail/unit_collector.h"

#include <cstring>
#include <iterator>

// Characters below this code can be tabled.
constexpr int TabledCharacterLimit = 256;

// The ampersand has to stay first: Encode without a cache replaces in this order, and a later
// ampersand entry would turn the "&lt;" made from "<" into "&amp;lt;". The cached route looks at
// each source character once and does not depend on the order.
static constexpr TwXMLCharTable::Entry StandardEntries[] = {
    {u'&', "amp"}, {u'<', "lt"}, {u'>', "gt"}, {u'\'', "apos"}, {u'"', "quot"}, {u'\n', "#10"},
};

// Both arrays are indexed by the character code; a text is meaningful only where its flag is set.
struct TwXMLCharTable::Cache {
    bool flags[TabledCharacterLimit] = {};
    TwString texts[TabledCharacterLimit];
};

TwXMLCharTable TwXMLCharTable::Standard() noexcept {
    return TwXMLCharTable(StandardEntries, static_cast<int>(std::size(StandardEntries)));
}

TwXMLCharTable::TwXMLCharTable(const Entry* entries, int count) noexcept
    : entries(entries), count(count) {}
TwXMLCharTable::TwXMLCharTable(TwXMLCharTable&& other) noexcept = default;
TwXMLCharTable& TwXMLCharTable::operator=(TwXMLCharTable&& other) noexcept = default;
// The destructor and the moves are defined here because the unique_ptr needs the complete Cache
// type, which the header only declares.
TwXMLCharTable::~TwXMLCharTable() = default;

// The new cache is built aside and put in place last, so a failed allocation leaves the previous
// one in use.
void TwXMLCharTable::BuildCache() {
    auto fresh = std::make_unique<Cache>();
    for (int i = 0; i < count; ++i) {
        const char16_t character = entries[i].character;
        // Codes from 256 up would index past the end of both arrays.
        if (character >= TabledCharacterLimit) {
            continue;
        }
        fresh->flags[character] = true;
        TwString text("&");
        text.AppendLiteral(entries[i].name);
        text.AppendLiteral(";");
        fresh->texts[character] = text;
    }
    cache = std::move(fresh);
}

void TwXMLCharTable::Free() noexcept {
    cache.reset();
}

TwString TwXMLCharTable::Encode(const TwString& text) const {
    if (cache == nullptr) {
        // Entry by entry; the ampersand comes first, so later replacements are not escaped again.
        TwString result = text;
        for (int i = 0; i < count; ++i) {
            TwString replacement("&");
            replacement.AppendLiteral(entries[i].name);
            replacement.AppendLiteral(";");
            result.ReplaceChar(entries[i].character, replacement);
        }
        return result;
    }
    const int length = text.GetLength();
    // Looks for the first character to replace, so text without one is returned with nothing
    // rebuilt. For "a<b" the scan stops at 1, "a" is taken over whole and the loop below adds
    // "&lt;" and "b".
    int first = 0;
    while (first < length) {
        const char16_t unit = text.GetAt(first);
        // The range test must come first, as it guards the array access.
        if (unit < TabledCharacterLimit && cache->flags[unit]) {
            break;
        }
        ++first;
    }
    if (first == length) {
        return text;
    }
    TwString result = text.Substring(0, first);
    TwUnitCollector collector(result);
    for (int i = first; i < length; ++i) {
        const char16_t unit = text.GetAt(i);
        if (unit < TabledCharacterLimit && cache->flags[unit]) {
            collector.Put(cache->texts[unit]);
        } else {
            collector.Put(unit);
        }
    }
    collector.Flush();
    return result;
}

// Makes a single pass and never looks again at what it has put out: "&amp;lt;" gives "&lt;", not
// "<".
TwString TwXMLCharTable::Decode(const TwString& text) const {
    const int length = text.GetLength();
    int ampersand = text.IndexOf(u'&');
    if (ampersand < 0) {
        return text;
    }
    TwString result = text.Substring(0, ampersand);
    TwUnitCollector collector(result);
    int position = ampersand;
    while (position < length) {
        const char16_t unit = text.GetAt(position);
        if (unit != u'&') {
            collector.Put(unit);
            ++position;
            continue;
        }
        int matched = -1;
        int nameLength = 0;
        // The loop ends at the first match, so nameLength is still the length of the matched name
        // when the position is advanced.
        for (int i = 0; i < count && matched < 0; ++i) {
            nameLength = static_cast<int>(std::strlen(entries[i].name));
            if (TwString::Compare(text, position + 1, TwString(entries[i].name), 0, nameLength) ==
                0) {
                matched = i;
            }
        }
        // Only the ampersand is passed over, so the next character gets its own test: "&&lt;"
        // gives "&<".
        if (matched < 0) {
            collector.Put(unit);
            ++position;
            continue;
        }
        collector.Put(entries[matched].character);
        // The "&", the name and one more character (the ";"), fewer when the text ends first.
        position += 1 + nameLength + 1;
    }
    // The collector writes into result, so it is flushed before result is returned.
    collector.Flush();
    return result;
}
