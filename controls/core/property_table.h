// TwPropertyTable: the keyed slots in which other code keeps small values or owned objects on a
// control.
#pragma once

#include "foundation/core/object.h"

#include <cstdint>
#include <memory>
#include <vector>

// Keys are small integers or four-character tags. The home slot of a key is the exclusive-or of
// its four bytes modulo SlotCount; look-ups and insertions probe from there, wrapping around.
// Setting a key that is present replaces its entry (deleting an owned object it held), so a key
// never names two entries. Entries beyond SlotCount go to an overflow list instead of being
// lost. Not thread-safe: the owner's lock guards it.
class TwPropertyTable {
public:
    static constexpr int SlotCount = 16;
    static constexpr std::int32_t EmptyKey = -1;

    enum class Kind : std::int32_t { Empty = 0, Value = 1, Object = 2 };

    TwPropertyTable() = default;
    TwPropertyTable(const TwPropertyTable&) = delete;
    TwPropertyTable& operator=(const TwPropertyTable&) = delete;
    ~TwPropertyTable();

    // A plain value (an integer or a borrowed pointer) under the key.
    void SetValue(std::int32_t key, std::intptr_t value);
    // An owned object under the key; a null object removes the key.
    void SetObject(std::int32_t key, std::unique_ptr<TwObject> object);

    bool Contains(std::int32_t key) const noexcept;
    Kind GetKind(std::int32_t key) const noexcept;
    // The plain value, or fallback when the key is absent or holds an object.
    std::intptr_t GetValue(std::int32_t key, std::intptr_t fallback = 0) const noexcept;
    // The owned object, or null when the key is absent or holds a plain value.
    TwObject* GetObject(std::int32_t key) const noexcept;
    // Gives an owned object back to the caller without deleting it; null when none.
    std::unique_ptr<TwObject> TakeObject(std::int32_t key) noexcept;
    // Empties the key's entry (deleting an owned object); false when absent.
    bool Remove(std::int32_t key) noexcept;
    // Empties every entry.
    void Clear() noexcept;

    int GetCount() const noexcept { return count; }
    // The slot that holds the key, SlotCount for the overflow list, -1 when absent.
    int GetSlotOf(std::int32_t key) const noexcept;
    static int HomeSlot(std::int32_t key) noexcept;

private:
    struct Entry {
        std::int32_t key = EmptyKey;
        Kind kind = Kind::Empty;
        std::intptr_t value = 0;
        std::unique_ptr<TwObject> object;
    };

    Entry* Find(std::int32_t key) noexcept;
    const Entry* Find(std::int32_t key) const noexcept;
    Entry& Insert(std::int32_t key);
    void Empty(Entry& entry) noexcept;

    Entry slots[SlotCount];
    std::vector<Entry> overflow;
    int count = 0;
};
