// The message record of the effect interface protocol.
#include "plugin/host_message.h"

#include "foundation/core/exception.h"

#include <utility>

namespace {

// The bounds test in front of the array access in the members below. It passes 0 to 3; -1 and 4
// are refused.
bool IsSlot(int slot) noexcept {
    return slot >= 0 && slot < TwHostMessage::SlotCount;
}

} // namespace

TwHostMessage::TwHostMessage(std::intptr_t value1, std::intptr_t value2, std::intptr_t value3,
                             std::intptr_t value4) noexcept {
    // Omitted arguments arrive as 0 and are written too, so a record built from one value has four
    // plain slots, while a default-constructed one has four empty slots.
    slots[0].SetValue(value1);
    slots[1].SetValue(value2);
    slots[2].SetValue(value3);
    slots[3].SetValue(value4);
}

TwHostMessage TwHostMessage::FromPointers(const void* pointer1, const void* pointer2,
                                          const void* pointer3, const void* pointer4) noexcept {
    TwHostMessage message;
    message.slots[0].SetPointer(pointer1);
    message.slots[1].SetPointer(pointer2);
    message.slots[2].SetPointer(pointer3);
    message.slots[3].SetPointer(pointer4);
    return message;
}

TwHostMessage& TwHostMessage::operator=(TwHostMessage&& other) noexcept {
    if (this != &other) {
        // The objects owned so far are deleted here, last slot first, before new contents arrive.
        // Without the self test above, moving a record onto itself would empty it.
        Clear();
        for (int slot = 0; slot < SlotCount; ++slot) {
            slots[slot] = std::move(other.slots[slot]);
        }
    }
    return *this;
}

TwEventArgument& TwHostMessage::GetSlot(int slot) {
    // Unlike the noexcept accessors below, which answer a bad index quietly, this one throws,
    // because a reference has no neutral value to give back.
    if (!IsSlot(slot)) {
        TwThrow("Index out of range.");
    }
    return slots[slot];
}

const TwEventArgument& TwHostMessage::GetSlot(int slot) const {
    if (!IsSlot(slot)) {
        TwThrow("Index out of range.");
    }
    return slots[slot];
}

std::intptr_t TwHostMessage::GetValue(int slot) const noexcept {
    return IsSlot(slot) ? slots[slot].GetValue() : 0;
}

TwObject* TwHostMessage::GetObject(int slot) const noexcept {
    return IsSlot(slot) ? slots[slot].GetObject() : nullptr;
}

int TwHostMessage::GetKind(int slot) const noexcept {
    // A bad index answers the same kind as an empty slot, so the kind alone does not tell a caller
    // which of the two it met.
    return IsSlot(slot) ? slots[slot].GetKind() : TwEventArgument::KindEmpty;
}

void TwHostMessage::SetValue(int slot, std::intptr_t value) noexcept {
    if (IsSlot(slot)) {
        slots[slot].SetValue(value);
    }
}

void TwHostMessage::SetPointer(int slot, const void* pointer) noexcept {
    if (IsSlot(slot)) {
        slots[slot].SetPointer(pointer);
    }
}

// For a bad index nothing takes the object out of the parameter, whose destructor then deletes it.
void TwHostMessage::SetObject(int slot, std::unique_ptr<TwObject> object) noexcept {
    if (IsSlot(slot)) {
        slots[slot].SetObject(std::move(object));
    }
}

void TwHostMessage::Clear() noexcept {
    for (int slot = SlotCount - 1; slot >= 0; --slot) {
        slots[slot].Clear();
    }
}
