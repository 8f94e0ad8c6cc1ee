// Property entries and clearing of a style's cursor.
#include "styles/base/cursor.h"

// Assigning a fresh Property also frees the object the entry owned. The hot spot and minimal alpha
// keep their values.
void TwCursor::Clear() noexcept {
    for (Property& property : properties) {
        property = Property{};
    }
    bitmap.reset();
}

bool TwCursor::SetProperty(std::uint32_t key, std::int32_t kind, std::intptr_t value,
                           std::unique_ptr<TwObject> object) {
    Property* target = nullptr;
    // The search runs on past a free entry, because the key may sit further on: with entry 0 free
    // and the key in entry 3, target ends at 3, so no key is stored twice.
    for (Property& property : properties) {
        if (property.kind != NoEntry && property.key == key) {
            target = &property;
            break;
        }
        if (property.kind == NoEntry && target == nullptr) {
            target = &property;
        }
    }
    if (target == nullptr) {
        return false;
    }
    target->key = key;
    target->kind = kind;
    target->value = value;
    // An object given with another kind is deleted on return.
    target->object = kind == ObjectEntry ? std::move(object) : nullptr;
    return true;
}

const TwCursor::Property* TwCursor::FindProperty(std::uint32_t key) const noexcept {
    for (const Property& property : properties) {
        if (property.kind != NoEntry && property.key == key) {
            return &property;
        }
    }
    return nullptr;
}
