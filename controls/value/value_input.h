// What the trackers, rotators and knobs share of their input handling: the keys they answer and
// the endless vertical drag.
#pragma once

#include "controls/basic/control_value.h"

#include <cstdint>

namespace TwValueKeys {

inline constexpr int Backspace = 0x08;
inline constexpr int Escape = 0x1B;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;

// Escape and Backspace put the value saved at the press back while a drag runs.
constexpr bool IsRestoreKey(int key) noexcept {
    return key == Escape || key == Backspace;
}
// End, Home and the four arrows.
constexpr bool IsStepKey(int key) noexcept {
    return key == End || key == Home || key == Left || key == Up || key == Right || key == Down;
}

} // namespace TwValueKeys

// One step of an endless vertical drag: the value moves by factor increments per pixel the
// pointer rose above the anchor; the pointer is then put back to the anchor, and only when that
// fails does the anchor follow the pointer.
void TwDragVertically(TwControlValue& control, TwPoint& anchor, std::int32_t x, std::int32_t y,
                      std::int32_t factor, bool second);
