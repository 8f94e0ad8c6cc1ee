// The host key map and the key message translation into the editor's events.
#include "plugin/key_forwarding.h"

#include "foundation/core/report.h"
#include "windows/virtual_keys.h"

namespace {

// The system's virtual keys, indexed by the host's virtual key code 0..23.
constexpr int VirtualKeyMap[] = {
    0,                      // 0: none
    TwVirtualKey::Back,     // 1 back
    TwVirtualKey::Tab,      // 2 tab
    0,                      // 3 clear
    TwVirtualKey::Return,   // 4 return
    0,                      // 5 pause
    TwVirtualKey::Escape,   // 6 escape
    TwVirtualKey::Space,    // 7 space
    TwVirtualKey::PageDown, // 8 next
    TwVirtualKey::End,      // 9 end
    TwVirtualKey::Home,     // 10 home
    TwVirtualKey::Left,     // 11 left
    TwVirtualKey::Up,       // 12 up
    TwVirtualKey::Right,    // 13 right
    TwVirtualKey::Down,     // 14 down
    TwVirtualKey::PageUp,   // 15 page up
    TwVirtualKey::PageDown, // 16 page down
    0,                      // 17 select
    TwVirtualKey::Print,    // 18 print
    TwVirtualKey::Return,   // 19 enter
    0,                      // 20 snapshot
    TwVirtualKey::Insert,   // 21 insert
    TwVirtualKey::Delete,   // 22 delete
    TwVirtualKey::Help,     // 23 help
};

// Indexed by the digit's value, so the symbol for 0 comes first and the one for 9 last.
constexpr char ShiftedDigits[] = ")!@#$%^&*(";

} // namespace

int MapVstVirtualKey(int virtualKey) noexcept {
    // The count follows the table's size, so added entries come into range by themselves. Codes
    // outside it answer 0, just like entries without a key.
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
            // Modifiers and cursor are read once, so the character event and the key event of one
            // message carry the same values.
            const int modifiers = root->QueryModifierState();
            const Editor::CursorPosition cursor = root->GetCursorPos();
            bool used = false;
            int keyCode = 0;
            int c = character;
            // The virtual key counts only when the host sent no character. A message with both
            // return (4) and character 13 goes out as character 13 alone, without a key event.
            if (c == 0) {
                keyCode = MapVstVirtualKey(virtualKey);
                // Space continues as a character and leaves at the early return below, so its
                // release sends nothing and answers false.
                if (keyCode == TwVirtualKey::Space) {
                    c = TwVirtualKey::Space;
                }
            }
            if (c != 0) {
                // Shift is applied before the key code is derived: 'a' becomes 'A' and keeps its
                // key event, while '2' becomes '@' and has none.
                if ((modifiers & TwEditorRoot::ModifierShift) != 0) {
                    if (c >= 'a' && c <= 'z') {
                        c = c - 'a' + 'A';
                    } else {
                        c = ShiftedDigit(c);
                    }
                }
                // Testing down first keeps a release from dispatching a character.
                if (down &&
                    root->DispatchEvent(Editor::CharacterEvent, c, cursor.x, cursor.y, modifiers)) {
                    used = true;
                }
                if (c >= 'a' && c <= 'z') {
                    // Windows virtual-key codes of letters equal their upper-case characters, so
                    // 'q' and 'Q' both give the code of 'Q'. Digits are their own codes.
                    keyCode = c - 'a' + 'A';
                } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
                    keyCode = c;
                } else {
                    return used;
                }
            }
            // The key event is sent even when the character was already used, and either one being
            // used makes the answer true. An unmapped virtual key leaves 0 here and sends nothing.
            if (keyCode != 0 &&
                root->DispatchEvent(down ? Editor::KeyDownEvent : Editor::KeyUpEvent, keyCode,
                                    cursor.x, cursor.y, modifiers)) {
                used = true;
            }
            return used;
        },
        false);
}
