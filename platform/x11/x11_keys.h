// Translation of X11 key symbols into the framework's virtual-key numbers and characters, and of
// X11 button and modifier masks into its modifier bits.
#pragma once

#include <cstdint>

// The virtual-key number of a key symbol (letters as their upper-case letter, digits as digits,
// function, cursor and editing keys with their usual numbers); 0 when it has none.
int TwVirtualKeyFromKeySym(unsigned long keySym) noexcept;
// The UTF-16 unit a key symbol types (Latin-1 and Unicode symbols of the basic plane, and the
// control keys Return, Tab, BackSpace and Escape); 0 when it types none.
char16_t TwCharacterFromKeySym(unsigned long keySym) noexcept;
// TwSystemEvent's modifier bits of an X11 state mask: buttons 1 to 3 (left, middle, right),
// Control, Mod1 (Alt) and Shift; other bits are dropped.
std::uint8_t TwModifiersFromX11State(unsigned int state) noexcept;
// The modifier bits of pointer events and of the input state: those above plus Super (Mod4),
// which the gestures that take Alt with the mouse take too (window managers often keep Alt).
std::uint8_t TwPointerModifiersFromX11State(unsigned int state) noexcept;
