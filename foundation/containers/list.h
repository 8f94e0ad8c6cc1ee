// The array list TwList in its value, pointer and owning forms.
#pragma once

#include "foundation/core/exception.h"

#include <algorithm>
#include <concepts>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// The name of a record kept in order by name: the string itself, the record's `name` member or,
// failing that, its `text` member; for a pointer, the name of the record it points at.
template <typename Record>
const TwString& TwNameOf(const Record& record) noexcept {
    if constexpr (std::is_pointer_v<Record>) {
        return TwNameOf(*record);
    } else if constexpr (std::is_same_v<Record, TwString>) {
        return record;
    } else if constexpr (requires { record.name; }) {
        return record.name;
    } else {
        return record.text;
    }
}

// True for records that TwNameOf can name (a TwString, or a `name` or `text` string member).
template <typename Record>
concept TwNamedRecord = std::is_same_v<Record, TwString> || requires(const Record& record) {
    { record.name } -> std::convertible_to<const TwString&>;
} || requires(const Record& record) {
    { record.text } -> std::convertible_to<const TwString&>;
};

// The key of a record kept in order by key: its `key` member or, failing that, its `first`
// member (`character` for the diacritic table); for a pointer, the key of the record it points
// at.
template <typename Record>
auto TwKeyOf(const Record& record) noexcept {
    if constexpr (std::is_pointer_v<Record>) {
        return TwKeyOf(*record);
    } else if constexpr (requires { record.key; }) {
        return record.key;
    } else if constexpr (requires { record.first; }) {
        return record.first;
    } else {
        return record.character;
    }
}

// Three-way comparisons used for sorted insertion.
struct TwCompareByName {
    template <typename A, typename B>
    int operator()(const A& a, const B& b) const noexcept {
        return TwString::Compare(TwNameOf(a), TwNameOf(b));
    }
};
struct TwCompareByKey {
    template <typename A, typename B>
    int operator()(const A& a, const B& b) const noexcept {
        const auto keyA = TwKeyOf(a);
        const auto keyB = TwKeyOf(b);
        return (keyB < keyA) - (keyA < keyB);
    }
};

// Selects the form of a TwList: TwInPlace stores the items themselves (values, or pointers that
// the list does not own); TwOwning stores pointers to objects that the list deletes.
struct TwInPlace {};
struct TwOwning {};

// Storage shared by every form: {capacity; items; count}, grown in powers of two and fitted back
// after removals, so an emptied list holds no array. Items are constructed and destroyed properly;
// trivially copyable items are moved with realloc and memmove. A failed allocation throws
// "Out of memory." and leaves the list as it was.
template <typename Item>
class TwListStorage {
public:
    // For a count c: c itself when c <= 2, else the next power of two at or above c.
    static constexpr int WantedCapacity(int count) noexcept {
        if (count <= 2) {
            return count < 0 ? 0 : count;
        }
        int capacity = 4;
        while (capacity < count) {
            capacity *= 2;
        }
        return capacity;
    }

    int Count() const noexcept { return count; }
    int Capacity() const noexcept { return capacity; }
    bool IsEmpty() const noexcept { return count == 0; }

    // The first of Count() items, null when the list is empty.
    const Item* Items() const noexcept { return items; }

    // Moves the item at `from` to `to`; the items between shift by one place. Both indices are
    // clamped to 0..count-1; an empty list does nothing.
    void Move(int from, int to) {
        if (count == 0) {
            return;
        }
        from = std::clamp(from, 0, count - 1);
        to = std::clamp(to, 0, count - 1);
        if (from < to) {
            std::rotate(items + from, items + from + 1, items + to + 1);
        } else if (to < from) {
            std::rotate(items + to, items + from, items + from + 1);
        }
    }

    // Index of the first item whose name (TwNameOf) equals the text by TwString::Compare, -1
    // when none. Linear.
    int FindByName(const TwString& text) const noexcept {
        return FindIf(
            [&text](const Item& item) { return TwString::Compare(TwNameOf(item), text) == 0; });
    }

    // Index of the first item for which `predicate` is true, -1 when none.
    template <typename Predicate>
    int FindIf(Predicate predicate) const {
        for (int i = 0; i < count; ++i) {
            if (predicate(items[i])) {
                return i;
            }
        }
        return -1;
    }

protected:
    TwListStorage() noexcept = default;
    ~TwListStorage() { FreeArray(); }

    TwListStorage(TwListStorage&& other) noexcept
        : capacity(std::exchange(other.capacity, 0)), items(std::exchange(other.items, nullptr)),
          count(std::exchange(other.count, 0)) {}

    void SwapWith(TwListStorage& other) noexcept {
        std::swap(capacity, other.capacity);
        std::swap(items, other.items);
        std::swap(count, other.count);
    }

    // Makes the capacity at least the wanted capacity for `wantedCount` (never shrinks).
    void Grow(int wantedCount) {
        const int wanted = WantedCapacity(wantedCount);
        if (capacity < wanted) {
            Reallocate(wanted);
        }
    }

    // Sets the capacity to exactly the wanted capacity for the current count.
    void FitCapacity() {
        const int wanted = WantedCapacity(count);
        if (capacity != wanted) {
            Reallocate(wanted);
        }
    }

    // Constructs a new last item; the capacity must already allow it.
    template <typename... Args>
    void ConstructAtEnd(Args&&... args) {
        ::new (static_cast<void*>(items + count)) Item(std::forward<Args>(args)...);
        ++count;
    }

    // Appends the item and rotates it to `index` (clamped to 0..count); returns the index.
    int InsertItem(int index, Item&& item) {
        index = std::clamp(index, 0, count);
        Grow(count + 1);
        ConstructAtEnd(std::move(item));
        std::rotate(items + index, items + count - 1, items + count);
        return index;
    }

    // Moves the item at `index` to the end, drops it from the list and fits the capacity. The
    // caller has checked the index.
    void EraseAt(int index) {
        std::rotate(items + index, items + index + 1, items + count);
        --count;
        std::destroy_at(items + count);
        FitCapacity();
    }

    // Destroys the items from `newCount` on and fits the capacity.
    void DestroyFrom(int newCount) {
        std::destroy(items + newCount, items + count);
        count = newCount;
        FitCapacity();
    }

    // The first index whose item compareToKey(item) does not find below the key (< 0), by
    // binary search over a list kept in that order; count when there is none.
    template <typename CompareToKey>
    int LowerBound(CompareToKey compareToKey) const {
        const Item* found = std::partition_point(
            items, items + count, [&](const Item& item) { return compareToKey(item) < 0; });
        return static_cast<int>(found - items);
    }

    // A bad index throws TwException "Index out of range." (untranslated, code 0).
    void CheckIndex(int index) const {
        if (index < 0 || index >= count) {
            TwThrow("Index out of range.");
        }
    }

    // Destroys every item and frees the array: capacity and count 0, items null.
    void FreeArray() noexcept {
        std::destroy(items, items + count);
        std::free(items);
        items = nullptr;
        capacity = 0;
        count = 0;
    }

    int capacity = 0;
    Item* items = nullptr;
    int count = 0;

private:
    void Reallocate(int newCapacity) {
        if (newCapacity == 0) {
            std::free(items);
            items = nullptr;
            capacity = 0;
            return;
        }
        const std::size_t bytes = static_cast<std::size_t>(newCapacity) * sizeof(Item);
        if constexpr (std::is_trivially_copyable_v<Item>) {
            void* grown = std::realloc(items, bytes);
            if (grown == nullptr) {
                FailAllocation(newCapacity);
                return;
            }
            items = static_cast<Item*>(grown);
        } else {
            Item* fresh = static_cast<Item*>(std::malloc(bytes));
            if (fresh == nullptr) {
                FailAllocation(newCapacity);
                return;
            }
            std::uninitialized_move(items, items + count, fresh);
            std::destroy(items, items + count);
            std::free(items);
            items = fresh;
        }
        capacity = newCapacity;
    }

    // A list that cannot grow throws "Out of memory."; one that cannot shrink keeps its larger
    // array, so that removal never fails for want of memory.
    void FailAllocation(int newCapacity) const {
        if (newCapacity > capacity) {
            TwThrowOutOfMemory();
        }
    }
};

// Value form (records stored in place) and pointer form (TwList<T*>, never deletes). Copying a
// value list copies its items.
template <typename T, typename Form = TwInPlace>
class TwList : public TwListStorage<T> {
    static_assert(std::is_same_v<Form, TwInPlace>, "TwList form is TwInPlace or TwOwning");
    using Base = TwListStorage<T>;

public:
    TwList() noexcept = default;
    TwList(const TwList& other) : Base() { AppendAll(other); }
    TwList(TwList&& other) noexcept = default;
    TwList& operator=(const TwList& other) {
        if (this != &other) {
            TwList copy(other);
            Base::SwapWith(copy);
        }
        return *this;
    }
    TwList& operator=(TwList&& other) noexcept {
        TwList taken(std::move(other));
        Base::SwapWith(taken);
        return *this;
    }
    ~TwList() = default;

    T& operator[](int index) noexcept { return this->items[index]; }
    const T& operator[](int index) const noexcept { return this->items[index]; }
    // Checked access: a bad index throws "Index out of range.".
    T& At(int index) {
        Base::CheckIndex(index);
        return this->items[index];
    }
    T* Items() noexcept { return this->items; }
    const T* Items() const noexcept { return this->items; }

    T* begin() noexcept { return this->items; }
    T* end() noexcept { return this->items + this->count; }
    const T* begin() const noexcept { return this->items; }
    const T* end() const noexcept { return this->items + this->count; }

    // Appends the item at the end (count + 1, grow, store).
    void Append(T item) {
        Base::Grow(this->count + 1);
        Base::ConstructAtEnd(std::move(item));
    }
    void Add(T item) { Append(std::move(item)); }

    // Inserts before `index`, clamped to 0..count; returns the index used.
    int Insert(int index, T item) { return Base::InsertItem(index, std::move(item)); }

    // Inserts the item before the first one that `compare(existing, item)` finds greater or equal
    // (compare is three-way: < 0, 0, > 0), so after all smaller ones and before equal ones.
    // Returns the index used.
    template <typename Compare>
    int InsertSorted(T item, Compare compare) {
        const int index =
            Base::LowerBound([&](const T& existing) { return compare(existing, item); });
        return Base::InsertItem(index, std::move(item));
    }
    int InsertSortedByName(T item) { return InsertSorted(std::move(item), TwCompareByName()); }
    int InsertSortedByKey(T item) { return InsertSorted(std::move(item), TwCompareByKey()); }

    // Destroys the item at `index` (strings become empty and are released) and moves the tail
    // down. A bad index throws "Index out of range.".
    void RemoveAt(int index) {
        Base::CheckIndex(index);
        Base::EraseAt(index);
    }

    // Removes the item at `index` and hands it to the caller. A bad index throws.
    T Take(int index) {
        Base::CheckIndex(index);
        T item = std::move(this->items[index]);
        Base::EraseAt(index);
        return item;
    }

    // Destroys every item and frees the array.
    void Clear() noexcept { Base::FreeArray(); }

    // Frees the array of a list of plain records (nothing to destroy).
    void Free() noexcept requires std::is_trivially_destructible_v<T> { Base::FreeArray(); }

    // Keeps the first n items: n above count does nothing, a negative n empties the list.
    void Truncate(int n) {
        if (n > this->count) {
            return;
        }
        Base::DestroyFrom(std::max(n, 0));
    }

    // Sets the count to n: new items are value-initialised (zero for plain records), items beyond
    // n are destroyed. Growing follows the capacity rule; shrinking fits the capacity.
    // Makes room for n items without constructing any (the count stays): appending or resizing
    // up to n afterwards does not allocate. A large reservation leaves its memory untouched until
    // items are constructed in it.
    void Reserve(int n) { Base::Grow(std::max(n, 0)); }

    void Resize(int n) {
        n = std::max(n, 0);
        if (n < this->count) {
            Base::DestroyFrom(n);
            return;
        }
        Base::Grow(n);
        while (this->count < n) {
            Base::ConstructAtEnd();
        }
    }

private:
    void AppendAll(const TwList& other) {
        Base::Grow(other.count);
        for (const T& item : other) {
            Base::ConstructAtEnd(item);
        }
    }
};

// Owning form: pointers to objects the list owns from the moment they are appended or inserted
// until they are taken back with Take. Removal and clearing delete the objects (through the
// virtual destructor for polymorphic items). Not copyable.
template <typename T>
class TwList<T, TwOwning> : public TwListStorage<T*> {
    using Base = TwListStorage<T*>;

public:
    TwList() noexcept = default;
    TwList(const TwList&) = delete;
    TwList& operator=(const TwList&) = delete;
    TwList(TwList&& other) noexcept = default;
    TwList& operator=(TwList&& other) noexcept {
        TwList taken(std::move(other));
        Base::SwapWith(taken);
        return *this;
    }
    ~TwList() { Clear(); }

    T* operator[](int index) const noexcept { return this->items[index]; }
    // Checked access: a bad index throws "Index out of range.".
    T* At(int index) const {
        Base::CheckIndex(index);
        return this->items[index];
    }

    T* const* begin() const noexcept { return this->items; }
    T* const* end() const noexcept { return this->items + this->count; }

    // Appends the object and takes ownership; returns it (borrowed).
    T* Append(std::unique_ptr<T> item) {
        Base::Grow(this->count + 1);
        T* raw = item.release();
        Base::ConstructAtEnd(raw);
        return raw;
    }
    T* Add(std::unique_ptr<T> item) { return Append(std::move(item)); }

    // Inserts before `index`, clamped to 0..count, and takes ownership; returns the index used.
    int Insert(int index, std::unique_ptr<T> item) {
        Base::Grow(this->count + 1);
        return Base::InsertItem(index, item.release());
    }

    // Inserts before the first object that `compare(existing, item)` (both const T*) finds
    // greater or equal; returns the index used.
    template <typename Compare>
    int InsertSorted(std::unique_ptr<T> item, Compare compare) {
        const T* key = item.get();
        const int index =
            Base::LowerBound([&](const T* existing) { return compare(existing, key); });
        return Insert(index, std::move(item));
    }
    int InsertSortedByName(std::unique_ptr<T> item) {
        return InsertSorted(std::move(item), TwCompareByName());
    }
    int InsertSortedByKey(std::unique_ptr<T> item) {
        return InsertSorted(std::move(item), TwCompareByKey());
    }

    // Deletes the object at `index` and moves the tail down. A bad index throws.
    void RemoveAt(int index) { delete Take(index).release(); }

    // Removes the object at `index` without deleting it and hands it back. A bad index throws.
    std::unique_ptr<T> Take(int index) {
        Base::CheckIndex(index);
        std::unique_ptr<T> item(this->items[index]);
        Base::EraseAt(index);
        return item;
    }

    // Deletes every object and frees the array. The list is empty before the first object is
    // deleted, so a destructor that looks at the list sees it empty.
    void Clear() noexcept {
        T** taken = std::exchange(this->items, nullptr);
        const int taken_count = std::exchange(this->count, 0);
        this->capacity = 0;
        for (int i = 0; i < taken_count; ++i) {
            delete taken[i];
        }
        std::free(taken);
    }

    // Keeps the first n objects and deletes the rest: n above count does nothing, a negative n
    // empties the list.
    void Truncate(int n) {
        if (n > this->count) {
            return;
        }
        n = std::max(n, 0);
        // One at a time from the end, so that the list never holds a deleted object.
        while (this->count > n) {
            delete this->items[--this->count];
        }
        Base::FitCapacity();
    }
};

// The pointer form under its own name: TwPointerList<TwControl> holds borrowed TwControl*.
template <typename T>
using TwPointerList = TwList<T*>;

// The owning form under its own name.
template <typename T>
using TwOwningList = TwList<T, TwOwning>;

// A pair of ints {first, second} stored in place (8 bytes).
struct TwPair {
    int first = 0;
    int second = 0;
};
