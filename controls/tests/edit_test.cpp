// Edits: typing, deleting, caret moves and selections (surrogate pairs as one character), the
// filter and the length limit for typed and pasted text, the clipboard keys, read-only edits,
// the password character, the context menu's entries and the mouse.
#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"
#include "controls/tests/edit_test_fixture.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"
#include "xml/xml_item.h"

#include <functional>
#include <vector>

namespace {

using Event = TwSystemEvent;
namespace Vk = TwVirtualKey;

constexpr std::uint8_t Shift = Event::Shift;
constexpr std::uint8_t Ctrl = Event::Control;
// U+1F600 as its two units.
constexpr char16_t High = 0xD83D;
// 0x1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, added to 0xD800 give High, and its
// lower ten, 0x200, added to 0xDC00 give Low. The pair is one character but takes two units of
// text length and moves the caret by two.
constexpr char16_t Low = 0xDE00;
const std::u16string Pair{High, Low};

// One row of a table that Run plays. The caret and selection numbers count UTF-16 units, so a
// surrogate pair moves them by two.
struct EditCase {
    const char* name;
    std::u16string text;
    int caret;
    // Gets the fixture for keys, characters and the clipboard, and the edit for settings that no
    // key reaches, such as the filter or the length limit.
    std::function<void(TwEditTest&, TwEdit&)> act;
    std::u16string expected;
    int expectedCaret;
    int selectionFirst; // -1: no selection
    // Inclusive, unlike the caret positions SetSelection takes: Shift+End from 1 in "abcd" puts
    // the caret at 4 and selects units 1 to 3.
    int selectionLast;
    // Changes reported by the act: one for each typed character that is accepted, one for a whole
    // paste, none for caret moves or refused input.
    int notifications;
};

class TwEditKeysTest : public TwEditTest {
protected:
    // Plays the rows one after another in the fixture's single window. Failures carry the row's
    // name and do not stop the table, so one run shows every row that broke.
    void Run(const std::vector<EditCase>& cases) {
        for (const EditCase& c : cases) {
            TwEdit& edit = Make(c.text);
            edit.SetCaret(c.caret);
            // Drops whatever the caret move may have left selected, so the selection checked below
            // is the act's own work.
            edit.ClearSelection();
            c.act(*this, edit);
            EXPECT_EQ(Units(edit.GetText()), c.expected) << c.name;
            EXPECT_EQ(edit.GetCaret(), c.expectedCaret) << c.name;
            int first = 0;
            int last = 0;
            // The bounds are compared only when there is a selection; a row with -1 merely checks
            // that there is none.
            const bool selected = edit.GetSelection(first, last);
            EXPECT_EQ(selected, c.selectionFirst >= 0) << c.name;
            if (selected) {
                EXPECT_EQ(first, c.selectionFirst) << c.name;
                EXPECT_EQ(last, c.selectionLast) << c.name;
            }
            // Notifications are posted, not called at once. They have to run while the edit still
            // exists, and taking them resets the counter, so the next row starts from zero.
            EXPECT_EQ(TakeNotifications(), c.notifications) << c.name;
            // Make puts each edit at the origin of the same window, so the old one must go before
            // the next is made.
            delete &edit;
        }
    }
};

TEST_F(TwEditKeysTest, TypingDeletingAndCaretMoves) {
    // Builds an act that presses the keys in order. The list is captured by value because the act
    // runs later, inside Run, when the argument of this call is gone.
    const auto keys = [](std::vector<std::pair<int, std::uint8_t>> presses) {
        return [presses](TwEditTest& test, TwEdit&) {
            for (const auto& [key, modifiers] : presses) {
                // Sends a key down and a key up but no character event, so a letter key pressed
                // here can act as a shortcut yet types nothing.
                test.Key(key, modifiers);
            }
        };
    };
    const auto type = [](std::u16string units) {
        return [units](TwEditTest& test, TwEdit&) { test.Type(units); };
    };
    // A character event as an input method hands it over with the modifiers of its key.
    const auto typeWith = [](char16_t unit, std::uint8_t modifiers) {
        // The fixture's Type sets no modifiers on its events, so this act builds and dispatches
        // the character event itself.
        return [unit, modifiers](TwEditTest& test, TwEdit&) {
            TwSystemEvent event;
            event.type = TwSystemEvent::Character;
            event.character = unit;
            event.modifiers = modifiers;
            test.window->DispatchEvent(event);
        };
    };
    // In "one, two" the second word starts at 5, after the comma and the space. Ctrl+Right from 1
    // therefore goes to 5, Ctrl+Left from 6 also goes to 5, and from 5 it skips both separators
    // back to 0. Ctrl alone stops a character, while Ctrl+Alt lets it through, since AltGr arrives
    // as that combination on Windows. Backspace and Delete report a change even where there is
    // nothing to remove. A pair typed as two events reports once, when its second unit completes
    // it.
    Run({
        {"typing appends at the caret", u"ab", 1, type(u"xy"), u"axyb", 3, -1, -1, 2},
        {"a letter with ctrl is a shortcut's, not typed", u"ab", 2,
         typeWith(u'a', TwSystemEvent::Control), u"ab", 2, -1, -1, 0},
        {"ctrl+alt types the key's character", u"ab", 2,
         typeWith(u'@', TwSystemEvent::Control | TwSystemEvent::Alt), u"ab@", 3, -1, -1, 1},
        {"typing replaces the selection", u"hello", 5,
         [](TwEditTest& test, TwEdit&) {
             // Selects all five units. The x then replaces them in a single change, so the row
             // expects one notification and not one for the removal and another for the insertion.
             test.Key('A', Ctrl);
             test.Type(u"x");
         },
         u"x", 1, -1, -1, 1},
        {"control characters are not typed", u"ab", 2, type(u"\x01\x08"), u"ab", 2, -1, -1, 0},
        {"backspace at 0 still notifies", u"ab", 0, keys({{Vk::Back, 0}}), u"ab", 0, -1, -1, 1},
        {"delete at the end still notifies", u"ab", 2, keys({{Vk::Delete, 0}}), u"ab", 2, -1, -1,
         1},
        {"backspace and delete in the middle", u"abcd", 2, keys({{Vk::Back, 0}, {Vk::Delete, 0}}),
         u"ad", 1, -1, -1, 2},
        {"backspace removes a whole pair", u"a" + Pair + u"b", 3, keys({{Vk::Back, 0}}), u"ab", 1,
         -1, -1, 1},
        {"delete removes a whole pair", u"a" + Pair + u"b", 1, keys({{Vk::Delete, 0}}), u"ab", 1,
         -1, -1, 1},
        {"left and right step over a pair", u"a" + Pair + u"b", 3,
         keys({{Vk::Left, 0}, {Vk::Left, 0}, {Vk::Right, 0}}), u"a" + Pair + u"b", 1, -1, -1, 0},
        {"shift+right selects one character", u"abc", 1, keys({{Vk::Right, Shift}}), u"abc", 2, 1,
         1, 0},
        {"shift+right selects a pair whole", Pair + u"b", 0, keys({{Vk::Right, Shift}}),
         Pair + u"b", 2, 0, 1, 0},
        {"left collapses to the selection's left end", u"abcd", 1,
         keys({{Vk::Right, Shift}, {Vk::Right, Shift}, {Vk::Left, 0}}), u"abcd", 1, -1, -1, 0},
        {"right collapses to the selection's right end", u"abcd", 3,
         keys({{Vk::Left, Shift}, {Vk::Left, Shift}, {Vk::Right, 0}}), u"abcd", 3, -1, -1, 0},
        {"home and end", u"abcd", 2, keys({{Vk::Home, 0}}), u"abcd", 0, -1, -1, 0},
        {"ctrl+right moves to the next word's start", u"one, two", 1, keys({{Vk::Right, Ctrl}}),
         u"one, two", 5, -1, -1, 0},
        {"ctrl+right at the last word goes to the end", u"one two", 5, keys({{Vk::Right, Ctrl}}),
         u"one two", 7, -1, -1, 0},
        {"ctrl+left moves to the word's start", u"one, two", 6, keys({{Vk::Left, Ctrl}}),
         u"one, two", 5, -1, -1, 0},
        {"ctrl+left from a word's start goes to the one before", u"one, two", 5,
         keys({{Vk::Left, Ctrl}}), u"one, two", 0, -1, -1, 0},
        {"ctrl+shift+left selects the word", u"one two", 7, keys({{Vk::Left, Ctrl | Shift}}),
         u"one two", 4, 4, 6, 0},
        {"shift+end selects to the end", u"abcd", 1, keys({{Vk::End, Shift}}), u"abcd", 4, 1, 3, 0},
        {"backspace deletes the selection only", u"abcd", 3,
         keys({{Vk::Left, Shift}, {Vk::Left, Shift}, {Vk::Back, 0}}), u"ad", 1, -1, -1, 1},
        {"a pair typed in two units is one character", u"ab", 1, type({High, Low}),
         u"a" + Pair + u"b", 3, -1, -1, 1},
        {"a lone low surrogate is dropped", u"ab", 1, type({Low}), u"ab", 1, -1, -1, 0},
        {"ctrl+tab inserts a tab", u"", 0, keys({{Vk::Tab, Ctrl}}), u"\t", 1, -1, -1, 1},
        {"up and down are not a single line's", u"ab", 1, keys({{Vk::Up, 0}}), u"ab", 1, -1, -1, 0},
    });
}

// Typing is filtered and limited unit by unit or pair by pair, a paste as a whole, which is why
// the two differ in the notifications they expect.
TEST_F(TwEditKeysTest, FiltersAndLengthLimitsHoldForTypedAndPastedText) {
    // The edits are handed the address of this filter. Run deletes its edits before returning, so
    // the filter outlives them.
    const TwCharFilter::IntegerFilter integers;
    // Sets the limit after the row's text is in place and before the act. The rows start at or
    // below their limit, so setting it cuts nothing by itself.
    const auto limited = [](int limit, std::function<void(TwEditTest&, TwEdit&)> then) {
        return [limit, then](TwEditTest& test, TwEdit& edit) {
            edit.SetMaxLength(limit);
            then(test, edit);
        };
    };
    // Goes through the clipboard and Ctrl+V, the way a user pastes, so the key handling is tested
    // along with the filter and the limit.
    const auto paste = [](std::u16string units) {
        return [units](TwEditTest& test, TwEdit&) {
            test.SetClipboard(units);
            test.Key('V', Ctrl);
        };
    };
    // "1a-2" loses its a without a notification, leaving three. "ab" with a limit of 4 has room
    // for two units, so "cdef" gives "abcd". With a limit of 3 the room is one unit: c fits, and
    // the pair after it is left out whole instead of being halved.
    Run({
        {"integer filter keeps 1-2 of 1a-2", u"", 0,
         [&](TwEditTest& test, TwEdit& edit) {
             edit.SetCharFilter(&integers);
             test.Type(u"1a-2");
         },
         u"1-2", 3, -1, -1, 3},
        {"integer filter pastes 3.5 as 35", u"", 0,
         [&](TwEditTest& test, TwEdit& edit) {
             edit.SetCharFilter(&integers);
             paste(u"3.5")(test, edit);
         },
         u"35", 2, -1, -1, 1},
        {"integer filter refuses a typed tab", u"1", 1,
         [&](TwEditTest& test, TwEdit& edit) {
             // Ctrl+Tab inserts its tab through a key event, not a character event, and has to
             // pass the filter all the same.
             edit.SetCharFilter(&integers);
             test.Key(Vk::Tab, Ctrl);
         },
         u"1", 1, -1, -1, 0},
        {"typing at the maximum length does nothing", u"abc", 3,
         limited(3, [](TwEditTest& test, TwEdit&) { test.Type(u"d"); }), u"abc", 3, -1, -1, 0},
        {"a pair needs room for both units", u"ab", 2,
         limited(3, [](TwEditTest& test, TwEdit&) { test.Type(Pair); }), u"ab", 2, -1, -1, 0},
        {"a paste is cut to the remaining room", u"ab", 2, limited(4, paste(u"cdef")), u"abcd", 4,
         -1, -1, 1},
        {"a cut never splits a pair", u"ab", 2, limited(3, paste(u"c" + Pair)), u"abc", 3, -1, -1,
         1},
        {"a paste into a full edit replaces the selection within the limit", u"abc", 3,
         limited(3,
                 [&](TwEditTest& test, TwEdit& edit) {
                     // Selects the a alone. Replacing it frees one unit of the full three, so only
                     // the x of "xyz" fits and the result is "xbc".
                     edit.SetSelection(0, 1);
                     paste(u"xyz")(test, edit);
                 }),
         u"xbc", 1, -1, -1, 1},
        {"typing into a full edit replaces the selection", u"abc", 3,
         limited(3,
                 [&](TwEditTest& test, TwEdit& edit) {
                     // Selects "bc". The x replaces both units and leaves "ax", which has room for
                     // one more, so the y is accepted too: two changes, two notifications.
                     edit.SetSelection(1, 3);
                     test.Type(u"xy");
                 }),
         u"axy", 3, -1, -1, 2},
        {"single-line paste turns blanks into spaces", u"", 0, paste(u"a\tb\nc"), u"a b c", 5, -1,
         -1, 1},
        {"a paste replaces the selection", u"hello", 5,
         [&](TwEditTest& test, TwEdit& edit) {
             // Selects "ell". The caret ends behind the two pasted units, at 1 + 2 = 3.
             edit.SetSelection(1, 4);
             paste(u"EY")(test, edit);
         },
         u"hEYo", 3, -1, -1, 1},
    });
}

// Read-only blocks what the user does to the text, not selecting or copying it.
TEST_F(TwEditKeysTest, ReadOnlyEditsCopyButNeverChange) {
    Run({
        {"typing, deleting and pasting change nothing", u"abc", 1,
         [](TwEditTest& test, TwEdit& edit) {
             edit.SetReadOnly(true);
             // Gives Ctrl+V something to insert; with an empty clipboard an unchanged text would
             // prove nothing.
             test.SetClipboard(u"zz");
             test.Type(u"x");
             // Key returns what the window's dispatch of the key down returned. Zero means that
             // the edit did not use the key, so refused keys stay available to others.
             EXPECT_EQ(test.Key(Vk::Back), 0);
             EXPECT_EQ(test.Key(Vk::Delete), 0);
             EXPECT_EQ(test.Key('V', Ctrl), 0);
             EXPECT_EQ(test.Key('X', Ctrl), 0);
             EXPECT_EQ(test.Key(Vk::Return), 0);
         },
         u"abc", 1, -1, -1, 0},
        {"ctrl+a and ctrl+c still work", u"abc", 1,
         [](TwEditTest& test, TwEdit& edit) {
             edit.SetReadOnly(true);
             // Selecting all also moves the caret to the end, which is why the row expects 3
             // although the caret began at 1.
             test.Key('A', Ctrl);
             test.Key('C', Ctrl);
             EXPECT_EQ(test.Clipboard(), u"abc");
         },
         u"abc", 3, 0, 2, 0},
    });
}

TEST_F(TwEditTest, ClipboardKeysCopyCutAndPaste) {
    TwEdit& edit = Make(u"hello world");
    edit.SetSelection(0, 5);
    Key('C', Ctrl);
    EXPECT_EQ(Clipboard(), u"hello");
    EXPECT_EQ(Units(edit.GetText()), u"hello world");
    // Copying is not a change, so nothing is reported.
    EXPECT_EQ(TakeNotifications(), 0);

    edit.SetCaret(11);
    // Selects backwards, from 11 down to 5: the bounds may come in either order, and the cut takes
    // the six units " world".
    edit.SetSelection(11, 5);
    Key('X', Ctrl);
    EXPECT_EQ(Clipboard(), u" world");
    EXPECT_EQ(Units(edit.GetText()), u"hello");
    EXPECT_EQ(TakeNotifications(), 1);

    edit.SetCaret(0);
    // Without a selection the paste inserts at the caret instead of replacing something.
    edit.ClearSelection();
    Key('V', Ctrl);
    EXPECT_EQ(Units(edit.GetText()), u" worldhello");
    EXPECT_EQ(edit.GetCaret(), 6);

    // Without the clipboard flag the keys do nothing.
    edit.SetClipboardEnabled(false);
    // With everything selected, a copy that still worked would change the clipboard and a cut
    // would empty the edit, so either would show in the checks below.
    edit.SelectAll();
    Key('C', Ctrl);
    Key('X', Ctrl);
    // Still the text of the earlier cut.
    EXPECT_EQ(Clipboard(), u" world");
    EXPECT_EQ(Units(edit.GetText()), u" worldhello");
}

// Checks which entries are offered, through the list the edit builds and without opening a menu.
TEST_F(TwEditTest, ContextMenuEntriesFollowTheEditsState) {
    struct Case {
        const char* name;
        std::u16string text;
        bool select;
        bool readOnly;
        bool clipboard;
        std::array<bool, 4> enabled; // Copy, Paste, Cut, Clear
    };
    // Copy and Cut need a selection, while Clear only needs some text. Paste is offered even in an
    // empty edit whose clipboard nobody has filled. Read-only leaves Copy alone, and turning the
    // clipboard off greys Copy and Paste.
    const Case cases[] = {
        {"empty", u"", false, false, true, {false, true, false, false}},
        {"text without selection", u"ab", false, false, true, {false, true, false, true}},
        {"selection", u"ab", true, false, true, {true, true, true, true}},
        {"read-only selection", u"ab", true, true, true, {true, false, false, false}},
        {"clipboard off", u"ab", true, false, false, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        TwEdit& edit = Make(c.text);
        if (c.select) {
            edit.SelectAll();
        }
        edit.SetReadOnly(c.readOnly);
        edit.SetClipboardEnabled(c.clipboard);
        const auto entries = edit.GetContextMenuEntries();
        const char* names[] = {"Copy", "Paste", "Cut", "Clear"};
        for (int index = 0; index < 4; ++index) {
            // An entry's value equals its position. Other tests rely on this when they pass
            // TwEdit::CutEntry both as a command and as an item index.
            EXPECT_EQ(entries[index].value, index) << c.name;
            EXPECT_STREQ(entries[index].text, names[index]) << c.name;
            EXPECT_EQ(entries[index].enabled, c.enabled[index]) << c.name << " " << names[index];
        }
        delete &edit;
    }
}

// Calls the command handler directly. The steps build on each other, each starting from the text,
// caret and clipboard the one before left behind.
TEST_F(TwEditTest, ContextMenuCommandsCutClearAndIgnoreNoChoice) {
    TwEdit& edit = Make(u"hello");
    edit.SetSelection(1, 3);
    SetClipboard(u"kept");
    // -1 stands for a menu closed without a choice: the text and the selection stay, as the cut
    // that follows shows.
    edit.OnContextMenuCommand(-1);
    EXPECT_EQ(Units(edit.GetText()), u"hello");
    EXPECT_EQ(TakeNotifications(), 0);

    // Cut puts the removed text on the clipboard, so that it can be pasted back.
    edit.OnContextMenuCommand(TwEdit::CutEntry);
    EXPECT_EQ(Units(edit.GetText()), u"hlo");
    // The cut replaces the "kept" that was put there before.
    EXPECT_EQ(Clipboard(), u"el");
    EXPECT_EQ(TakeNotifications(), 1);

    // The cut left the caret at 1, where the text was removed, so pasting "el" between "h" and
    // "lo" restores "hello".
    edit.OnContextMenuCommand(TwEdit::PasteEntry);
    EXPECT_EQ(Units(edit.GetText()), u"hello");
    EXPECT_EQ(TakeNotifications(), 1);

    // Clear empties the whole text and needs no selection.
    edit.OnContextMenuCommand(TwEdit::ClearEntry);
    EXPECT_TRUE(edit.GetText().IsEmpty());
    EXPECT_EQ(TakeNotifications(), 1);

    // A disabled entry does nothing: a read-only edit is not pasted into.
    edit.SetReadOnly(true);
    // The clipboard still holds "el", so a paste that got through would show in the text.
    edit.OnContextMenuCommand(TwEdit::PasteEntry);
    EXPECT_TRUE(edit.GetText().IsEmpty());
}

// Takes the whole path: the right click opens the menu, keys in the menu make the choice, and the
// choice changes the edit.
TEST_F(TwEditTest, ARightClickOpensTheContextMenuAndItsChoiceApplies) {
    TwEdit& edit = Make(u"hello");
    edit.SetSelection(1, 3);
    // Clicks at x = 5, in character 1 and so inside the selection from 1 to 3. The click must
    // leave that selection alone, or the later cut would not remove "el".
    const auto openMenu = [&]() -> TwMenu& {
        Mouse(TwSystemEvent::RightButtonDown, 5, 5);
        Mouse(TwSystemEvent::RightButtonUp, 5, 5);
        TwMenu* menu = TwGetKeptMenu(edit, TwEditMenuTag);
        EXPECT_NE(menu, nullptr);
        EXPECT_TRUE(menu->GetFlags().IsVisible());
        return *menu;
    };
    // Sends the key straight to the menu instead of through the fixture's window, then runs the
    // pending events, so that whatever the key posted has happened before the next check.
    const auto press = [&](TwMenu& menu, int key) {
        TwSystemEvent event;
        event.type = TwSystemEvent::KeyDown;
        event.key = key;
        menu.DispatchEvent(event);
        windows->ExecutePendingEvents();
    };

    TwMenu& first = openMenu();
    // An assertion and not an expectation, because the lines below dereference items by index.
    ASSERT_EQ(first.GetItemCount(), 4);
    EXPECT_EQ(first.GetItem(TwEdit::CutEntry)->value, TwEdit::CutEntry);
    EXPECT_TRUE(first.GetItem(TwEdit::CopyEntry)->IsEnabled());
    // Besides closing the menu, Escape has to keep the edit's selection, which the cut from the
    // second menu depends on.
    press(first, TwVirtualKey::Escape);
    EXPECT_FALSE(first.GetFlags().IsVisible());
    EXPECT_EQ(Units(edit.GetText()), u"hello") << "Escape changes nothing";
    EXPECT_EQ(TakeNotifications(), 0);

    // Home lands on Copy; Down passes to Paste, then to Cut.
    TwMenu& second = openMenu();
    for (int key :
         {TwVirtualKey::Home, TwVirtualKey::Down, TwVirtualKey::Down, TwVirtualKey::Return}) {
        press(second, key);
    }
    EXPECT_EQ(Units(edit.GetText()), u"hlo");
    EXPECT_EQ(TakeNotifications(), 1);

    // Read-only and without a selection every entry is greyed: Return picks none.
    edit.SetReadOnly(true);
    TwMenu& third = openMenu();
    EXPECT_FALSE(third.GetItem(TwEdit::CopyEntry)->IsEnabled());
    EXPECT_FALSE(third.GetItem(TwEdit::PasteEntry)->IsEnabled());
    EXPECT_FALSE(third.GetItem(TwEdit::ClearEntry)->IsEnabled());
    // Tries the keys that would choose an entry if one were enabled. Neither the text nor the
    // notification count may move.
    press(third, TwVirtualKey::Home);
    press(third, TwVirtualKey::Return);
    EXPECT_EQ(Units(edit.GetText()), u"hlo");
    EXPECT_EQ(TakeNotifications(), 0);
}

// The filter and the limit bind what the user enters. A program may set text that breaks both:
// "abcdef" is neither an integer nor within three units, and is kept without a notification.
TEST_F(TwEditTest, ProgramTextKeepsItsLengthAndCharacters) {
    const TwCharFilter::IntegerFilter integers;
    TwEdit& edit = Make(u"");
    edit.SetCharFilter(&integers);
    edit.SetMaxLength(3);
    edit.SetText(Text(u"abcdef"));
    EXPECT_EQ(Units(edit.GetText()), u"abcdef");
    EXPECT_EQ(TakeNotifications(), 0);
    // A lower maximum cuts the text, never inside a pair.
    edit.SetText(Text(u"a" + Pair + u"b"));
    // The text is the four units a, High, Low, b. Cutting at 2 would leave High without its
    // partner, so the cut moves back to 1 and only the a remains.
    edit.SetMaxLength(2);
    EXPECT_EQ(Units(edit.GetText()), u"a");
}

// The mask is applied to the display text alone; GetText keeps returning what was typed.
TEST_F(TwEditTest, PasswordCharacterHidesTheTextOnlyOnScreen) {
    TwEdit& edit = Make(u"");
    edit.SetPasswordChar(u'*');
    Type(u"abc");
    EXPECT_EQ(Units(edit.GetDisplayText()), u"***");
    EXPECT_EQ(Units(edit.GetText()), u"abc");
    // The password character stays set, but it has no effect while the edit is multi-line.
    edit.SetMultiline(true);
    EXPECT_EQ(Units(edit.GetDisplayText()), u"abc") << "multi-line edits show their text";
}

TEST_F(TwEditTest, EnterIsLeftToTheWindowWithoutAHandler) {
    TwEdit& edit = Make(u"ab");
    // Zero leaves the key unused, so the window can act on Enter itself. Once a handler is
    // attached, the same key returns 1.
    EXPECT_EQ(Key(Vk::Return), 0);
    TwNotifyCounter entered;
    edit.GetEnterEvent().AddHandler(&entered, &TwNotifyCounter::OnNotify);
    EXPECT_EQ(Key(Vk::Return), 1);
    // The enter event is posted, so its handler has not run until the pending events do.
    windows->ExecutePendingEvents();
    EXPECT_EQ(entered.count, 1);
    // Enter adds no line break to a single line, whether or not a handler is attached.
    EXPECT_EQ(Units(edit.GetText()), u"ab");
    // The handler's target is a local of this test, while the edit would live on in the fixture's
    // window, so the edit is deleted first.
    delete &edit;
}

// Characters are 4 pixels wide, so x = 4 * i + 1 lands in character i.
TEST_F(TwEditTest, MousePlacesTheCaretExtendsAndSelectsWords) {
    TwEdit& edit = Make(u"x-ray9 caf\u00e9s");
    // x = 9 is 4 * 2 + 1, so the caret goes before the r, at 2. A click without a drag selects
    // nothing.
    Mouse(Event::LeftButtonDown, 9, 5, Event::LeftButton);
    Mouse(Event::LeftButtonUp, 9, 5);
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_FALSE(edit.HasSelection());
    // Shift keeps the other end at 2 and moves the caret to 4, giving "ra".
    Mouse(Event::LeftButtonDown, 17, 5, Event::LeftButton | Shift);
    EXPECT_EQ(edit.GetCaret(), 4);
    EXPECT_EQ(Units(edit.GetSelectedText()), u"ra");
    // With the button still held, x = 21 is position 5. The selection grows from the same start at
    // 2 to "ray".
    Mouse(Event::MouseMove, 21, 5, Event::LeftButton);
    Mouse(Event::LeftButtonUp, 21, 5);
    EXPECT_EQ(Units(edit.GetSelectedText()), u"ray");

    struct Case {
        int x;
        std::u16string word;
    };
    // "x-ray9 cafés": x, the dash (no word), ray9, and the accented word whole.
    const Case cases[] = {{1, u"x"}, {5, u"x"}, {9, u"ray9"}, {40, u"caf\u00e9s"}};
    for (const Case& c : cases) {
        Mouse(Event::LeftDoubleClick, c.x, 5, Event::LeftButton);
        Mouse(Event::LeftButtonUp, c.x, 5);
        EXPECT_EQ(Units(edit.GetSelectedText()), c.word) << c.x;
    }
}

TEST_F(TwEditTest, CentredTextKeepsTheCaretOnClicks) {
    TwEdit& edit = Make(u"abcd");
    edit.SetCenterText(true);
    edit.SetCaret(1);
    // In a left-aligned edit x = 13 would put the caret at 3. A centred edit leaves it at 1.
    Mouse(Event::LeftButtonDown, 13, 5, Event::LeftButton);
    Mouse(Event::LeftButtonUp, 13, 5);
    EXPECT_EQ(edit.GetCaret(), 1);
}

TEST_F(TwEditTest, CaretBlinksOnlyWhileFocused) {
    TwEdit& edit = Make(u"ab");
    EXPECT_TRUE(edit.IsCaretShown());
    // Each tick switches the caret over, so a single one hides it in a focused edit.
    edit.OnTimer();
    EXPECT_FALSE(edit.IsCaretShown());
    auto* other = new TwControl(window.get(), TwString("Other"));
    other->SetSizeValue({10, 10});
    window->UpdateClipRects();
    other->SetFocus();
    EXPECT_FALSE(edit.IsCaretShown());
    // The window passes characters to the focused control, which is now the other one, so the
    // edit's text must not change.
    Type(u"x");
    EXPECT_EQ(Units(edit.GetText()), u"ab");
}

// Loading an element applies its attributes as a program's settings, not as input: neither the
// limit nor the filter shortens the text.
TEST_F(TwEditTest, XmlAttributesAndStoredText) {
    TwEdit& edit = Make(u"");
    TwXMLItem element(TwString("edit"));
    element.SetAttribute(TwString("readonly"), TwString("1"));
    element.SetAttribute(TwString("maxlength"), TwString("5"));
    element.SetAttribute(TwString("text"), TwString("12345678"));
    // Beyond the text, so the caret is held at its end, 8.
    element.SetAttribute(TwString("cursorpos"), TwString("99"));
    // Only the first character, '#', becomes the password character.
    element.SetAttribute(TwString("showchar"), TwString("#x"));
    element.SetAttribute(TwString("selectionstart"), TwString("1"));
    element.SetAttribute(TwString("filter"), TwString("INT"));
    edit.LoadFromXml(element);
    EXPECT_TRUE(edit.IsReadOnly());
    EXPECT_TRUE(edit.IsWrapLines()) << "absent flags keep their defaults";
    EXPECT_EQ(edit.GetMaxLength(), 5);
    EXPECT_EQ(Units(edit.GetText()), u"12345678") << "a program's text keeps its length";
    EXPECT_EQ(edit.GetCaret(), 8);
    EXPECT_EQ(edit.GetPasswordChar(), u'#');
    EXPECT_EQ(edit.GetSelectionAnchor(), 1);
    EXPECT_EQ(edit.GetCharFilter().Kind(), TwCharFilter::IntegerFilter().Kind());

    TwXMLItem state(TwString("state"));
    EXPECT_TRUE(edit.SaveState(state));
    EXPECT_EQ(state.FindAttribute(TwString("text"))->value, TwString("12345678"));
    // A shorter stored text keeps the caret and the selection inside it.
    state.SetAttribute(TwString("text"), TwString("ab"));
    // The caret stood at 8 and has to come back to 2, the length of the new text. Left as it was,
    // it would point past the end.
    edit.LoadState(state);
    EXPECT_EQ(Units(edit.GetText()), u"ab");
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_LE(edit.GetSelectionEnd(), 2);
    // The only count taken in this test, so it covers both loads: neither reports a change.
    EXPECT_EQ(TakeNotifications(), 0);
}

// A single line scrolls while drawing so that the caret stays in view; points then count from
// the first visible character.
TEST_F(TwEditTest, SingleLineScrollsToTheCaret) {
    // Ten characters need 40 pixels and the edit has 21, enough for five characters and one pixel
    // more. Make leaves the caret at the end.
    TwEdit& edit = Make(u"abcdefghij", {21, LineHeight});
    TwBitmap target;
    target.Create(TwSize{21, LineHeight}, true);
    TwDrawerToTwBitmap drawer(&target);
    // The right and bottom bounds are inclusive, so 0 to 20 covers all 21 columns.
    drawer.SetClipRect({0, 0, 20, LineHeight - 1});
    // The scroll position is worked out here, so it must be drawn before GetScrollX is asked.
    edit.DrawContents(drawer);
    EXPECT_EQ(edit.GetScrollX(), 5) << "the last five characters fill the 20 pixels";
    EXPECT_EQ(edit.PositionAt(1, 5), 5);
    // Points left of the edit count back from the first visible character, 5: -4 to -1 is
    // character 4, and -5 already belongs to character 3.
    EXPECT_EQ(edit.PositionAt(-5, 5), 3);
    Key(TwVirtualKey::Home);
    // Home only moves the caret. The view follows with this second drawing.
    edit.DrawContents(drawer);
    EXPECT_EQ(edit.GetScrollX(), 0);
}

} // namespace
