// Tests of the host key translation: the virtual key map and the events one key message gives.
#include "plugin/key_forwarding.h"

#include "foundation/core/report.h"

#include "testing/editor_root_double.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Editor = TwAudioPlugin::TwEditor;

// One dispatched event.
struct Dispatched {
    // The defaulted comparison covers type and code, which lets whole event lists be compared in
    // order. Position and modifiers are recorded apart and checked on their own.
    int type;
    int code;
    bool operator==(const Dispatched&) const = default;
};

// An editor root that records the events dispatched to it and answers a fixed modifier state.
class KeyRecorder : public TwEditorRootDouble {
public:
    bool DispatchEvent(int type, int code, int x, int y, int modifierBits) override {
        // The event is recorded before the possible throw, so a failing dispatch still leaves its
        // entry in the three lists, which stay equal in length.
        events.push_back({type, code});
        positions.push_back({x, y});
        modifiersSeen.push_back(modifierBits);
        if (throwOnDispatch) {
            throw std::runtime_error("dispatch failed");
        }
        return type == usedType;
    }
    CursorPosition GetCursorPos() override { return CursorPosition{12, 34}; }
    int QueryModifierState() override { return modifiers; }

    std::vector<Dispatched> events;
    std::vector<CursorPosition> positions;
    std::vector<int> modifiersSeen;
    int modifiers = 0;
    int usedType = -1; // events of this type are used
    bool throwOnDispatch = false;
};

// An editor control over a key recorder.
class KeyRecordingEditor : public Editor {
public:
    KeyRecordingEditor()
        : Editor(nullptr, TwString(), nullptr, std::make_unique<KeyRecorder>()),
          recorder(static_cast<KeyRecorder&>(*GetRoot())) {}

    KeyRecorder& recorder;
};

std::vector<std::string> reports;
void RecordReport(const TwString& text) {
    // The buffer is held in a local so that its characters stay valid while the string is copied
    // from them; the copy goes by size and does not look for a terminator.
    const TwCharBuffer chars = text.ToChars(false);
    reports.emplace_back(chars.GetChars(), static_cast<std::size_t>(chars.GetSize()));
}

constexpr int Down = Editor::KeyDownEvent;
constexpr int Up = Editor::KeyUpEvent;
constexpr int Char = Editor::CharacterEvent;
constexpr int Shift = TwEditorRoot::ModifierShift;

} // namespace

TEST(TwKeyForwardingTest, MapsTheVirtualKeys) {
    struct Case {
        int virtualKey;
        int expected;
    };
    // The expected values pin the gaps as well as the keys: 3, 17, 20, 24, 32 and 57 have no
    // mapping and give 0, as do 0, negative numbers and 1000. Two keys may share a code, as 4 and
    // 19 do with 13.
    const Case cases[] = {{1, 8},     {2, 9},     {3, 0},     {4, 13},    {6, 27},    {7, 32},
                          {8, 0x22},  {9, 0x23},  {10, 0x24}, {11, 0x25}, {12, 0x26}, {13, 0x27},
                          {14, 0x28}, {15, 0x21}, {16, 0x22}, {17, 0},    {18, 0x2A}, {19, 13},
                          {20, 0},    {21, 0x2D}, {22, 0x2E}, {23, 0x2F}, {24, 0},    {32, 0},
                          {57, 0},    {0, 0},     {-1, 0},    {1000, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MapVstVirtualKey(c.virtualKey), c.expected) << "virtual key " << c.virtualKey;
    }
}

TEST(TwKeyForwardingTest, OneMessageGivesTheEventsOfTheTable) {
    struct Case {
        const char* what;
        bool down;
        int virtualKey;
        int character;
        int modifiers;
        std::vector<Dispatched> expected;
    };
    // On key down the character event comes first, then a key-down event with the upper-case code
    // for letters and digits. Shift changes the character: 'a' gives 'A', and '2' gives '@', which
    // has no key-down event. A release gives at most a key-up event. Virtual key 11 maps to 0x25
    // and gives a key event alone, but when a character comes with it, as with 'x', the character
    // decides both events.
    const Case cases[] = {
        {"letter", true, 0, 'a', 0, {{Char, 'a'}, {Down, 'A'}}},
        {"shifted letter", true, 0, 'a', Shift, {{Char, 'A'}, {Down, 'A'}}},
        {"letter released", false, 0, 'a', 0, {{Up, 'A'}}},
        {"shifted letter released", false, 0, 'a', Shift, {{Up, 'A'}}},
        {"upper-case letter", true, 0, 'Q', 0, {{Char, 'Q'}, {Down, 'Q'}}},
        {"digit", true, 0, '2', 0, {{Char, '2'}, {Down, '2'}}},
        {"shifted digit", true, 0, '2', Shift, {{Char, '@'}}},
        {"shifted zero", true, 0, '0', Shift, {{Char, ')'}}},
        {"shifted nine", true, 0, '9', Shift, {{Char, '('}}},
        {"punctuation", true, 0, '.', 0, {{Char, '.'}}},
        {"space key", true, 7, 0, 0, {{Char, ' '}}},
        {"space key released", false, 7, 0, 0, {}},
        {"left key", true, 11, 0, 0, {{Down, 0x25}}},
        {"left key released", false, 11, 0, Shift, {{Up, 0x25}}},
        {"select key", true, 17, 0, 0, {}},
        {"numeric pad eight", true, 32, '8', 0, {{Char, '8'}, {Down, '8'}}},
        {"character wins over the key", true, 11, 'x', 0, {{Char, 'x'}, {Down, 'X'}}},
    };
    for (const Case& c : cases) {
        KeyRecordingEditor root;
        root.recorder.modifiers = c.modifiers;
        // The recorder's usedType is still -1, so each dispatch answers false and the call must
        // answer false too, even for rows that send events.
        EXPECT_FALSE(ProcessVSTKeyDown(c.down, c.virtualKey, c.character, &root)) << c.what;
        EXPECT_EQ(root.recorder.events, c.expected) << c.what;
        for (std::size_t i = 0; i < root.recorder.events.size(); ++i) {
            EXPECT_EQ(root.recorder.positions[i].x, 12) << c.what;
            EXPECT_EQ(root.recorder.positions[i].y, 34) << c.what;
            EXPECT_EQ(root.recorder.modifiersSeen[i], c.modifiers) << c.what;
        }
    }
}

TEST(TwKeyForwardingTest, AnswersWhetherAControlUsedAnEvent) {
    KeyRecordingEditor characterUser;
    characterUser.recorder.usedType = Char;
    EXPECT_TRUE(ProcessVSTKeyDown(true, 0, 'a', &characterUser));

    // One used event is enough: the editor above uses just the character event of 'a', this one
    // just its key-down event, and both calls answer true.
    KeyRecordingEditor keyUser;
    keyUser.recorder.usedType = Down;
    EXPECT_TRUE(ProcessVSTKeyDown(true, 0, 'a', &keyUser));
    EXPECT_TRUE(ProcessVSTKeyDown(true, 13, 0, &keyUser));
    // Virtual key 13 gives a key-down event (code 0x27) when pressed but a key-up event when
    // released, and this recorder does not use key-up events.
    EXPECT_FALSE(ProcessVSTKeyDown(false, 13, 0, &keyUser));
}

TEST(TwKeyForwardingTest, NullRootAndFailuresAnswerFalse) {
    EXPECT_FALSE(ProcessVSTKeyDown(true, 0, 'a', nullptr));

    reports.clear();
    const TwReportExceptionObserver previous = SetReportExceptionObserver(&RecordReport);
    KeyRecordingEditor root;
    root.recorder.usedType = Char;
    root.recorder.throwOnDispatch = true;
    EXPECT_FALSE(ProcessVSTKeyDown(true, 0, 'a', &root));
    // The previous observer is put back before the ASSERT, because a failing ASSERT leaves the
    // test at once and would leave this observer installed for later tests.
    SetReportExceptionObserver(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("ProcessVSTKeyDown"), std::string::npos);
}
