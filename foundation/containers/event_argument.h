// TwEventArgument: a tagged slot holding nothing, a plain pointer-sized value or an owned object.
#pragma once

#include "foundation/core/object.h"

#include <cstdint>
#include <memory>
#include <utility>

// {kind; value}. Kind 0 is empty, 1 a plain value (a number or a borrowed pointer), 2 a
// TwObject the slot owns: it is deleted through its virtual destructor when the slot is cleared,
// replaced or destroyed. Movable, not copyable (an owned object has one holder).
class TwEventArgument {
public:
    enum Kind : int { KindEmpty = 0, KindValue = 1, KindObject = 2 };

    TwEventArgument() noexcept = default;
    // Kind 1 with the value.
    explicit TwEventArgument(std::intptr_t plainValue) noexcept
        : kind(KindValue), value(plainValue) {}
    // Kind 2 owning the object; a null object gives an empty slot.
    explicit TwEventArgument(std::unique_ptr<TwObject> object) noexcept {
        SetObject(std::move(object));
    }

    // Kind 1 holding a borrowed pointer.
    static TwEventArgument FromPointer(const void* pointer) noexcept {
        return TwEventArgument(reinterpret_cast<std::intptr_t>(pointer));
    }

    TwEventArgument(const TwEventArgument&) = delete;
    TwEventArgument& operator=(const TwEventArgument&) = delete;
    // Takes the other's content; the other becomes empty.
    TwEventArgument(TwEventArgument&& other) noexcept
        : kind(std::exchange(other.kind, KindEmpty)), value(std::exchange(other.value, 0)) {}
    TwEventArgument& operator=(TwEventArgument&& other) noexcept {
        if (this != &other) {
            Clear();
            kind = std::exchange(other.kind, KindEmpty);
            value = std::exchange(other.value, 0);
        }
        return *this;
    }
    ~TwEventArgument() { Clear(); }

    int GetKind() const noexcept { return kind; }
    bool IsEmpty() const noexcept { return kind == KindEmpty; }

    // The stored word: the plain value of kind 1, the object's address for kind 2, 0 when empty.
    std::intptr_t GetValue() const noexcept { return value; }
    // The stored word as a pointer (a borrowed pointer stored with SetPointer).
    void* GetPointer() const noexcept { return reinterpret_cast<void*>(value); }
    // The owned object of kind 2, null for the other kinds.
    TwObject* GetObject() const noexcept {
        return kind == KindObject ? reinterpret_cast<TwObject*>(value) : nullptr;
    }

    // Deletes an owned object, then holds the plain value (kind 1).
    void SetValue(std::intptr_t plainValue) noexcept {
        Clear();
        kind = KindValue;
        value = plainValue;
    }
    // Deletes an owned object, then holds the borrowed pointer as a plain value (kind 1).
    void SetPointer(const void* pointer) noexcept {
        SetValue(reinterpret_cast<std::intptr_t>(pointer));
    }
    // Deletes an owned object, then owns the new one (kind 2; a null object empties the slot).
    // Handing the slot the object it already owns keeps it.
    void SetObject(std::unique_ptr<TwObject> object) noexcept {
        if (object != nullptr && object.get() == GetObject()) {
            (void)object.release();
            return;
        }
        Clear();
        if (object != nullptr) {
            kind = KindObject;
            value = reinterpret_cast<std::intptr_t>(object.release());
        }
    }
    // Hands an owned object back to the caller and empties the slot; null (and the slot left as
    // it is) when the slot owns nothing.
    [[nodiscard]] std::unique_ptr<TwObject> ReleaseObject() noexcept {
        if (kind != KindObject) {
            return nullptr;
        }
        std::unique_ptr<TwObject> object(reinterpret_cast<TwObject*>(value));
        kind = KindEmpty;
        value = 0;
        return object;
    }

    // Deletes an owned object; the slot becomes empty (kind 0, value 0).
    void Clear() noexcept {
        if (kind == KindObject) {
            TwObject* object = reinterpret_cast<TwObject*>(value);
            kind = KindEmpty;
            value = 0;
            delete object;
        }
        kind = KindEmpty;
        value = 0;
    }

private:
    int kind = KindEmpty;
    std::intptr_t value = 0;
};
