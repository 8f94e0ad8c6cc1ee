// TwRingQueue: the first-in-first-out ring that holds pending posted calls and queue entries.
#pragma once

#include "foundation/core/exception.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

// A ring of default-constructible values. Its storage grows in powers of two and is kept while
// the ring has values, so pushing allocates nothing while there is room; when the ring runs
// empty, storage above the reserved size (and above a small floor) is given back. Popping is
// constant time. Allocation failure throws the out-of-memory TwException. Not synchronised:
// its owners guard it with the global framework lock.
template <typename T>
class TwRingQueue {
public:
    TwRingQueue() noexcept = default;
    TwRingQueue(const TwRingQueue&) = delete;
    TwRingQueue& operator=(const TwRingQueue&) = delete;
    ~TwRingQueue() = default;

    int Count() const noexcept { return count; }
    bool IsEmpty() const noexcept { return count == 0; }
    int Capacity() const noexcept { return capacity; }

    // The oldest value; the ring must not be empty.
    const T& Front() const noexcept { return slots[head]; }
    T& Front() noexcept { return slots[head]; }

    // The value `index` places behind the oldest one (0 = oldest); index must be below Count().
    const T& At(int index) const noexcept { return slots[Slot(index)]; }

    // Appends the value behind the newest one; grows the storage when it is full.
    void PushBack(T value) {
        if (count == capacity) {
            Resize(capacity == 0 ? 1 : capacity * 2);
        }
        slots[Slot(count)] = std::move(value);
        ++count;
    }

    // Whether one more value fits without allocating.
    bool HasRoom() const noexcept { return count < capacity; }

    // Takes the oldest value out; the ring must not be empty. Its slot is reset to T{} so that
    // held resources (strings) are released at once.
    T PopFront() {
        T value = std::move(slots[head]);
        slots[head] = T{};
        head = (head + 1) & (capacity - 1);
        --count;
        TrimWhenEmpty();
        return value;
    }

    // Drops the newest value (undoes a PushBack); the ring must not be empty.
    void PopBack() noexcept {
        --count;
        slots[Slot(count)] = T{};
        TrimWhenEmpty();
    }

    // Removes every value for which `predicate` is true, keeping the order of the rest; returns
    // how many were removed.
    template <typename Predicate>
    int RemoveIf(Predicate predicate) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            T& value = slots[Slot(i)];
            if (!predicate(std::as_const(value))) {
                if (kept != i) {
                    slots[Slot(kept)] = std::move(value);
                }
                ++kept;
            }
        }
        for (int i = kept; i < count; ++i) {
            slots[Slot(i)] = T{};
        }
        const int removed = count - kept;
        count = kept;
        TrimWhenEmpty();
        return removed;
    }

    // Removes the oldest value for which `predicate` is true; returns whether one was found.
    template <typename Predicate>
    bool RemoveFirstIf(Predicate predicate) {
        for (int i = 0; i < count; ++i) {
            if (predicate(std::as_const(slots[Slot(i)]))) {
                for (int j = i; j + 1 < count; ++j) {
                    slots[Slot(j)] = std::move(slots[Slot(j + 1)]);
                }
                --count;
                slots[Slot(count)] = T{};
                TrimWhenEmpty();
                return true;
            }
        }
        return false;
    }

    // Drops every value; storage above the reserved size is freed.
    void Clear() noexcept {
        for (int i = 0; i < count; ++i) {
            slots[Slot(i)] = T{};
        }
        count = 0;
        head = 0;
        TrimWhenEmpty();
    }

    // Makes room for at least `wanted` values and keeps that much storage from then on, so
    // that pushing up to that many values never allocates.
    void Reserve(int wanted) {
        int size = 1;
        while (size < wanted) {
            size *= 2;
        }
        reserved = std::max(reserved, size);
        if (capacity < size) {
            Resize(size);
        }
    }

private:
    // Storage at or below this size is kept when the ring runs empty.
    static constexpr int KeptCapacity = 16;

    int Slot(int index) const noexcept { return (head + index) & (capacity - 1); }

    void Resize(int newCapacity) {
        std::unique_ptr<T[]> fresh(new (std::nothrow) T[static_cast<std::size_t>(newCapacity)]);
        if (fresh == nullptr) {
            TwThrowOutOfMemory();
        }
        for (int i = 0; i < count; ++i) {
            fresh[i] = std::move(slots[Slot(i)]);
        }
        slots = std::move(fresh);
        capacity = newCapacity;
        head = 0;
    }

    void TrimWhenEmpty() noexcept {
        if (count != 0) {
            return;
        }
        head = 0;
        if (capacity > std::max(reserved, KeptCapacity)) {
            slots.reset();
            capacity = 0;
        }
    }

    std::unique_ptr<T[]> slots;
    int capacity = 0; // 0 or a power of two
    int head = 0;     // slot of the oldest value
    int count = 0;
    int reserved = 0; // storage kept even when empty
};
