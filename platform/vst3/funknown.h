// The root of the VST 3 interface layer: integer types, result codes, 16-byte identifiers,
// FUnknown and the helpers every implementing object uses (atomic counts, interface lookup).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>

// 16 identifier bytes made from four 32-bit words, each stored big-endian (the Linux order: the
// bytes read as hex give the words in order, so the text form matches the Windows build's).
struct TwVst3Uid {
    char bytes[16];

    constexpr TwVst3Uid(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3,
                        std::uint32_t l4) noexcept
        : bytes{Byte(l1, 24), Byte(l1, 16), Byte(l1, 8),  Byte(l1, 0),  Byte(l2, 24), Byte(l2, 16),
                Byte(l2, 8),  Byte(l2, 0),  Byte(l3, 24), Byte(l3, 16), Byte(l3, 8),  Byte(l3, 0),
                Byte(l4, 24), Byte(l4, 16), Byte(l4, 8),  Byte(l4, 0)} {}

    // The bytes as the `const TUID` argument of queryInterface and createInstance.
    constexpr operator const char*() const noexcept { return bytes; }
    // True when the 16 bytes at other equal these (null never matches).
    bool Matches(const char* other) const noexcept {
        return other != nullptr && std::memcmp(bytes, other, sizeof bytes) == 0;
    }
    void CopyTo(char* target) const noexcept { std::memcpy(target, bytes, sizeof bytes); }
    // 32 upper-case hex digits and a terminator: the form presets and projects store.
    void ToString(char (&text)[33]) const noexcept;

private:
    static constexpr char Byte(std::uint32_t word, int shift) noexcept {
        return static_cast<char>((word >> shift) & 0xFFu);
    }
};

// True when both 16-byte identifiers are equal; a null side never matches.
inline bool TwVst3SameUid(const char* a, const char* b) noexcept {
    return a != nullptr && b != nullptr && std::memcmp(a, b, 16) == 0;
}

namespace Vst {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using tchar = char16;
using tresult = int32;
using TSize = int64;
using TUID = char[16];
using FIDString = const char8*;
using CString = const char8*;
using UCoord = int32;

// Result codes (the Linux values; success is 0 and kResultTrue is the same 0).
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

inline constexpr const char* kPlatformString = "Linux";

// The interfaces below hold only pure virtual methods and have no virtual destructor (one would
// add two slots and shift every later one); their destructors are protected so that nobody
// deletes an object through an interface pointer.
class FUnknown {
public:
    // Slot 0. Answers kResultOk with *obj = the interface's sub-object (one reference added), or
    // kNoInterface with *obj = null.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    // Slot 1: the new count.
    virtual uint32 addRef() = 0;
    // Slot 2: the remaining count; the object is destroyed at 0.
    virtual uint32 release() = 0;

    static constexpr TwVst3Uid iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};

protected:
    ~FUnknown() = default;
};

} // namespace Vst

// Atomic reference count; starts at 1, the creator's reference.
class TwVst3ReferenceCount {
public:
    // Returns the new count.
    Vst::uint32 Increment() noexcept { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Returns the remaining count; 0 means the caller must destroy the object.
    Vst::uint32 Decrement() noexcept { return count.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    Vst::uint32 Get() const noexcept { return count.load(std::memory_order_relaxed); }

private:
    std::atomic<Vst::uint32> count{1};
};

// One step of a queryInterface: when iid names Interface, hand out self's Interface sub-object
// (reached through Via when Interface is a base that occurs more than once, like FUnknown), add
// one reference and answer true.
template <class Interface, class Via = Interface, class Object>
bool TwVst3TryInterface(Object* self, const char* iid, void** obj) {
    if (!Interface::iid.Matches(iid)) {
        return false;
    }
    *obj = static_cast<Interface*>(static_cast<Via*>(self));
    self->addRef();
    return true;
}

// The answer for an identifier the object does not know: *obj = null (when obj is given),
// kNoInterface.
inline Vst::tresult TwVst3NoInterface(void** obj) noexcept {
    if (obj != nullptr) {
        *obj = nullptr;
    }
    return Vst::kNoInterface;
}

// FUnknown implementation for small objects over a list of interfaces (views, handlers, host
// stand-ins): queryInterface answers FUnknown and each listed interface with a reference,
// the count is atomic and the last release deletes the object. Bases of a listed interface other
// than FUnknown are not answered (a class that needs them writes its own queryInterface).
template <class... Interfaces>
class TwVst3Implements : public Interfaces... {
public:
    TwVst3Implements() = default;
    TwVst3Implements(const TwVst3Implements&) = delete;
    TwVst3Implements& operator=(const TwVst3Implements&) = delete;
    virtual ~TwVst3Implements() = default;

    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override {
        if (obj == nullptr) {
            return Vst::kInvalidArgument;
        }
        if ((TwVst3TryInterface<Interfaces>(this, iid, obj) || ...) ||
            TwVst3TryInterface<Vst::FUnknown, FirstInterface>(this, iid, obj)) {
            return Vst::kResultOk;
        }
        return TwVst3NoInterface(obj);
    }
    Vst::uint32 addRef() override { return references.Increment(); }
    Vst::uint32 release() override {
        const Vst::uint32 remaining = references.Decrement();
        if (remaining == 0) {
            delete this;
        }
        return remaining;
    }
    Vst::uint32 GetReferenceCount() const noexcept { return references.Get(); }

private:
    using FirstInterface = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    TwVst3ReferenceCount references;
};

// Owning pointer to an interface: releases it when replaced or destroyed. Adopt takes over a
// reference the caller already holds; Share adds one.
template <class Interface>
class TwVst3Ptr {
public:
    TwVst3Ptr() noexcept = default;
    TwVst3Ptr(const TwVst3Ptr& other) noexcept { Share(other.pointer); }
    TwVst3Ptr& operator=(const TwVst3Ptr& other) noexcept {
        Share(other.pointer);
        return *this;
    }
    ~TwVst3Ptr() { Reset(); }

    void Share(Interface* other) noexcept {
        if (other != nullptr) {
            other->addRef();
        }
        Reset();
        pointer = other;
    }
    void Adopt(Interface* other) noexcept {
        Reset();
        pointer = other;
    }
    void Reset() noexcept {
        Interface* old = pointer;
        pointer = nullptr;
        if (old != nullptr) {
            old->release();
        }
    }
    // Gives up the reference without releasing it.
    Interface* Detach() noexcept {
        Interface* old = pointer;
        pointer = nullptr;
        return old;
    }
    Interface* Get() const noexcept { return pointer; }
    Interface* operator->() const noexcept { return pointer; }
    explicit operator bool() const noexcept { return pointer != nullptr; }

private:
    Interface* pointer = nullptr;
};

// Asks object for Interface; the result holds the reference queryInterface added (empty when the
// object is null or does not offer it).
template <class Interface>
TwVst3Ptr<Interface> TwVst3Query(Vst::FUnknown* object) {
    TwVst3Ptr<Interface> result;
    if (object != nullptr) {
        void* found = nullptr;
        if (object->queryInterface(Interface::iid, &found) == Vst::kResultOk && found != nullptr) {
            result.Adopt(static_cast<Interface*>(found));
        }
    }
    return result;
}
