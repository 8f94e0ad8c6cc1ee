// The host key map and the key message translation into the editor's events.
#include "plugin/key_forwarding.h"

#include "foundation/core/report.h"

namespace {

// Windows virtual-key numbers of the mapped keys.
constexpr int KeyBack = 8;
constexpr int KeyTab = 9;
constexpr int KeyReturn = 13;
constexpr int KeyEscape = 27;
constexpr int KeySpace = 32;
constexpr int KeyPrior = 0x21;
constexpr int KeyNext = 0x22;
constexpr int KeyEnd = 0x23;
constexpr int KeyHome = 0x24;
constexpr int KeyLeft = 0x25;
constexpr int KeyUp = 0x26;
constexpr int KeyRight = 0x27;
constexpr int KeyDown = 0x28;
constexpr int KeyPrint = 0x2A;
constexpr int KeyInsert = 0x2D;
constexpr int KeyDelete = 0x2E;
constexpr int KeyHelp = 0x2F;

// Indexed by the host's virtual key code 0..23.
constexpr int VirtualKeyMap[] = {
    0,         // 0: none
    KeyBack,   // 1 back
    KeyTab,    // 2 tab
    0,         // 3 clear
    KeyReturn, // 4 return
    0,         // 5 pause
    KeyEscape, // 6 escape
    KeySpace,  // 7 space
    KeyNext,   // 8 next
    KeyEnd,    // 9 end
    KeyHome,   // 10 home
    KeyLeft,   // 11 left
    KeyUp,     // 12 up
    KeyRight,  // 13 right
    KeyDown,   // 14 down
    KeyPrior,  // 15 page up
    KeyNext,   // 16 page down
    0,         // 17 select
    KeyPrint,  // 18 print
    KeyReturn, // 19 enter
    0,         // 20 snapshot
    KeyInsert, // 21 insert
    KeyDelete, // 22 delete
    KeyHelp,   // 23 help
};

constexpr char ShiftedDigits[] = ")!@#$%^&*(";

} // namespace

int MapVstVirtualKey(int virtualKey) noexcept {
    constexpr int count = static_cast<int>(sizeof(VirtualKeyMap) / sizeof(VirtualKeyMap[0]));
    return virtualKey >= 0 && virtualKey < count ? VirtualKeyMap[virtualKey] : 0;
}

int ShiftedDigit(int character) noexcept {
    return character >= '0' && character <= '9' ? ShiftedDigits[character - '0'] : character;
}

bool ProcessVSTKeyDown(bool down, int virtualKey, int character,
                       TwAudioPlugin::TwEditor* root) noexcept {
    return TwGuardEntry(
        "ProcessVSTKeyDown",
        [&] {
            if (root == nullptr) {
                return false;
            }
            using Editor = TwAudioPlugin::TwEditor;
            const int modifiers = root->QueryModifierState();
            const Editor::CursorPosition cursor = root->GetCursorPos();
            bool used = false;
            int keyCode = 0;
            int c = character;
            if (c == 0) {
                keyCode = MapVstVirtualKey(virtualKey);
                if (keyCode == KeySpace) {
                    c = KeySpace;
                }
            }
            if (c != 0) {
                if ((modifiers & TwEditorRoot::ModifierShift) != 0) {
                    if (c >= 'a' && c <= 'z') {
                        c = c - 'a' + 'A';
                    } else {
                        c = ShiftedDigit(c);
                    }
                }
                if (down &&
                    root->DispatchEvent(Editor::CharacterEvent, c, cursor.x, cursor.y, modifiers)) {
                    used = true;
                }
                if (c >= 'a' && c <= 'z') {
                    keyCode = c - 'a' + 'A';
                } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
                    keyCode = c;
                } else {
                    return used;
                }
            }
            if (keyCode != 0 &&
                root->DispatchEvent(down ? Editor::KeyDownEvent : Editor::KeyUpEvent, keyCode,
                                    cursor.x, cursor.y, modifiers)) {
                used = true;
            }
            return used;
        },
        false);
}
