// TwArrayQueue: a first-in-first-out queue of plain values on a growing array, with a rotation
// that is applied lazily.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/core/exception.h"
#include "foundation/core/object.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// The queued values are the first `size` entries of the storage read as a ring rotated by
// `rotation`: the front value is entry `rotation`, then the entries up to size - 1, then entries
// 0 to rotation - 1. The storage's count is the high-water mark of entries in use and never
// shrinks, so a queue used as a delay line stops allocating once it has reached its length.
// Not synchronised (a plug-in guards its queues with its processing lock).
//
// Audio thread: Normalize, Pop and Empty never allocate; Push and PushRepeated allocate only
// while the queue grows beyond its high-water mark, and Pop throws only when asked for more
// than is queued.
template <typename T>
class TwArrayQueue : public TwObject {
    static_assert(std::is_trivially_copyable_v<T>, "TwArrayQueue holds plain values");

public:
    TwArrayQueue() noexcept = default;

    // Number of values queued.
    int GetSize() const noexcept { return size; }
    int GetRotation() const noexcept { return rotation; }
    // The entries behind the ring (count: the high-water mark).
    const TwList<T>& GetStorage() const noexcept { return storage; }
    T* GetStorageItems() noexcept { return storage.Items(); }

    // Sets the pending rotation, taken modulo the size (0 for an empty queue), so that the ring
    // always lies within the queued entries.
    void SetRotation(int newRotation) noexcept {
        rotation = size == 0 ? 0 : ((newRotation % size) + size) % size;
    }

    // Applies a pending rotation: afterwards the front value is entry 0 and the rotation is 0.
    // The entries are rotated in place, so this never allocates.
    void Normalize() noexcept {
        if (rotation <= 0) {
            return;
        }
        T* items = storage.Items();
        std::rotate(items, items + rotation, items + size);
        rotation = 0;
    }

    // Queues n values behind the queued ones (n <= 0 queues nothing).
    void Push(const T* values, int n) {
        if (n <= 0) {
            return;
        }
        Normalize();
        Reserve(size + n);
        std::memmove(storage.Items() + size, values, static_cast<std::size_t>(n) * sizeof(T));
        size += n;
    }

    // Queues n copies of the value.
    void PushRepeated(T value, int n) {
        if (n <= 0) {
            return;
        }
        Normalize();
        Reserve(size + n);
        std::fill_n(storage.Items() + size, n, value);
        size += n;
    }

    // Copies the n front values to out and removes them. Fewer than n values queued throws
    // TwException "Not enough data in the queue." (translated, code 0) and leaves the queue as it
    // was; n <= 0 takes nothing.
    void Pop(T* out, int n) {
        if (n > size) {
            TwThrowTranslated("Not enough data in the queue.");
        }
        if (n <= 0) {
            return;
        }
        Normalize();
        T* items = storage.Items();
        std::memcpy(out, items, static_cast<std::size_t>(n) * sizeof(T));
        std::memmove(items, items + n, static_cast<std::size_t>(size - n) * sizeof(T));
        size -= n;
    }

    // Makes room for n values without queuing or writing any: pushing up to n values in all
    // afterwards does not allocate.
    void ReserveCapacity(int n) { storage.Reserve(n); }

    // Empties the queue (size and rotation 0); the storage stays allocated.
    void Empty() noexcept {
        size = 0;
        rotation = 0;
    }

private:
    // Makes the storage hold at least n entries.
    void Reserve(int n) {
        if (storage.Count() < n) {
            storage.Resize(n);
        }
    }

    TwList<T> storage;
    int size = 0;
    int rotation = 0;
};
