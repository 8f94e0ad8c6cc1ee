// TwEdit: the changes a user makes to the text: inserting, deleting, the clipboard commands and
// the context menu's entries.
#include "controls/text/edit.h"

#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"

#include "controls/text/text_units.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "windows/window_system.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>

namespace {

// Applies user edits to the text and moves text to and from the system clipboard. Typing and
// pasting follow one order: remove the selection, change the text at the caret, collapse the
// selection there, rebuild the lines, then scroll to the caret, repaint and notify. The context
// menu works from one table of entries, computed when the menu opens and again when a choice
// arrives, and runs the same clipboard operations. An exception from the clipboard goes to the
// edit's error display and leaves the text as it was.
constexpr char16_t Blank = 32;

// Null when there is no windows object; the clipboard operations then return before they change
// any text.
TwWindowSystem* WindowSystem() {
    TwWindows* windows = TwControl::GetWindows();
    return windows != nullptr ? &windows->GetWindowSystem() : nullptr;
}

// The characters of the text the filter accepts, in order; a surrogate pair stays only when
// both its units pass.
TwString KeepAllowed(const TwString& source, const TwCharFilter::Interface& filter) {
    TwString kept;
    for (int index = 0; index < source.GetLength();) {
        const int length = TwTextUnits::CharacterLength(source, index);
        bool allowed = true;
        for (int unit = index; unit < index + length; ++unit) {
            allowed = allowed && filter.IsAllowed(source[unit]);
        }
        if (allowed) {
            kept.Append(TwTextUnits::Slice(source, index, length));
        }
        // Stepping by the whole character keeps the loop off the second unit of a pair, which
        // would otherwise be judged on its own.
        index += length;
    }
    return kept;
}

} // namespace

void TwEdit::InsertChar(char16_t character) {
    TwAssertGuiThread(*this);
    DeleteSelection();
    // The caret is read only after DeleteSelection has moved it to the start of the removed range,
    // so the character takes the selection's place.
    text.InsertChar(caret, character);
    ++caret;
    selectionAnchor = caret;
    RebuildLines();
    EnsureCaretVisible();
    Invalidate();
    PostNotify();
}

// Does nothing without a selection. It neither repaints nor notifies, so a caller has to do both
// once its whole change is complete.
void TwEdit::DeleteSelection() {
    TwAssertGuiThread(*this);
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!GetSelection(first, last)) {
        return;
    }
    // Both ends are inclusive: first 2 and last 4 remove three units, and the caret then goes to
    // 2.
    text.Remove(first, last - first + 1);
    SetCaret(first);
    ClearSelection();
    RebuildLines();
}

// Without an error display set, the message is dropped and the operation just ends.
void TwEdit::ShowError(const TwException& error) {
    if (ErrorDisplay display = GetErrorDisplay()) {
        display(*this, error.GetMessage());
    }
}

void TwEdit::CopySelection() {
    TwAssertGuiThread(*this);
    TwWindowSystem* system = WindowSystem();
    if (system == nullptr || !HasSelection()) {
        return;
    }
    try {
        system->SetClipboardText(GetSelectedText());
    } catch (const TwException& error) {
        ShowError(error);
    }
}

void TwEdit::PasteClipboard() {
    TwAssertGuiThread(*this);
    TwWindowSystem* system = WindowSystem();
    if (system == nullptr) {
        return;
    }
    TwString pasted;
    try {
        // The clipboard is read before the selection is deleted, so a failed read leaves the
        // selected text in place.
        pasted = system->GetClipboardText();
    } catch (const TwException& error) {
        ShowError(error);
        return;
    }
    // Remembered now because DeleteSelection clears the selection, and the empty-paste case below
    // must know whether the text changed.
    const bool hadSelection = HasSelection();
    DeleteSelection();
    if (!IsMultiLine()) {
        TwString spaced;
        for (int index = 0; index < pasted.GetLength(); ++index) {
            // In a single-line edit each unit up to 32, such as a tab or line break, becomes one
            // blank; a carriage return plus line feed gives two. This runs before the filter, so
            // the filter judges the blanks and not the original control characters.
            const char16_t unit = pasted[index] <= Blank ? Blank : pasted[index];
            spaced.AppendChars(&unit, 1);
        }
        pasted = spaced;
    }
    pasted = KeepAllowed(pasted, *charFilter);
    // Computed after the selection is gone, so the units it held count as free. With maxLength 10
    // and 8 units left in the text, room is 2; a text already over the limit gives 0.
    const std::int32_t room = std::max(maxLength - text.GetLength(), 0);
    if (pasted.GetLength() > room) {
        // If the cut would split a surrogate pair, it moves back one unit: with room 2 and a pair
        // at units 1 and 2, only unit 0 is pasted.
        pasted = TwTextUnits::Slice(pasted, 0, TwTextUnits::SnapToBoundary(pasted, room));
    }
    if (pasted.IsEmpty()) {
        // Nothing is inserted, but a deleted selection is still a change that has to be shown and
        // reported.
        if (hadSelection) {
            FinishUserChange();
        }
        return;
    }
    text.Insert(caret, pasted);
    SetCaret(caret + pasted.GetLength());
    selectionAnchor = caret;
    RebuildLines();
    EnsureCaretVisible();
    Invalidate();
    PostNotify();
}

void TwEdit::CutSelection() {
    TwAssertGuiThread(*this);
    if (!HasSelection()) {
        return;
    }
    // With the clipboard disabled, the cut skips the copy and simply deletes the selection.
    if (IsClipboardEnabled()) {
        // The text leaves the edit only once it is on the clipboard.
        TwWindowSystem* system = WindowSystem();
        try {
            if (system == nullptr || !system->SetClipboardText(GetSelectedText())) {
                return;
            }
        } catch (const TwException& error) {
            ShowError(error);
            return;
        }
    }
    DeleteSelection();
    FinishUserChange();
}

// Closes a change that only removed text. The lines are rebuilt before the caret is scrolled into
// view, since its place depends on them.
void TwEdit::FinishUserChange() {
    ClearSelection();
    RebuildLines();
    EnsureCaretVisible();
    Invalidate();
    PostNotify();
}

std::array<TwEdit::MenuEntryState, 4> TwEdit::GetContextMenuEntries() const {
    const bool selection = HasSelection();
    const bool writable = !IsReadOnly();
    const bool clipboard = IsClipboardEnabled();
    return {{
        {CopyEntry, "Copy", TwStdIcon::ClipboardCopy, selection && clipboard},
        {PasteEntry, "Paste", TwStdIcon::ClipboardPaste, writable && clipboard},
        {CutEntry, "Cut", TwStdIcon::Delete, writable && selection},
        {ClearEntry, "Clear", TwStdIcon::Cancel, writable && !text.IsEmpty()},
    }};
}

void TwEdit::ShowContextMenu() {
    const std::array<MenuEntryState, 4> entries = GetContextMenuEntries();
    TwShowKeptMenu(
        *this, TwEditMenuTag,
        [&entries](TwMenu& menu) {
            for (const MenuEntryState& entry : entries) {
                auto* item =
                    new TwMenuItem(TranslateText(TwString(entry.text)), entry.icon, entry.value);
                item->SetFeature(TwMenuItem::Enabled, entry.enabled);
                menu.AddItem(item);
            }
        },
        [this](std::int32_t value) { OnContextMenuCommand(value); });
}

void TwEdit::OnContextMenuCommand(std::int32_t value) {
    // The states are computed afresh, because the operations called below do not test for
    // read-only themselves and rely on the enabled flag.
    const std::array<MenuEntryState, 4> entries = GetContextMenuEntries();
    const auto chosen =
        std::find_if(entries.begin(), entries.end(),
                     [&](const MenuEntryState& entry) { return entry.value == value; });
    // No entry chosen, or one that cannot be chosen now (the state changed while the menu was
    // open): nothing.
    if (chosen == entries.end() || !chosen->enabled) {
        return;
    }
    switch (value) {
    case CopyEntry:
        CopySelection();
        break;
    case PasteEntry:
        PasteClipboard();
        break;
    case CutEntry:
        CutSelection();
        break;
    case ClearEntry:
        SetText(TwString());
        Invalidate();
        PostNotify();
        break;
    default:
        break;
    }
}
