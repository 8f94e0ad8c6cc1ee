// Key symbols to virtual-key numbers and characters, state masks to modifier bits.
#include "platform/x11/x11_keys.h"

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
    {XK_BackSpace, 0x08},  {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D},   {XK_Shift_L, 0x10},     {XK_Shift_R, 0x10},      {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},  {XK_Alt_L, 0x12},       {XK_Alt_R, 0x12},        {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14},  {XK_Escape, 0x1B},      {XK_space, 0x20},        {XK_Prior, 0x21},
    {XK_Next, 0x22},       {XK_End, 0x23},         {XK_Home, 0x24},         {XK_Left, 0x25},
    {XK_Up, 0x26},         {XK_Right, 0x27},       {XK_Down, 0x28},         {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},     {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},       {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F},
};

constexpr int VirtualKeyF1 = 0x70;
constexpr int VirtualKeyNumpad0 = 0x60;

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
        return VirtualKeyF1 + static_cast<int>(keySym - XK_F1);
    }
    if (keySym >= XK_KP_0 && keySym <= XK_KP_9) {
        return VirtualKeyNumpad0 + static_cast<int>(keySym - XK_KP_0);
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
