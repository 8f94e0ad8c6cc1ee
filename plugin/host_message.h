// TwHostMessage: the argument record of every message between an effect and the runtime.
#pragma once

#include "foundation/containers/event_argument.h"
#include "foundation/core/object.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

// Four slots of {kind; pointer-sized value} (TwEventArgument): kind 0 empty, 1 a plain value (an
// integer or a borrowed pointer), 2 an owned TwObject, deleted when the record is cleared or
// destroyed. Slots are cleared last to first. A message reads "value 1" to "value 4" from slots 0
// to 3; a sender that passes nothing leaves all four empty (value 0). Movable, not copyable.
// Never allocates; any thread.
class TwHostMessage {
public:
    static constexpr int SlotCount = 4;

    TwHostMessage() noexcept = default;
    // Plain values (kind 1) in slots 0 to 3.
    explicit TwHostMessage(std::intptr_t value1, std::intptr_t value2 = 0, std::intptr_t value3 = 0,
                           std::intptr_t value4 = 0) noexcept;
    // Borrowed pointers (kind 1) in slots 0 to 3; null pointers are stored as plain value 0.
    static TwHostMessage FromPointers(const void* pointer1, const void* pointer2 = nullptr,
                                      const void* pointer3 = nullptr,
                                      const void* pointer4 = nullptr) noexcept;

    TwHostMessage(TwHostMessage&&) noexcept = default;
    TwHostMessage& operator=(TwHostMessage&& other) noexcept;
    TwHostMessage(const TwHostMessage&) = delete;
    TwHostMessage& operator=(const TwHostMessage&) = delete;
    ~TwHostMessage() { Clear(); }

    // The slot itself; an index outside 0..3 throws TwException "Index out of range.".
    TwEventArgument& GetSlot(int slot);
    const TwEventArgument& GetSlot(int slot) const;

    // The word of a slot (plain value, or an owned object's address); 0 for an empty slot and
    // for an index outside 0..3.
    std::intptr_t GetValue(int slot) const noexcept;
    void* GetPointer(int slot) const noexcept { return reinterpret_cast<void*>(GetValue(slot)); }
    template <typename T>
    T* GetPointerAs(int slot) const noexcept {
        return static_cast<T*>(GetPointer(slot));
    }
    // The slot's word read as the bits of a double (written by SetDouble); 0.0 when empty.
    double GetDouble(int slot) const noexcept { return std::bit_cast<double>(GetValue(slot)); }
    // The owned object of a kind-2 slot, null otherwise.
    TwObject* GetObject(int slot) const noexcept;
    int GetKind(int slot) const noexcept;

    // Writers; an index outside 0..3 is ignored (an object handed in is then deleted).
    void SetValue(int slot, std::intptr_t value) noexcept;
    void SetPointer(int slot, const void* pointer) noexcept;
    // Stores the bits of a double as a plain value (64-bit slots).
    void SetDouble(int slot, double value) noexcept {
        SetValue(slot, std::bit_cast<std::intptr_t>(value));
    }
    void SetObject(int slot, std::unique_ptr<TwObject> object) noexcept;

    // Empties the slots from last to first, deleting owned objects.
    void Clear() noexcept;

private:
    std::array<TwEventArgument, SlotCount> slots;
};

static_assert(sizeof(std::intptr_t) == sizeof(double), "doubles travel in 64-bit slots");

// The runtime -> effect direction: the deliverable's exported effect interface function, called
// with (effect object or null, message code, record). The answer is pointer-sized because codes
// 0, 2 and 7 answer pointers; -1 answers an unknown code.
using TwPluginInterfaceFunction = std::intptr_t (*)(void* effect, int code, TwHostMessage* message);
// The effect -> runtime direction: the host message function handed to the effect with code 0,
// called with (host object, message code, record); -1 answers an unknown code.
using TwHostMessageFunction = std::intptr_t (*)(void* host, int code, TwHostMessage* message);
