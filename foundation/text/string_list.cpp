// TwStringList: a value list of strings with sorting, joining and binary search.
#include "foundation/text/string_list.h"

#include "foundation/text/binary_search.h"

#include <algorithm>
#include <utility>

// Ranges shorter than this are finished by selection.
static constexpr int SelectionSortLimit = 8;

static int CompareItems(const TwString& a, const TwString& b) noexcept {
    return TwString::Compare(a, b);
}

// Repeatedly swaps the largest item of first..last (the first of equal largest ones) to the
// range's end and moves the end down.
static void SelectionSort(TwString* items, int first, int last) noexcept {
    for (int end = last; end > first; --end) {
        int largest = first;
        for (int i = first + 1; i <= end; ++i) {
            if (CompareItems(items[i], items[largest]) > 0) {
                largest = i;
            }
        }
        if (largest != end) {
            std::swap(items[largest], items[end]);
        }
    }
}

// Quicksort: the median of the first, middle and last items is the pivot; one part is sorted
// recursively (the smaller, which bounds the depth) and the loop goes on with the other. The
// pivot is parked next to the end so that it is compared in place, never copied.
static void QuickSort(TwString* items, int first, int last) noexcept {
    while (last - first + 1 >= SelectionSortLimit) {
        const int middle = first + (last - first) / 2;
        if (CompareItems(items[middle], items[first]) < 0) {
            std::swap(items[middle], items[first]);
        }
        if (CompareItems(items[last], items[first]) < 0) {
            std::swap(items[last], items[first]);
        }
        if (CompareItems(items[last], items[middle]) < 0) {
            std::swap(items[last], items[middle]);
        }
        // first <= middle <= last now; first and last act as sentinels for the scans.
        const int pivotIndex = last - 1;
        std::swap(items[middle], items[pivotIndex]);
        const TwString& pivot = items[pivotIndex];
        int low = first;
        int high = pivotIndex;
        for (;;) {
            while (CompareItems(items[++low], pivot) < 0) {
            }
            while (CompareItems(items[--high], pivot) > 0) {
            }
            if (low >= high) {
                break;
            }
            std::swap(items[low], items[high]);
        }
        std::swap(items[low], items[pivotIndex]);
        // items[low] is in its place; sort the smaller side first.
        if (low - first < last - low) {
            QuickSort(items, first, low - 1);
            first = low + 1;
        } else {
            QuickSort(items, low + 1, last);
            last = low - 1;
        }
    }
    SelectionSort(items, first, last);
}

void TwStringList::Sort(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first >= last) {
        return;
    }
    QuickSort(Items(), first, last);
}

TwString TwStringList::Join(const TwString& separator) const {
    if (IsEmpty()) {
        return TwString();
    }
    TwString result = (*this)[0];
    for (int i = 1; i < Count(); ++i) {
        result.Append(separator);
        result.Append((*this)[i]);
    }
    return result;
}

int BinarySearchString(int first, int last, const TwString* items, const TwString& text) noexcept {
    return TwBinarySearch(
        first, last, [items, &text](int index) { return TwString::Compare(items[index], text); });
}

int BinarySearchString(int first, int last, const TwStringList& list,
                       const TwString& text) noexcept {
    return BinarySearchString(std::max(first, 0), std::min(last, list.Count() - 1), list.Items(),
                              text);
}
