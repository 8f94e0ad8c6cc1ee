// TwXMLCharTable: the character entities that the XML reader decodes and the writer encodes.
#pragma once

#include "foundation/string/string.h"

#include <memory>

// A table of {character below 256; entity name}. The standard table has &amp; &lt; &gt; &apos;
// &quot; and &#10; (line feed), in that order. The replacement cache belongs to one table object:
// every writer uses a table of its own, so concurrent writers never share a cache.
class TwXMLCharTable {
public:
    struct Entry {
        char16_t character;
        const char* name;
    };

    // The table over entries, which the caller keeps alive (normally static data).
    TwXMLCharTable(const Entry* entries, int count) noexcept;
    // A fresh copy of the standard table (no cache built).
    static TwXMLCharTable Standard() noexcept;

    TwXMLCharTable(TwXMLCharTable&& other) noexcept;
    TwXMLCharTable& operator=(TwXMLCharTable&& other) noexcept;
    ~TwXMLCharTable();

    // (Re)creates the cache: for each entry, its character is flagged and replaced by
    // "&" + name + ";".
    void BuildCache();
    // Releases the cache.
    void Free() noexcept;
    bool HasCache() const noexcept { return cache != nullptr; }

    // The text with every tabled character replaced by its entity. Tabs, carriage returns and
    // every other character stay. Gives the same result with or without the cache.
    TwString Encode(const TwString& text) const;

    // Replaces every "&" followed by an entry's name (letter case ignored) and one more
    // character (the ";", not checked) by the entry's character. A "&" followed by no known
    // name stays; other character references (&#13;, &#x41;) are not decoded.
    TwString Decode(const TwString& text) const;

    int GetCount() const noexcept { return count; }
    const Entry& GetEntry(int index) const noexcept { return entries[index]; }

private:
    struct Cache;

    const Entry* entries;
    int count;
    std::unique_ptr<Cache> cache;
};
