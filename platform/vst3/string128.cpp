/*
 * Copies text between UTF-8, UTF-16 and TwString. The copies into a buffer return the count
 * written without the terminator, and stop at the first character that does not fit, so the result
 * is a terminated prefix with no character split. Decoding and encoding work on one code point at
 * a time through small helpers. Bad input is never an error: conversions put U+FFFD in its place,
 * while copies that keep the encoding pass it through unchanged.
 */
#include "platform/vst3/string128.h"

#include "foundation/string/string.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// A high surrogate comes first in a pair and a low one second; each carries 10 bits of the code
// point.
bool IsHighSurrogate(char32_t unit) noexcept {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) noexcept {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Reads one code point of UTF-8 at text (not at the terminator); advances text. Malformed or
// overlong input gives U+FFFD and skips one byte.
char32_t DecodeUtf8(const unsigned char*& text) noexcept {
    // The lead byte is consumed at once, so each early return below has moved on by exactly one
    // byte and the callers' loops cannot stall.
    const unsigned char lead = *text++;
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // The top bits of the lead give the number of bytes that follow. minimum is the smallest code
    // point that needs this length: C0 80 decodes to 0, which is below 0x80 and so overlong.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        // Reached for a continuation byte without a lead and for 0xF8 and above.
        return kReplacement;
    }
    const unsigned char* cursor = text;
    for (int i = 0; i < extra; ++i) {
        // The terminator is no continuation byte either, so a sequence cut short by the end of the
        // text stops here and nothing past the end is read.
        if ((cursor[i] & 0xC0) != 0x80) {
            return kReplacement;
        }
        // Each byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (cursor[i] & 0x3F);
    }
    // Besides overlong forms this refuses values beyond Unicode and encoded surrogates such as ED
    // A0 80. text still stands just after the lead, so the remaining bytes are decoded on their
    // own: C0 80 gives two U+FFFD.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kReplacement;
    }
    text = cursor + extra;
    return value;
}

// Appends code point to target at *count when it fits before the terminator slot.
bool PutUtf16(char32_t codePoint, char16_t* target, int capacity, int& count) noexcept {
    if (codePoint >= 0x10000) {
        // Both halves of a pair must fit, or neither is written. capacity - 1 keeps the last slot
        // for the terminator, which the caller writes.
        if (count + 2 > capacity - 1) {
            return false;
        }
        // For U+1F600 this leaves 0xF600. Its upper ten bits 0x3D give D83D and its lower ten
        // 0x200 give DE00.
        codePoint -= 0x10000;
        target[count++] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
        target[count++] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        return true;
    }
    if (count + 1 > capacity - 1) {
        return false;
    }
    target[count++] = static_cast<char16_t>(codePoint);
    return true;
}

// Code point of UTF-16 units at index (advances it); an unpaired surrogate gives U+FFFD.
template <class UnitAt>
char32_t DecodeUtf16(UnitAt unitAt, int length, int& index) noexcept {
    const char32_t unit = unitAt(index++);
    // The next unit is consumed only when it completes a pair; otherwise it is decoded by the next
    // call.
    if (IsHighSurrogate(unit) && index < length && IsLowSurrogate(unitAt(index))) {
        const char32_t low = unitAt(index++);
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
        return kReplacement;
    }
    return unit;
}

// Returns the number of bytes, 1 to 4, and adds no terminator. It does not check its input, since
// DecodeUtf16 never gives a surrogate or a value above 0x10FFFF.
int EncodeUtf8(char32_t codePoint, char (&bytes)[4]) noexcept {
    if (codePoint < 0x80) {
        bytes[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    bytes[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// UTF-16 units (through unitAt) into a UTF-16 buffer, whole code points only.
template <class UnitAt>
int CopyUtf16(char16_t* target, int capacity, UnitAt unitAt, int length) noexcept {
    // Without room for even a terminator nothing is written.
    if (target == nullptr || capacity <= 0) {
        return 0;
    }
    int count = 0;
    int index = 0;
    while (index < length) {
        const int start = index;
        const char32_t unit = unitAt(index);
        // Pairs are copied as they are; a lone surrogate is kept as one unit (the host's text).
        if (IsHighSurrogate(unit) && index + 1 < length && IsLowSurrogate(unitAt(index + 1))) {
            // Ends the copy rather than skipping the pair, so a later single unit cannot slip in
            // after a gap.
            if (count + 2 > capacity - 1) {
                break;
            }
            target[count++] = static_cast<char16_t>(unit);
            target[count++] = static_cast<char16_t>(unitAt(index + 1));
            index = start + 2;
            continue;
        }
        if (count + 1 > capacity - 1) {
            break;
        }
        target[count++] = static_cast<char16_t>(unit);
        index = start + 1;
    }
    target[count] = 0;
    return count;
}

} // namespace

// A negative capacity means no limit, and the text must then be terminated. Otherwise the limit is
// tested before each read, so a full array of 128 units without a terminator gives 128.
int TwVst3StringLength(const Vst::char16* text, int capacity) noexcept {
    if (text == nullptr) {
        return 0;
    }
    int length = 0;
    while ((capacity < 0 || length < capacity) && text[length] != 0) {
        ++length;
    }
    return length;
}

// The length comes from the view, so zero units inside it are copied too, though a reader of the
// target stops at the first one.
int TwVst3CopyString(Vst::char16* target, int capacity, std::u16string_view text) noexcept {
    return CopyUtf16(
        target, capacity, [&](int index) { return static_cast<char32_t>(text[index]); },
        static_cast<int>(text.size()));
}

// A null text counts as empty, so the target still gets its terminator.
int TwVst3CopyString(Vst::char16* target, int capacity, const Vst::char16* text) noexcept {
    return TwVst3CopyString(
        target, capacity,
        std::u16string_view(text == nullptr ? u"" : text, TwVst3StringLength(text)));
}

int TwVst3CopyString(Vst::char16* target, int capacity, const TwString& text) noexcept {
    return CopyUtf16(
        target, capacity, [&](int index) { return static_cast<char32_t>(text.GetAt(index)); },
        text.GetLength());
}

int TwVst3CopyString(Vst::char16* target, int capacity, const char* text) noexcept {
    if (target == nullptr || capacity <= 0) {
        return 0;
    }
    int count = 0;
    if (text != nullptr) {
        auto cursor = reinterpret_cast<const unsigned char*>(text);
        while (*cursor != 0) {
            // A character that does not fit ends the copy, although the cursor has already moved
            // past it.
            if (!PutUtf16(DecodeUtf8(cursor), target, capacity, count)) {
                break;
            }
        }
    }
    target[count] = 0;
    return count;
}

// Stays in UTF-8. The text is decoded only to learn where each character ends; the bytes are then
// copied as they stand. With capacity 4, "ab" and a three-byte character give "ab", as 2 + 3
// exceeds 3.
int TwVst3CopyString(char* target, int capacity, const char* text) noexcept {
    if (target == nullptr || capacity <= 0) {
        return 0;
    }
    int count = 0;
    if (text != nullptr) {
        auto cursor = reinterpret_cast<const unsigned char*>(text);
        while (*cursor != 0) {
            const unsigned char* start = cursor;
            DecodeUtf8(cursor);
            const int size = static_cast<int>(cursor - start);
            if (count + size > capacity - 1) {
                break;
            }
            for (int i = 0; i < size; ++i) {
                target[count++] = static_cast<char>(start[i]);
            }
        }
    }
    target[count] = 0;
    return count;
}

// One unit can need three bytes, so 127 units fit for certain only in 382 bytes with the
// terminator.
int TwVst3CopyString(char* target, int capacity, const Vst::char16* text) noexcept {
    if (target == nullptr || capacity <= 0) {
        return 0;
    }
    int count = 0;
    const int length = TwVst3StringLength(text);
    int index = 0;
    while (index < length) {
        char bytes[4];
        // DecodeUtf16 advances index through its reference, by one or two units; the loop has no
        // other step.
        const int size = EncodeUtf8(
            DecodeUtf16([&](int at) { return static_cast<char32_t>(text[at]); }, length, index),
            bytes);
        if (count + size > capacity - 1) {
            break;
        }
        for (int i = 0; i < size; ++i) {
            target[count++] = bytes[i];
        }
    }
    target[count] = 0;
    return count;
}

// Reads at most capacity units and keeps them as they are, lone surrogates included.
std::u16string TwVst3ToUtf16(const Vst::char16* text, int capacity) {
    return std::u16string(text == nullptr ? u"" : text, TwVst3StringLength(text, capacity));
}

std::u16string TwVst3ToUtf16(const TwString& text) {
    std::u16string result;
    result.reserve(static_cast<std::size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i) {
        // Units are taken over one by one without decoding, so pairs stay intact.
        result.push_back(text.GetAt(i));
    }
    return result;
}

// The string grows as needed, so nothing is cut. A lone surrogate becomes the three bytes of
// U+FFFD, and a zero unit becomes a zero byte within the result.
std::string TwVst3ToUtf8(std::u16string_view text) {
    std::string result;
    const int length = static_cast<int>(text.size());
    int index = 0;
    while (index < length) {
        char bytes[4];
        const int size = EncodeUtf8(
            DecodeUtf16([&](int at) { return static_cast<char32_t>(text[at]); }, length, index),
            bytes);
        result.append(bytes, static_cast<std::size_t>(size));
    }
    return result;
}
