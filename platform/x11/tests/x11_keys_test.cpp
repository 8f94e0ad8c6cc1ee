// Tests of the key symbol and state mask translation.
#include "platform/x11/x11_keys.h"

#include "windows/window_system.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

namespace {

TEST(TwX11KeysTest, KeySymsGiveVirtualKeysAndCharacters) {
    struct Case {
        unsigned long keySym;
        int virtualKey;
        char16_t character;
    };
    const Case cases[] = {
        {XK_a, 'A', u'a'},
        {XK_A, 'A', u'A'},
        {XK_7, '7', u'7'},
        {XK_F1, 0x70, 0},
        {XK_F12, 0x7B, 0},
        {XK_Return, 0x0D, u'\r'},
        {XK_Escape, 0x1B, 0x1B},
        {XK_Left, 0x25, 0},
        {XK_Delete, 0x2E, 0},
        {XK_Shift_L, 0x10, 0},
        {XK_KP_5, 0x65, u'5'},
        {XK_adiaeresis, 0, u'\u00E4'},
        {0x010020AC, 0, u'\u20AC'},
        {0x0101F600, 0, 0}, // beyond the basic plane: no unit
        // The keypad with NumLock off maps as the main keys.
        {XK_KP_Home, 0x24, 0},
        {XK_KP_End, 0x23, 0},
        {XK_KP_Left, 0x25, 0},
        {XK_KP_Up, 0x26, 0},
        {XK_KP_Right, 0x27, 0},
        {XK_KP_Down, 0x28, 0},
        {XK_KP_Prior, 0x21, 0},
        {XK_KP_Next, 0x22, 0},
        {XK_KP_Delete, 0x2E, 0},
        {XK_KP_Insert, 0x2D, 0},
        {XK_KP_Enter, 0x0D, u'\r'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwVirtualKeyFromKeySym(c.keySym), c.virtualKey) << std::hex << c.keySym;
        EXPECT_EQ(TwCharacterFromKeySym(c.keySym), c.character) << std::hex << c.keySym;
    }
}

TEST(TwX11KeysTest, TypedTextGivesOneUnitPerCharacterEvent) {
    struct Case {
        const char* utf8;
        unsigned long keySym;
        std::u16string units;
    };
    const Case cases[] = {
        {"\xC3\xBC", XK_udiaeresis, u"\u00FC"},
        {"\xF0\x9F\x8E\xB5", NoSymbol, u"\U0001F3B5"}, // a surrogate pair
        {"a\xE2\x82\xAC", NoSymbol, u"a\u20AC"},       // composed text of several
        {"\x03", XK_c, u"c"},                          // Ctrl+C types its letter
        {"\r", XK_Return, u"\r"},
        {"\x7F", XK_Delete, u""},
        {"", 0x0101F3B5, u"\U0001F3B5"}, // a Unicode key symbol without an input method
        {"", XK_F1, u""},
        {"\xC3(\xE2\x82", NoSymbol, u"("}, // malformed bytes are dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwTypedUnits(c.utf8, c.keySym), c.units) << c.utf8;
    }
}

TEST(TwX11KeysTest, StateMasksGiveModifierBits) {
    using Event = TwSystemEvent;
    struct Case {
        unsigned int state;
        std::uint8_t modifiers;
    };
    const Case cases[] = {
        {0, 0},
        {Button1Mask, Event::LeftButton},
        {Button2Mask, Event::MiddleButton},
        {Button3Mask, Event::RightButton},
        {ControlMask | Mod1Mask | ShiftMask, Event::Control | Event::Alt | Event::Shift},
        // Caps Lock, Mod4 and buttons 4 and 5 carry no modifier bit.
        {LockMask | Mod4Mask | Button4Mask | Button5Mask, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwModifiersFromX11State(c.state), c.modifiers) << std::hex << c.state;
    }
    // With the mouse, Super stands in for the Alt a window manager takes.
    EXPECT_EQ(TwPointerModifiersFromX11State(Mod4Mask | Button1Mask),
              Event::Alt | Event::LeftButton);
    EXPECT_EQ(TwPointerModifiersFromX11State(ControlMask), Event::Control);
}

} // namespace
