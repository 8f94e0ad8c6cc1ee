// What the trackers, rotators and knobs share of their input handling: the keys they answer and
// the endless vertical drag.
#pragma once

#include "controls/basic/control_value.h"
#include "windows/virtual_keys.h"

#include <cstdint>

namespace TwValueKeys {

// Escape and Backspace put the value saved at the press back while a drag runs.
constexpr bool IsRestoreKey(int key) noexcept {
    return key == TwVirtualKey::Escape || key == TwVirtualKey::Back;
}
// End, Home and the four arrows.
constexpr bool IsStepKey(int key) noexcept {
    using TwVirtualKey::Down, TwVirtualKey::End, TwVirtualKey::Home, TwVirtualKey::Left,
        TwVirtualKey::Right, TwVirtualKey::Up;
    return key == End || key == Home || key == Left || key == Up || key == Right || key == Down;
}

} // namespace TwValueKeys

// One step of an endless vertical drag: the value moves by factor increments per pixel the
// pointer rose above the anchor; the pointer is then put back to the anchor, and only when that
// fails does the anchor follow the pointer.
void TwDragVertically(TwControlValue& control, TwPoint& anchor, std::int32_t x, std::int32_t y,
                      std::int32_t factor, bool second);
