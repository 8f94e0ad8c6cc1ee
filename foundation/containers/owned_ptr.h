// TwOwnedPtr: a pointer that may or may not own its object, {pointer; owned}.
#pragma once

#include <utility>

// Holds an object either owned (deleted through its virtual destructor by Reset and the
// destructor) or borrowed (never deleted). Movable, not copyable.
template <typename T>
class TwOwnedPtr {
public:
    TwOwnedPtr() noexcept = default;
    TwOwnedPtr(T* object, bool ownsObject) noexcept : pointer(object), owned(ownsObject) {}
    TwOwnedPtr(const TwOwnedPtr&) = delete;
    TwOwnedPtr& operator=(const TwOwnedPtr&) = delete;
    TwOwnedPtr(TwOwnedPtr&& other) noexcept
        : pointer(std::exchange(other.pointer, nullptr)), owned(std::exchange(other.owned, false)) {
    }
    TwOwnedPtr& operator=(TwOwnedPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            pointer = std::exchange(other.pointer, nullptr);
            owned = std::exchange(other.owned, false);
        }
        return *this;
    }
    ~TwOwnedPtr() { Reset(); }

    // When owned and not null: deletes the object and sets the pointer to null. A borrowed
    // pointer is left as it is.
    void Reset() noexcept {
        if (owned && pointer != nullptr) {
            delete std::exchange(pointer, nullptr);
        }
    }

    // Resets, then holds the new object (owned or borrowed). Handing it the object it already
    // holds only changes the ownership flag.
    void Set(T* object, bool ownsObject) noexcept {
        if (object != pointer) {
            Reset();
        }
        pointer = object;
        owned = ownsObject;
    }

    T* Get() const noexcept { return pointer; }
    bool IsOwned() const noexcept { return owned; }
    T* operator->() const noexcept { return pointer; }
    T& operator*() const noexcept { return *pointer; }
    explicit operator bool() const noexcept { return pointer != nullptr; }

private:
    T* pointer = nullptr;
    bool owned = false;
};
