// The keyed property slots of a control.
#include "controls/core/property_table.h"

#include <utility>

TwPropertyTable::~TwPropertyTable() {
    Clear();
}

int TwPropertyTable::HomeSlot(std::int32_t key) noexcept {
    const auto bits = static_cast<std::uint32_t>(key);
    const std::uint32_t folded = (bits ^ (bits >> 8) ^ (bits >> 16) ^ (bits >> 24)) & 0xFF;
    return static_cast<int>(folded % SlotCount);
}

TwPropertyTable::Entry* TwPropertyTable::Find(std::int32_t key) noexcept {
    return const_cast<Entry*>(std::as_const(*this).Find(key));
}

const TwPropertyTable::Entry* TwPropertyTable::Find(std::int32_t key) const noexcept {
    if (key == EmptyKey) {
        return nullptr;
    }
    const int home = HomeSlot(key);
    for (int step = 0; step < SlotCount; ++step) {
        const Entry& entry = slots[(home + step) % SlotCount];
        if (entry.key == key) {
            return &entry;
        }
    }
    for (const Entry& entry : overflow) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

TwPropertyTable::Entry& TwPropertyTable::Insert(std::int32_t key) {
    if (Entry* present = Find(key)) {
        Empty(*present);
        present->key = key;
        ++count;
        return *present;
    }
    const int home = HomeSlot(key);
    for (int step = 0; step < SlotCount; ++step) {
        Entry& entry = slots[(home + step) % SlotCount];
        if (entry.key == EmptyKey) {
            entry.key = key;
            ++count;
            return entry;
        }
    }
    Entry& added = overflow.emplace_back();
    added.key = key;
    ++count;
    return added;
}

void TwPropertyTable::Empty(Entry& entry) noexcept {
    if (entry.key == EmptyKey) {
        return;
    }
    entry.key = EmptyKey;
    entry.kind = Kind::Empty;
    entry.value = 0;
    --count;
    // Deleted last: the object's destructor may look at the table again.
    std::unique_ptr<TwObject> object = std::move(entry.object);
    object.reset();
}

void TwPropertyTable::SetValue(std::int32_t key, std::intptr_t value) {
    if (key == EmptyKey) {
        return;
    }
    Entry& entry = Insert(key);
    entry.kind = Kind::Value;
    entry.value = value;
}

void TwPropertyTable::SetObject(std::int32_t key, std::unique_ptr<TwObject> object) {
    if (key == EmptyKey) {
        return;
    }
    if (!object) {
        Remove(key);
        return;
    }
    Entry& entry = Insert(key);
    entry.kind = Kind::Object;
    entry.object = std::move(object);
}

bool TwPropertyTable::Contains(std::int32_t key) const noexcept {
    return Find(key) != nullptr;
}

TwPropertyTable::Kind TwPropertyTable::GetKind(std::int32_t key) const noexcept {
    const Entry* entry = Find(key);
    return entry != nullptr ? entry->kind : Kind::Empty;
}

std::intptr_t TwPropertyTable::GetValue(std::int32_t key, std::intptr_t fallback) const noexcept {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->kind == Kind::Value ? entry->value : fallback;
}

TwObject* TwPropertyTable::GetObject(std::int32_t key) const noexcept {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->kind == Kind::Object ? entry->object.get() : nullptr;
}

std::unique_ptr<TwObject> TwPropertyTable::TakeObject(std::int32_t key) noexcept {
    Entry* entry = Find(key);
    if (entry == nullptr || entry->kind != Kind::Object) {
        return nullptr;
    }
    std::unique_ptr<TwObject> object = std::move(entry->object);
    Empty(*entry);
    return object;
}

bool TwPropertyTable::Remove(std::int32_t key) noexcept {
    Entry* entry = Find(key);
    if (entry == nullptr) {
        return false;
    }
    Empty(*entry);
    return true;
}

void TwPropertyTable::Clear() noexcept {
    for (Entry& entry : slots) {
        Empty(entry);
    }
    for (Entry& entry : overflow) {
        Empty(entry);
    }
    overflow.clear();
}

int TwPropertyTable::GetSlotOf(std::int32_t key) const noexcept {
    const Entry* entry = Find(key);
    if (entry == nullptr) {
        return -1;
    }
    if (entry >= slots && entry < slots + SlotCount) {
        return static_cast<int>(entry - slots);
    }
    return SlotCount;
}
