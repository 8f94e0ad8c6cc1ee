// Copies of texts into the fixed character buffers of the VST 3 records (String128, the 8-bit
// and UTF-16 fields of the factory records), always cut to the buffer and terminated.
#pragma once

#include "platform/vst3/vst_types.h"

#include <string>
#include <string_view>

class TwString;

namespace Vst {
inline constexpr int32 kString128Size = 128;
} // namespace Vst

// Each copy writes at most capacity - 1 units and a terminator and returns the units written
// (without the terminator). A null or zero-sized target gets nothing; a null text copies as the
// empty text. A cut never leaves half of a UTF-16 surrogate pair or of a UTF-8 sequence behind.

// UTF-16 into UTF-16.
int TwVst3CopyString(Vst::char16* target, int capacity, std::u16string_view text) noexcept;
int TwVst3CopyString(Vst::char16* target, int capacity, const Vst::char16* text) noexcept;
// UTF-8 (ASCII in practice) into UTF-16; malformed bytes become U+FFFD.
int TwVst3CopyString(Vst::char16* target, int capacity, const char* text) noexcept;
// A framework string into UTF-16.
int TwVst3CopyString(Vst::char16* target, int capacity, const TwString& text) noexcept;
// UTF-8 into an 8-bit field.
int TwVst3CopyString(char* target, int capacity, const char* text) noexcept;
// UTF-16 into an 8-bit field as UTF-8.
int TwVst3CopyString(char* target, int capacity, const Vst::char16* text) noexcept;

// Fixed arrays (String128 and the record fields) know their size.
template <class Char, std::size_t Size, class Text>
int TwVst3CopyString(Char (&target)[Size], const Text& text) noexcept {
    return TwVst3CopyString(static_cast<Char*>(target), static_cast<int>(Size), text);
}

// Units of a terminated UTF-16 text, reading at most capacity units (the whole text when capacity
// is negative); null gives 0.
int TwVst3StringLength(const Vst::char16* text, int capacity = -1) noexcept;

// The text of a host's UTF-16 buffer of at most capacity units (stops at the terminator).
std::u16string TwVst3ToUtf16(const Vst::char16* text, int capacity = -1);
// The units of a framework string.
std::u16string TwVst3ToUtf16(const TwString& text);
// UTF-8 of a UTF-16 text (unpaired surrogates become U+FFFD).
std::string TwVst3ToUtf8(std::u16string_view text);
