// Key symbols to virtual-key numbers and characters, state masks to modifier bits.
#include "platform/x11/x11_keys.h"

#include "windows/virtual_keys.h"
#include "windows/window_system.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace {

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
    {XK_KP_Multiply, TwVirtualKey::Multiply},
    {XK_KP_Add, TwVirtualKey::Add},
    {XK_KP_Subtract, TwVirtualKey::Subtract},
    {XK_KP_Decimal, TwVirtualKey::Decimal},
    {XK_KP_Divide, TwVirtualKey::Divide},
};

} // namespace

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
    if ((keySym >= 0x20 && keySym <= 0x7E) || (keySym >= 0xA0 && keySym <= 0xFF)) {
        return static_cast<char16_t>(keySym);
    }
    if ((keySym & 0xFF000000) == UnicodeKeySymBit) {
        const unsigned long codePoint = keySym & 0x00FFFFFF;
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
    const std::uint8_t super = (state & Mod4Mask) != 0 ? TwSystemEvent::Super : 0;
    return static_cast<std::uint8_t>(TwModifiersFromX11State(state) | super);
}
