// TwEdit: mouse, keys and typed characters.
#include "controls/text/edit.h"

#include "controls/containers/scroll_bar.h"
#include "controls/text/text_units.h"
#include "foundation/string/diacritic.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"

#include <algorithm>
#include <utility>

namespace {

// Turns mouse, key and character events into caret moves, selections and edits. OnEvent hands
// mouse and key events to handlers whose nonzero result ends the processing; a zero passes the
// event on to TwControl. Keys navigate, delete and run shortcuts, while printable text arrives as
// separate character events; both ways of typing meet in TypeCharacter. After an edit the line
// table must be rebuilt before the caret is scrolled into view, because the scrolling looks the
// caret up in that table.
constexpr char16_t LineFeed = 10;
constexpr char16_t Tab = 9;
constexpr char16_t Blank = 32;

// Compares the key code directly, because Windows gives the keys A to Z and 0 to 9 the codes of
// their ASCII characters, the letters in upper case.
bool IsLetterOrDigitKey(int key) noexcept {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// Accented Latin letters count as their base letter.
bool IsWordCharacter(char16_t unit) noexcept {
    const char16_t base = RemoveDiacritic(unit);
    return (base >= 'a' && base <= 'z') || (base >= 'A' && base <= 'Z') ||
           (base >= '0' && base <= '9');
}

} // namespace

std::int32_t TwEdit::OnEvent(const TwSystemEvent& event) {
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
    case TwSystemEvent::LeftDoubleClick:
    case TwSystemEvent::MouseMove:
    case TwSystemEvent::RightButtonDown:
    case TwSystemEvent::RightButtonUp:
    case TwSystemEvent::Wheel:
        if (const std::int32_t used = OnMouse(event)) {
            return used;
        }
        break;
    case TwSystemEvent::FocusGained:
        caretShown = true;
        Invalidate();
        SetTimer(BlinkIntervalMs);
        break;
    case TwSystemEvent::FocusLost:
        caretShown = false;
        // Half a surrogate pair typed before the focus went away must not join a low surrogate
        // that arrives after it returns.
        pendingHighSurrogate = 0;
        Invalidate();
        KillTimer();
        break;
    case TwSystemEvent::KeyDown:
        if (const std::int32_t used = OnKeyDown(event)) {
            return used;
        }
        break;
    case TwSystemEvent::KeyUp:
        if (const std::int32_t used = OnKeyUp(event)) {
            return used;
        }
        break;
    case TwSystemEvent::Character:
        return OnCharacter(event);
    default:
        break;
    }
    return TwControl::OnEvent(event);
}

std::int32_t TwEdit::OnMouse(const TwSystemEvent& event) {
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        SetCaret(PositionAt(x, y));
        if ((event.modifiers & TwSystemEvent::Shift) != 0) {
            ExtendSelection();
        } else {
            ClearSelection();
        }
        EnsureCaretVisible();
        return 1;
    case TwSystemEvent::LeftDoubleClick:
        SetCaret(PositionAt(x, y));
        SelectWordAt(caret);
        return 1;
    case TwSystemEvent::MouseMove:
        if (!GetFlags().IsLeftDown()) {
            return 0;
        }
        // A drag without a selection starts one at the caret's old place, so the anchor is taken
        // before SetCaret moves it.
        if (selectionEnd == -1) {
            selectionAnchor = caret;
        }
        SetCaret(PositionAt(x, y));
        ExtendSelection();
        EnsureCaretVisible();
        return 1;
    case TwSystemEvent::RightButtonDown:
        return 1;
    case TwSystemEvent::RightButtonUp:
        ShowContextMenu();
        return 1;
    case TwSystemEvent::Wheel:
        return IsMultiLine() ? verticalBar->OnEvent(event) : 0;
    default:
        return 0;
    }
}

void TwEdit::MoveCaret(std::int32_t position, bool shift) {
    // The anchor has to be stored while caret still holds the old position. Shift+Right from caret
    // 4 gives anchor 4 and end 5, which selects the unit at index 4 alone.
    if (shift && selectionEnd == -1) {
        selectionAnchor = caret;
    }
    SetCaret(position);
    if (shift) {
        ExtendSelection();
    } else {
        ClearSelection();
    }
    EnsureCaretVisible();
}

void TwEdit::StepCaret(bool right, bool shift) {
    std::int32_t first = 0;
    std::int32_t last = 0;
    // GetSelection reports inclusive indices, so the right side of the selection is last + 1: with
    // units 2 to 5 selected, Right puts the caret at 6 and Left at 2. The selection collapses
    // without a further step.
    if (!shift && GetSelection(first, last)) {
        SetCaret(right ? last + 1 : first);
        ClearSelection();
        EnsureCaretVisible();
        return;
    }
    MoveCaret(right ? TwTextUnits::NextBoundary(text, caret)
                    : TwTextUnits::PreviousBoundary(text, caret),
              shift);
}

// Skips two runs of characters, ordered so that both directions stop at the start of a word. In
// "ab, cd" Right from 1 passes the b, then the comma and blank, and returns 4; Left from 4 passes
// the blank and comma, then "ab", and returns 0.
std::int32_t TwEdit::WordBoundary(bool right) const noexcept {
    std::int32_t position = caret;
    const std::int32_t length = text.GetLength();
    if (right) {
        while (position < length && IsWordCharacter(text[position])) {
            ++position;
        }
        while (position < length && !IsWordCharacter(text[position])) {
            ++position;
        }
        return position;
    }
    while (position > 0 && !IsWordCharacter(text[position - 1])) {
        --position;
    }
    while (position > 0 && IsWordCharacter(text[position - 1])) {
        --position;
    }
    return position;
}

void TwEdit::MoveByLines(std::int32_t delta, bool shift) {
    const std::int32_t line = GetCaretLine();
    if (line < 0) {
        return;
    }
    const std::int32_t target =
        std::clamp(line + delta, 0, static_cast<std::int32_t>(lines.size()) - 1);
    if (target == line) {
        return;
    }
    TwFont* font = GetDrawFont();
    const Line& from = lines[static_cast<std::size_t>(line)];
    const Line& to = lines[static_cast<std::size_t>(target)];
    // The pixel offset is measured anew from the caret on each call; no column is remembered
    // between moves. On a target line shorter than the offset the caret lands at the line's end.
    const std::int32_t x = MeasureUnits(font, text, from.start, caret - from.start);
    MoveCaret(to.start + FitChars(font, text, to.start, to.length, x), shift);
}

// Grows from the position to both sides, so a position just behind a word still selects it: in "ab
// cd" both 1 and 2 give 0 to 2. With no word character on either side the selection is dropped.
void TwEdit::SelectWordAt(std::int32_t position) {
    std::int32_t from = position;
    std::int32_t to = position;
    while (from > 0 && IsWordCharacter(text[from - 1])) {
        --from;
    }
    while (to < text.GetLength() && IsWordCharacter(text[to])) {
        ++to;
    }
    if (from == to) {
        ClearSelection();
        return;
    }
    SetCaret(to);
    SetSelection(from, to);
}

void TwEdit::TypeCharacter(char16_t unit) {
    if (IsReadOnly()) {
        return;
    }
    if (TwTextUnits::IsHighSurrogate(unit)) {
        pendingHighSurrogate = unit;
        return;
    }
    // The stored half is taken and cleared whatever follows, so a high surrogate counts only when
    // the low one comes next; another unit discards it.
    const char16_t high = std::exchange(pendingHighSurrogate, char16_t{0});
    TwString typed;
    if (TwTextUnits::IsLowSurrogate(unit)) {
        // A low surrogate without its high one is no character and is dropped.
        if (high == 0) {
            return;
        }
        typed.AppendChars(&high, 1);
    } else if (unit < Blank && unit != Tab && unit != LineFeed) {
        return;
    }
    typed.AppendChars(&unit, 1);
    // The typed character replaces the selection, so the selected units count as room.
    std::int32_t first = 0;
    std::int32_t last = 0;
    const std::int32_t selected = GetSelection(first, last) ? last - first + 1 : 0;
    // With limit 10, length 10 and 3 units selected the room is 10 - 7 = 3. A text set by the
    // program may exceed the limit; the room is then negative and typing is refused until enough
    // is selected or removed.
    if (typed.GetLength() > maxLength - (text.GetLength() - selected)) {
        return;
    }
    for (int index = 0; index < typed.GetLength(); ++index) {
        // The filter sees single units, so both halves of a pair must pass; a refusal leaves text
        // and selection untouched.
        if (!charFilter->IsAllowed(typed[index])) {
            return;
        }
    }
    if (typed.GetLength() == 1) {
        InsertChar(unit);
        return;
    }
    // InsertChar takes one unit, so a pair is inserted here in one step and never stands half in
    // the text. DeleteSelection comes first because it moves the caret to where the pair goes.
    DeleteSelection();
    text.Insert(caret, typed);
    caret += typed.GetLength();
    selectionAnchor = caret;
    RebuildLines();
    EnsureCaretVisible();
    Invalidate();
    PostNotify();
}

void TwEdit::RemoveCharacter(bool forward) {
    if (HasSelection()) {
        DeleteSelection();
    } else if (forward) {
        text.Remove(caret, TwTextUnits::CharacterLength(text, caret));
    } else if (caret > 0) {
        const std::int32_t previous = TwTextUnits::PreviousBoundary(text, caret);
        text.Remove(previous, caret - previous);
        SetCaret(previous);
    }
    ClearSelection();
    RebuildLines();
    EnsureCaretVisible();
    Invalidate();
    PostNotify();
}

std::int32_t TwEdit::OnKeyDown(const TwSystemEvent& event) {
    const bool shift = (event.modifiers & TwSystemEvent::Shift) != 0;
    const bool control = (event.modifiers & TwSystemEvent::Control) != 0;
    const bool readOnly = IsReadOnly();
    // The value -1 stands for a single-line edit and for an empty line table; Home and End then
    // use the whole text instead of the display line.
    const std::int32_t line = IsMultiLine() ? GetCaretLine() : -1;
    switch (event.key) {
    case TwVirtualKey::Back:
    case TwVirtualKey::Delete:
        if (readOnly) {
            return 0;
        }
        RemoveCharacter(event.key == TwVirtualKey::Delete);
        return 1;
    case TwVirtualKey::Tab:
        if (readOnly || !control) {
            return 0;
        }
        TypeCharacter(Tab);
        return 1;
    case TwVirtualKey::Return:
        if (readOnly) {
            return 0;
        }
        if (IsMultiLine()) {
            TypeCharacter(LineFeed);
            return 1;
        }
        {
            TwOnNotifyParams params;
            params.sender = this;
            return enterEvent.Post(GetWindows(), params) ? 1 : 0;
        }
    case TwVirtualKey::Space:
        return readOnly ? 0 : 1;
    case TwVirtualKey::Home:
        MoveCaret(line >= 0 ? lines[static_cast<std::size_t>(line)].start : 0, shift);
        return 1;
    case TwVirtualKey::End: {
        const std::int32_t end = line >= 0 ? lines[static_cast<std::size_t>(line)].start +
                                                 lines[static_cast<std::size_t>(line)].length
                                           : text.GetLength();
        MoveCaret(end, shift);
        return 1;
    }
    case TwVirtualKey::Left:
    case TwVirtualKey::Right:
        if (control) {
            MoveCaret(WordBoundary(event.key == TwVirtualKey::Right), shift);
        } else {
            StepCaret(event.key == TwVirtualKey::Right, shift);
        }
        return 1;
    case TwVirtualKey::Up:
    case TwVirtualKey::Down:
    case TwVirtualKey::PageUp:
    case TwVirtualKey::PageDown: {
        if (!IsMultiLine()) {
            return 0;
        }
        const bool page = event.key == TwVirtualKey::PageUp || event.key == TwVirtualKey::PageDown;
        const bool up = event.key == TwVirtualKey::Up || event.key == TwVirtualKey::PageUp;
        const std::int32_t distance = page ? std::max(visibleLineCount, 1) : 1;
        MoveByLines(up ? -distance : distance, shift);
        return 1;
    }
    default:
        break;
    }
    // Select all and copy work in a read-only edit too, whereas cut and paste are refused. With
    // the clipboard disabled, copy, and in a writable edit cut and paste, are still claimed but do
    // nothing.
    if (control) {
        switch (event.key) {
        case 'A':
            SelectAll();
            return 1;
        case 'C':
            if (IsClipboardEnabled()) {
                CopySelection();
            }
            return 1;
        case 'X':
        case 'V':
            if (readOnly) {
                return 0;
            }
            if (IsClipboardEnabled()) {
                if (event.key == 'X') {
                    CutSelection();
                } else {
                    PasteClipboard();
                }
            }
            return 1;
        default:
            break;
        }
    }
    // Letters and digits are claimed here, as Space is above, although their text comes only with
    // the Character event; a read-only edit leaves them to TwControl.
    return !readOnly && IsLetterOrDigitKey(event.key) ? 1 : 0;
}

std::int32_t TwEdit::OnKeyUp(const TwSystemEvent& event) {
    if (IsReadOnly()) {
        return 0;
    }
    const bool control = (event.modifiers & TwSystemEvent::Control) != 0;
    switch (event.key) {
    case TwVirtualKey::Back:
    case TwVirtualKey::Space:
    case TwVirtualKey::Home:
    case TwVirtualKey::End:
    case TwVirtualKey::Left:
    case TwVirtualKey::Right:
    case TwVirtualKey::Delete:
        return 1;
    case TwVirtualKey::Return:
        return IsMultiLine() || enterEvent.GetHandlerCount() > 0 ? 1 : 0;
    case TwVirtualKey::Up:
    case TwVirtualKey::Down:
        return IsMultiLine() ? 1 : 0;
    default:
        break;
    }
    if (control && (event.key == 'A' || event.key == 'C' || event.key == 'V' || event.key == 'X')) {
        return 1;
    }
    return IsLetterOrDigitKey(event.key) ? 1 : 0;
}

std::int32_t TwEdit::OnCharacter(const TwSystemEvent& event) {
    // With Control held (and not Alt, which with Control selects a key's third character on
    // some keyboards) the key was a shortcut: an input method may still hand over its letter.
    constexpr std::uint8_t ControlAlt = TwSystemEvent::Control | TwSystemEvent::Alt;
    if ((event.modifiers & ControlAlt) == TwSystemEvent::Control) {
        return 1;
    }
    // Control characters stop here because Backspace, Tab and Enter are handled in OnKeyDown.
    if (event.character >= Blank) {
        TypeCharacter(event.character);
    }
    return 1;
}
