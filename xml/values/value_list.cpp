// The list values: an index over a fixed list of texts, shown and stored as the chosen text.
#include "xml/values/value_list.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The int nearest to the number within the int range (NaN gives 0), truncated toward zero.
int SaturatedInt(double number) noexcept {
    if (std::isnan(number)) {
        return 0;
    }
    // The bounds are tested before the cast because converting an out-of-range double to int is
    // undefined; infinities end here too.
    if (number <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    if (number >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(number);
}

// Takes index sums formed in long long, where an int plus an int cannot overflow, and clamps them
// before narrowing.
int SaturatedInt(long long number) noexcept {
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

// Item i of each kind of text source; the caller has checked i against the items.
TwString ItemOf(const char* const* texts, int index) {
    return TwString(texts[index]);
}
TwString ItemOf(const TwStringList* texts, int index) {
    return (*texts)[index];
}

// A bare array carries no length, so the creator's count is its only bound.
int AvailableItems(const char* const* texts, int count) {
    return texts != nullptr ? count : 0;
}
int AvailableItems(const TwStringList* texts, int count) {
    // The list may hold fewer texts than count; the smaller number keeps reads inside it.
    return texts != nullptr ? std::min(count, texts->Count()) : 0;
}

} // namespace

template <typename Text, typename Texts, typename Index>
TwValueList<Text, Texts, Index>::TwValueList(const TwValueStorage<Index>& given, Texts items,
                                             int itemCount)
    : texts(nullptr), count(std::max(itemCount, 0)), defaultIndex(0), storage(given) {
    // A list passed by reference is kept by address, an array pointer is copied; either way the
    // texts stay with their owner.
    if constexpr (std::is_reference_v<Texts>) {
        texts = &items;
    } else {
        texts = items;
    }
    Index& index = storage.Get();
    // Testing count here keeps an empty list from reaching count - 1, which would be -1.
    if (index < 0 || count == 0) {
        index = 0;
    } else if (index > count - 1) {
        index = count - 1;
    }
    storage.defined = true;
    // Taken after clamping: a bound index of 7 over 3 items gives a default of 2.
    defaultIndex = index;
}

template <typename Text, typename Texts, typename Index>
TwValueList<Text, Texts, Index>::~TwValueList() = default;

template <typename Text, typename Texts, typename Index>
TwString TwValueList<Text, Texts, Index>::GetItemText(int index) const {
    // With count 5 but only 2 texts in the list, index 3 is a valid choice that yields the empty
    // text.
    if (index < 0 || index >= AvailableItems(texts, count)) {
        return TwString();
    }
    return ItemOf(texts, index);
}

template <typename Text, typename Texts, typename Index>
TwString TwValueList<Text, Texts, Index>::GetText() const {
    return FormatText();
}

template <typename Text, typename Texts, typename Index>
void TwValueList<Text, Texts, Index>::SetText(const TwString& text) {
    // The result is dropped: an unknown text leaves the index as it was.
    ParseText(text);
}

template <typename Text, typename Texts, typename Index>
bool TwValueList<Text, Texts, Index>::Reset() {
    storage.defined = true;
    // Compared before the assignment, against defaultIndex as it stands, so a later correction by
    // Validate does not affect the result.
    const bool changed = GetIndex() != defaultIndex;
    storage.Get() = defaultIndex;
    Validate();
    return changed;
}

template <typename Text, typename Texts, typename Index>
TwString TwValueList<Text, Texts, Index>::FormatText() const {
    return GetItemText(GetIndex());
}

template <typename Text, typename Texts, typename Index>
int TwValueList<Text, Texts, Index>::IndexAtPosition(double position) const noexcept {
    // Halves go up: with 4 items, position 0.5 gives 1.5 + 0.5 = 2. Positions beyond the ends can
    // give an index outside the items, so callers must check or validate it.
    return SaturatedInt(std::trunc(static_cast<double>(count - 1) * position + 0.5));
}

template <typename Text, typename Texts, typename Index>
TwContentRef TwValueList<Text, Texts, Index>::GetContentAt(double position) const {
    return TwContentRef::FromText(GetItemText(IndexAtPosition(position)), ContentLayout);
}

template <typename Text, typename Texts, typename Index>
bool TwValueList<Text, Texts, Index>::ParseText(const TwString& text) {
    const int available = AvailableItems(texts, count);
    for (int i = 0; i < available; ++i) {
        // The first match wins, so of two items that compare equal the later one cannot be
        // selected by text.
        if (TwString::Compare(ItemOf(texts, i), text) == 0) {
            storage.defined = true;
            const bool changed = GetIndex() != i;
            // No Validate is needed, since i is below the available items and therefore below
            // count.
            storage.Get() = i;
            return changed;
        }
    }
    return false;
}

template <typename Text, typename Texts, typename Index>
void TwValueList<Text, Texts, Index>::Validate() {
    Index& index = storage.Get();
    if (count == 0 || index < 0) {
        // `defined` is set only when the index really moves, so validating a good index leaves the
        // flag alone.
        if (index != 0) {
            index = 0;
            storage.defined = true;
        }
    } else if (index >= count) {
        index = count - 1;
        storage.defined = true;
    }
}

template <typename Text, typename Texts, typename Index>
bool TwValueList<Text, Texts, Index>::AssignAndValidate(long long index, Index before) {
    storage.defined = true;
    storage.Get() = SaturatedInt(index);
    Validate();
    // Compares the index after clamping: from index 2 of 3 items, 5 steps give 7, which returns to
    // 2, and the result is false.
    return GetIndex() != before;
}

template <typename Text, typename Texts, typename Index>
bool TwValueList<Text, Texts, Index>::Increment(int steps, int /*level*/) {
    const Index before = GetIndex();
    // Widening before the addition prevents int overflow for large step counts.
    return AssignAndValidate(static_cast<long long>(before) + steps, before);
}

template <typename Text, typename Texts, typename Index>
bool TwValueList<Text, Texts, Index>::Step(int steps) {
    const Index before = GetIndex();
    return AssignAndValidate(static_cast<long long>(before) + steps, before);
}

template <typename Text, typename Texts, typename Index>
double TwValueList<Text, Texts, Index>::GetPosition() const {
    // One item would make the divisor 0.
    if (count <= 1) {
        return 0.0;
    }
    return static_cast<double>(GetIndex()) / (count - 1);
}

template <typename Text, typename Texts, typename Index>
bool TwValueList<Text, Texts, Index>::SetPosition(double position) {
    // A NaN position becomes index 0 and so selects the first item.
    const int index = IndexAtPosition(position);
    storage.defined = true;
    if (index == GetIndex()) {
        // An equal index still needs validating, because a bound variable may have been written
        // out of range directly.
        Validate();
        return false;
    }
    storage.Get() = index;
    Validate();
    return true;
}

template <typename Text, typename Texts, typename Index>
int TwValueList<Text, Texts, Index>::GetItemCount() const {
    return count;
}

template <typename Text, typename Texts, typename Index>
TwContentRef TwValueList<Text, Texts, Index>::GetItemContent(int index) const {
    return TwContentRef::FromText(GetItemText(index), ContentLayout);
}

template <typename Text, typename Texts, typename Index>
bool TwValueList<Text, Texts, Index>::SetItemIndex(int index) {
    // The check uses count rather than the texts available, so an accepted index can still show
    // the empty text.
    if (index < 0 || index >= count) {
        return false;
    }
    // Choosing the current item again still marks the value as defined, though it reports no
    // change.
    storage.defined = true;
    if (index == GetIndex()) {
        return false;
    }
    storage.Get() = index;
    return true;
}

// The member bodies exist only in this file and the header declares these instances extern, so a
// new combination of arguments needs a line in both places.
template class TwValueList<const char*, const char* const*, int>;
template class TwValueList<TwString, const TwStringList&, int>;
