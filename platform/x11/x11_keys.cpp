// Key symbols to virtual-key numbers and characters, state masks to modifier bits.
#include "platform/x11/x11_keys.h"

#include "windows/virtual_keys.h"
#include "windows/window_system.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace {

// Translates X11 input into the program's own terms: key symbols become virtual-key numbers or
// characters, typed UTF-8 becomes UTF-16 units, and state masks become modifier bits. The
// functions keep no state, so they can be called in any order. Typed text passes through
// DecodeUtf8 and AppendUnits; when the text gives nothing printable, TwTypedUnits falls back on
// the key symbol, partly through TwCharacterFromKeySym. In both key symbol lookups, 0 means that
// there is no match.
struct KeyEntry {
    unsigned long keySym;
    int virtualKey;
};

// Keys whose number is not a letter or digit.
constexpr KeyEntry NamedKeys[] = {
    {XK_BackSpace, TwVirtualKey::Back},
    {XK_Tab, TwVirtualKey::Tab},
    {XK_ISO_Left_Tab, TwVirtualKey::Tab},
    {XK_Return, TwVirtualKey::Return},
    {XK_KP_Enter, TwVirtualKey::Return},
    {XK_Shift_L, TwVirtualKey::Shift},
    {XK_Shift_R, TwVirtualKey::Shift},
    {XK_Control_L, TwVirtualKey::Control},
    {XK_Control_R, TwVirtualKey::Control},
    {XK_Alt_L, TwVirtualKey::Alt},
    {XK_Alt_R, TwVirtualKey::Alt},
    {XK_Pause, TwVirtualKey::Pause},
    {XK_Caps_Lock, TwVirtualKey::CapsLock},
    {XK_Escape, TwVirtualKey::Escape},
    {XK_space, TwVirtualKey::Space},
    {XK_Prior, TwVirtualKey::PageUp},
    {XK_Next, TwVirtualKey::PageDown},
    {XK_End, TwVirtualKey::End},
    {XK_Home, TwVirtualKey::Home},
    {XK_Left, TwVirtualKey::Left},
    {XK_Up, TwVirtualKey::Up},
    {XK_Right, TwVirtualKey::Right},
    {XK_Down, TwVirtualKey::Down},
    {XK_Insert, TwVirtualKey::Insert},
    {XK_Delete, TwVirtualKey::Delete},
    // The keypad's keys with NumLock off act as the main keys they stand for.
    {XK_KP_Prior, TwVirtualKey::PageUp},
    {XK_KP_Next, TwVirtualKey::PageDown},
    {XK_KP_End, TwVirtualKey::End},
    {XK_KP_Home, TwVirtualKey::Home},
    {XK_KP_Left, TwVirtualKey::Left},
    {XK_KP_Up, TwVirtualKey::Up},
    {XK_KP_Right, TwVirtualKey::Right},
    {XK_KP_Down, TwVirtualKey::Down},
    {XK_KP_Insert, TwVirtualKey::Insert},
    {XK_KP_Delete, TwVirtualKey::Delete},
    {XK_KP_Tab, TwVirtualKey::Tab},
    {XK_KP_Space, TwVirtualKey::Space},
    {XK_KP_Multiply, TwVirtualKey::Multiply},
    {XK_KP_Add, TwVirtualKey::Add},
    {XK_KP_Subtract, TwVirtualKey::Subtract},
    {XK_KP_Decimal, TwVirtualKey::Decimal},
    {XK_KP_Divide, TwVirtualKey::Divide},
};

} // namespace

// Contiguous ranges are handled by arithmetic before the table is searched. Both cases of a letter
// give the same number: XK_c and XK_C both yield 'A' + 2 = 'C', so Shift has to be read from the
// modifiers.
int TwVirtualKeyFromKeySym(unsigned long keySym) noexcept {
    if (keySym >= XK_a && keySym <= XK_z) {
        return static_cast<int>('A' + (keySym - XK_a));
    }
    if (keySym >= XK_A && keySym <= XK_Z) {
        return static_cast<int>('A' + (keySym - XK_A));
    }
    if (keySym >= XK_0 && keySym <= XK_9) {
        return static_cast<int>('0' + (keySym - XK_0));
    }
    if (keySym >= XK_F1 && keySym <= XK_F24) {
        // Relies on the function keys being consecutive in both numberings: XK_F5 lies 4 past
        // XK_F1 and gives TwVirtualKey::F1 + 4.
        return TwVirtualKey::F1 + static_cast<int>(keySym - XK_F1);
    }
    if (keySym >= XK_KP_0 && keySym <= XK_KP_9) {
        return TwVirtualKey::Numpad0 + static_cast<int>(keySym - XK_KP_0);
    }
    for (const KeyEntry& entry : NamedKeys) {
        if (entry.keySym == keySym) {
            return entry.virtualKey;
        }
    }
    return 0;
}

char16_t TwCharacterFromKeySym(unsigned long keySym) noexcept {
    // Unicode key symbols carry the code point below this bit.
    constexpr unsigned long UnicodeKeySymBit = 0x01000000;
    constexpr unsigned long BasicPlaneEnd = 0x10000;
    // In these two ranges a key symbol equals its Latin-1 code point. The gap from 0x7F to 0x9F
    // holds control codes and is left out.
    if ((keySym >= 0x20 && keySym <= 0x7E) || (keySym >= 0xA0 && keySym <= 0xFF)) {
        return static_cast<char16_t>(keySym);
    }
    if ((keySym & 0xFF000000) == UnicodeKeySymBit) {
        const unsigned long codePoint = keySym & 0x00FFFFFF;
        // One char16_t cannot hold a code point from 0x10000 up, so those give 0 here;
        // TwTypedUnits handles them before it calls this function.
        return codePoint < BasicPlaneEnd ? static_cast<char16_t>(codePoint) : char16_t{0};
    }
    if (keySym >= XK_KP_0 && keySym <= XK_KP_9) {
        return static_cast<char16_t>(u'0' + (keySym - XK_KP_0));
    }
    switch (keySym) {
    case XK_Return:
    case XK_KP_Enter:
        return u'\r';
    case XK_Tab:
        return u'\t';
    case XK_BackSpace:
        return u'\b';
    case XK_Escape:
        return char16_t{0x1B};
    default:
        return 0;
    }
}

namespace {

// Code points past the basic plane become a surrogate pair: 0x1F600 leaves offset 0xF600, which
// gives 0xD83D and 0xDE00. The caller must pass no more than 0x10FFFF, or the high unit leaves the
// surrogate range.
void AppendUnits(char32_t codePoint, std::u16string& units) {
    constexpr char32_t BasicPlaneEnd = 0x10000;
    if (codePoint < BasicPlaneEnd) {
        units.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    const char32_t offset = codePoint - BasicPlaneEnd;
    units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

// The code points of UTF-8 text; a malformed sequence is dropped up to the next lead byte.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string points;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
        // such as a stray continuation byte.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // The size check also drops a sequence cut off at the end of the text, so the loop below
        // never reads past it.
        if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
            ++at;
            continue;
        }
        // The shift leaves the lead byte's payload bits: mask 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
            valid = valid && (next & 0xC0) == 0x80;
            point = point << 6 | (next & 0x3F);
        }
        constexpr char32_t Largest = 0x10FFFF;
        const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
        if (!valid || point > Largest || surrogate) {
            // Skips one byte, not the whole length, so a good character inside the broken sequence
            // survives: C3 41 still yields 'A'.
            ++at;
            continue;
        }
        points.push_back(point);
        at += static_cast<std::size_t>(length);
    }
    return points;
}

} // namespace

std::u16string TwTypedUnits(const std::string& utf8, unsigned long keySym) {
    const std::u32string points = DecodeUtf8(utf8);
    std::u16string units;
    constexpr char32_t Delete = 0x7F;
    // A lone control character counts as no text, so the key symbol decides: 0x01 with XK_a gives
    // 'a', while 0x7F with XK_Delete gives an empty result.
    const bool control = points.size() == 1 && (points[0] < 0x20 || points[0] == Delete);
    if (!points.empty() && !control) {
        for (char32_t point : points) {
            AppendUnits(point, units);
        }
        return units;
    }
    constexpr unsigned long UnicodeKeySymBit = 0x01000000;
    constexpr unsigned long BasicPlaneEnd = 0x10000;
    // Takes key symbols beyond the basic plane, such as 0x0101F600, and keeps AppendUnits within
    // its range.
    if ((keySym & 0xFF000000) == UnicodeKeySymBit && (keySym & 0x00FFFFFF) >= BasicPlaneEnd &&
        (keySym & 0x00FFFFFF) <= 0x10FFFF) {
        AppendUnits(static_cast<char32_t>(keySym & 0x00FFFFFF), units);
    } else if (const char16_t unit = TwCharacterFromKeySym(keySym)) {
        units.push_back(unit);
    }
    return units;
}

// X numbers the middle button 2 and the right button 3. Mask bits not tested here, such as Caps
// Lock, are ignored.
std::uint8_t TwModifiersFromX11State(unsigned int state) noexcept {
    std::uint8_t modifiers = 0;
    modifiers |= (state & Button1Mask) ? TwSystemEvent::LeftButton : 0;
    modifiers |= (state & Button2Mask) ? TwSystemEvent::MiddleButton : 0;
    modifiers |= (state & Button3Mask) ? TwSystemEvent::RightButton : 0;
    modifiers |= (state & ControlMask) ? TwSystemEvent::Control : 0;
    modifiers |= (state & Mod1Mask) ? TwSystemEvent::Alt : 0;
    modifiers |= (state & ShiftMask) ? TwSystemEvent::Shift : 0;
    return modifiers;
}

std::uint8_t TwPointerModifiersFromX11State(unsigned int state) noexcept {
    const std::uint8_t modifiers = TwModifiersFromX11State(state);
    // Mod4 counts as Alt only here; TwModifiersFromX11State reports Alt for Mod1 alone.
    return (state & Mod4Mask) != 0 ? static_cast<std::uint8_t>(modifiers | TwSystemEvent::Alt)
                                   : modifiers;
}
