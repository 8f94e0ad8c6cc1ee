// Binary searches over sorted arrays of strings, named records, int pairs and 16-bit pairs.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/string/string.h"

#include <cstdint>

// The search rule shared by every binary search of the framework, over the elements
// first..last (inclusive). compareAt(index) compares the element at index with the key: < 0
// when the element is below it, 0 when equal, > 0 when above. An empty range (last < first)
// gives -1. While the range holds n elements: with n = 1 the single element is compared and its
// index returned when equal, else -1; otherwise the lower middle m = first + (n - 1) / 2 is
// compared: equal returns m, below continues with first = m + 1, above with last = m - 1.
template <typename CompareAt>
int TwBinarySearch(int first, int last, CompareAt compareAt) noexcept(noexcept(compareAt(0))) {
    while (first <= last) {
        const int n = last - first + 1;
        if (n == 1) {
            return compareAt(first) == 0 ? first : -1;
        }
        const int middle = first + (n - 1) / 2;
        const int order = compareAt(middle);
        if (order == 0) {
            return middle;
        }
        if (order < 0) {
            first = middle + 1;
        } else {
            last = middle - 1;
        }
    }
    return -1;
}

// Records whose name is a TwString: pointers to records whose first member is the name, or
// records stored in place ({TwString name; int value}, TwStringEntry). Sorted by
// TwString::Compare of the names (see TwNameOf).
template <typename Record>
int BinarySearchByName(int first, int last, const Record* records, const TwString& text) noexcept {
    return TwBinarySearch(first, last, [records, &text](int index) {
        return TwString::Compare(TwNameOf(records[index]), text);
    });
}

// The same over a list kept sorted by name, all its items.
template <typename T, typename Form>
int BinarySearchByName(const TwList<T, Form>& list, const TwString& text) noexcept {
    return BinarySearchByName(0, list.Count() - 1, list.Items(), text);
}

// {int key; int value} (TwPair {first, second}: first is the key), keys compared as signed ints.
template <typename Pair>
int BinarySearchPairs(int first, int last, const Pair* pairs, int key) noexcept {
    return TwBinarySearch(first, last, [pairs, key](int index) {
        const int element = TwKeyOf(pairs[index]);
        return (element > key) - (element < key);
    });
}

// {16-bit key; 16-bit value}, keys compared as unsigned 16-bit values (the diacritic table is
// searched this way).
template <typename UnitPair>
int BinarySearchUnits(int first, int last, const UnitPair* entries, char16_t key) noexcept {
    return TwBinarySearch(first, last, [entries, key](int index) {
        const auto element = static_cast<std::uint16_t>(TwKeyOf(entries[index]));
        const auto wanted = static_cast<std::uint16_t>(key);
        return (element > wanted) - (element < wanted);
    });
}

// Pointers to records keyed by two texts, their `text` and `context` members, sorted by
// TwString::Compare of the texts and, for equal texts, of the contexts: the index of the record
// with both keys equal, -1 when none.
template <typename Record>
int BinarySearchTextPairs(int first, int last, const Record* const* records, const TwString& text,
                          const TwString& context) noexcept {
    return TwBinarySearch(first, last, [records, &text, &context](int index) {
        const int order = TwString::Compare(records[index]->text, text);
        return order != 0 ? order : TwString::Compare(records[index]->context, context);
    });
}
