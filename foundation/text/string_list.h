// TwStringList: a value list of strings with sorting, joining and binary search.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/string/string.h"

// Strings stored in place; copies share their buffers as TwString copies do. Add, Insert,
// RemoveAt, Take, Clear, Truncate and Move come from TwList.
class TwStringList : public TwList<TwString> {
public:
    using TwList<TwString>::TwList;

    // Sorts the items first..last (inclusive) ascending by TwString::Compare of whole strings, so
    // letter case and diacritics do not count. The range is clipped to the list; the order of
    // items that compare equal is not defined. No string is copied or released while sorting.
    void Sort(int first, int last);
    void Sort() { Sort(0, Count() - 1); }

    // The first item, then the separator and the item for each further item; an empty list gives
    // the empty string.
    [[nodiscard]] TwString Join(const TwString& separator) const;
};

// A text with an int value, stored in place (name tables, parameter ids).
struct TwStringEntry {
    TwString text;
    int value = 0;
};

// Index of an item of first..last (inclusive, sorted by TwString::Compare) equal to the text by
// TwString::Compare, -1 when none or when the range is empty.
int BinarySearchString(int first, int last, const TwString* items, const TwString& text) noexcept;
int BinarySearchString(int first, int last, const TwStringList& list,
                       const TwString& text) noexcept;
