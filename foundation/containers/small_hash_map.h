// TwSmallHashMap: N slots of {int key; TwEventArgument value} with linear probing, no allocation.
#pragma once

#include "foundation/containers/event_argument.h"
#include "foundation/core/exception.h"

#include <array>
#include <cstdint>
#include <utility>

// Attachments of small objects (a window's native data under a four-character code). Key -1
// marks a free slot and cannot be stored. Keys are not checked for repeats: a key inserted twice
// is held twice and Find returns the one nearest its home slot. Values of kind 2 are owned.
template <int N>
class TwSmallHashMap {
    static_assert(N > 0 && (N & (N - 1)) == 0, "the slot count is a power of two");

public:
    static constexpr int SlotCount = N;
    static constexpr int FreeKey = -1;

    TwSmallHashMap() noexcept = default;
    TwSmallHashMap(const TwSmallHashMap&) = delete;
    TwSmallHashMap& operator=(const TwSmallHashMap&) = delete;
    ~TwSmallHashMap() { ClearAttachments(); }

    // (k ^ k >> 8 ^ k >> 16 ^ k >> 24) & (N - 1), shifts on the unsigned 32-bit value.
    static int HomeSlot(int key) noexcept {
        const auto k = static_cast<std::uint32_t>(key);
        return static_cast<int>((k ^ (k >> 8) ^ (k >> 16) ^ (k >> 24)) & (N - 1));
    }

    // Stores the key and the value in the first free slot from the key's home slot onward
    // (wrapping at N) and returns that slot. A full map throws TwException "The attachment map
    // is full." and key -1 throws "Invalid attachment key." (code 2); the value is then
    // destroyed with the argument.
    int Insert(int key, TwEventArgument value) {
        if (key == FreeKey) {
            TwThrow("Invalid attachment key.", 2);
        }
        const int home = HomeSlot(key);
        for (int step = 0; step < N; ++step) {
            const int index = (home + step) & (N - 1);
            if (slots[index].key == FreeKey) {
                slots[index].key = key;
                slots[index].value = std::move(value);
                return index;
            }
        }
        TwThrow("The attachment map is full.");
    }

    // The value stored under the key, visiting the slots from the home slot onward until the key
    // is found or the home slot comes round again; null when not found.
    TwEventArgument* Find(int key) noexcept {
        const int index = FindSlot(key);
        return index < 0 ? nullptr : &slots[index].value;
    }
    const TwEventArgument* Find(int key) const noexcept {
        const int index = FindSlot(key);
        return index < 0 ? nullptr : &slots[index].value;
    }

    // The slot holding the key, -1 when none.
    int FindSlot(int key) const noexcept {
        if (key == FreeKey) {
            return -1;
        }
        const int home = HomeSlot(key);
        for (int step = 0; step < N; ++step) {
            const int index = (home + step) & (N - 1);
            if (slots[index].key == key) {
                return index;
            }
        }
        return -1;
    }

    // The key in a slot, -1 when the slot is free.
    int GetSlotKey(int index) const noexcept { return slots[index].key; }

    // Frees every used slot (key -1); an owned value's object is deleted, the kind set to 0.
    void ClearAttachments() noexcept {
        for (Slot& slot : slots) {
            if (slot.key != FreeKey) {
                slot.key = FreeKey;
                slot.value.Clear();
            }
        }
    }

private:
    struct Slot {
        int key = FreeKey;
        TwEventArgument value;
    };

    std::array<Slot, N> slots;
};
