// Translation of X11 key symbols into the framework's virtual-key numbers and characters, and of
// X11 button and modifier masks into its modifier bits.
#pragma once

#include <cstdint>
#include <string>

// The virtual-key number of a key symbol (letters as their upper-case letter, digits as digits,
// function, cursor and editing keys with their usual numbers); 0 when it has none.
int TwVirtualKeyFromKeySym(unsigned long keySym) noexcept;
// The UTF-16 unit a key symbol types (Latin-1 and Unicode symbols of the basic plane, and the
// control keys Return, Tab, BackSpace and Escape); 0 when it types none.
char16_t TwCharacterFromKeySym(unsigned long keySym) noexcept;
// The UTF-16 units a key press types, one Character event each: the input method's UTF-8 text
// (code points above U+FFFF as surrogate pairs, malformed bytes dropped); when that is empty or
// one control character (as with Ctrl held), the unit of the key symbol instead
// (TwCharacterFromKeySym, or the pair of a Unicode key symbol above the basic plane).
std::u16string TwTypedUnits(const std::string& utf8, unsigned long keySym);
// TwSystemEvent's modifier bits of an X11 state mask: buttons 1 to 3 (left, middle, right),
// Control, Mod1 (Alt) and Shift; other bits are dropped.
std::uint8_t TwModifiersFromX11State(unsigned int state) noexcept;
// The same for the mouse: Super (Mod4) counts as Alt too, since window managers often take
// Alt with the mouse for themselves.
std::uint8_t TwPointerModifiersFromX11State(unsigned int state) noexcept;
