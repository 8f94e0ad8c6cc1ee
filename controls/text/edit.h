// TwEdit and TwMultiLineEdit: the text-entry controls, a single line or a wrapped, scrolled
// multi-line text, with caret, selection, character filter, length limit and clipboard.
#pragma once

#include "controls/core/control.h"
#include "foundation/text/char_filter.h"

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

class TwException;
class TwFont;
class TwScrollBar;

// Positions are UTF-16 unit indices 0 .. length; a surrogate pair counts as one character: the
// caret, the selection ends and every cut stay on character boundaries. The selection covers
// min(anchor, end) .. max(anchor, end) - 1; an end of -1 means none. User changes (typing,
// deleting, pasting, cutting, clearing) post the notify event; programmatic ones (SetText,
// SetCaret, SetSelection) do not.
//
// The character filter and the maximum length hold for everything the user brings in: typed
// characters (Tab and Enter included), pasted text and text from the context menu. A text set by
// the program (SetText, the stored state, XML) is kept as it is, even when longer or holding
// characters the filter would refuse.
//
// GUI thread (the window tree is entered on its GUI thread only and takes no lock).
class TwEdit : public TwControl {
public:
    // One display line of a multi-line edit: the units start .. start + length - 1 (a break
    // character at its end is not part of it).
    struct Line {
        std::int32_t start = 0;
        std::int32_t length = 0;
        friend bool operator==(const Line&, const Line&) = default;
    };

    // Values of the context menu's entries, in their order in the menu.
    enum MenuEntry : std::int32_t { CopyEntry = 0, PasteEntry = 1, CutEntry = 2, ClearEntry = 3 };
    // One entry of the context menu: its value, its (untranslated) text, its icon and whether it
    // can be chosen now.
    struct MenuEntryState {
        std::int32_t value = 0;
        const char* text = "";
        std::int32_t icon = 0;
        bool enabled = false;
    };

    // Bits of classFlags (TwControl reads ItemsCheckableFlag and DefaultControlFlag).
    static constexpr std::uint8_t WrapLinesFlag = 0x01;
    static constexpr std::uint8_t ReadOnlyFlag = 0x04;
    static constexpr std::uint8_t MultiLineFlag = 0x10;
    static constexpr std::uint8_t CenterTextFlag = 0x20;
    static constexpr std::uint8_t ClipboardFlag = 0x40;

    static constexpr std::int32_t NoLengthLimit = INT_MAX;
    // Half period of the caret's blinking while the edit has the focus.
    static constexpr std::int32_t BlinkIntervalMs = 200;

    // Shows the message of a clipboard failure to the user with the edit as owner. The dialogs'
    // library, which lies above the controls, installs it; without one the failure leaves the
    // edit unchanged and shows nothing. Returns the display installed before.
    using ErrorDisplay = void (*)(TwControl& owner, const TwString& message);
    static ErrorDisplay SetErrorDisplay(ErrorDisplay display) noexcept;
    static ErrorDisplay GetErrorDisplay() noexcept;

    // Type edit, hover highlight, layout ratio y 0, the style's default edit size, minimal size
    // 0 x 0, and the two hidden scroll bars "VScrollBar" (right edge) and "HScrollBar" (bottom).
    TwEdit(TwControl* parent, const TwString& name, const TwString& text = TwString());
    ~TwEdit() override;

    // After the control attributes: "wraplines", "readonly", "multiline", "centertext",
    // "maxlength", "text", "cursorpos", "showchar", "selectionstart", "selectionend", "filter"
    // ("int", "float", anything else every character).
    void LoadFromXml(TwXMLItem& element) override;
    // The control's help, then the edit's usage lines.
    void WriteHelpInfo(TwXMLItem& element) override;
    bool HasBuiltInHelp() override;
    // Height: the font's line height; the width is left as it is.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // Both directions when multi-line, else horizontal.
    std::uint8_t GetStretchFlags() override;
    // The control behaviour, then RebuildLines.
    void UpdateClipRect() override;
    void DrawContents(TwDrawer& drawer) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    // Always the text cursor.
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // A tick of the caret's blinking.
    void OnTimer() override;
    // The control state, then "text".
    bool SaveState(TwXMLItem& element) override;
    // The control state, then "text" (default the current text) without notification, caret and
    // selection kept inside the new text; then the closed callback.
    void LoadState(TwXMLItem& element) override;
    // The rectangle the text uses inside the client rectangle (which the visible scroll bars
    // have already left): the client rectangle itself here.
    virtual TwRect GetTextRect(const TwRect& clientRect);

    // ---- text, caret, selection ----

    const TwString& GetText() const noexcept { return text; }
    // The text, or with a password character on a single-line edit a text of the same length
    // made of that character only (so positions in both agree).
    TwString GetDisplayText() const;
    // Replaces a different text: caret clamped, selection cleared, lines rebuilt, repainted.
    // No notification; neither filter nor length limit is applied.
    void SetText(const TwString& newText);
    std::int32_t GetCaret() const noexcept { return caret; }
    // Clamped to 0 .. length (and onto a character boundary); repaints when it moved.
    void SetCaret(std::int32_t position);
    std::int32_t GetSelectionAnchor() const noexcept { return selectionAnchor; }
    std::int32_t GetSelectionEnd() const noexcept { return selectionEnd; }
    // Stores both ends (an end of -1: no selection); repaints when either changed. GetSelection
    // limits them to the text.
    void SetSelection(std::int32_t anchor, std::int32_t end);
    // End -1, anchor = caret; repaints when there was a selection.
    void ClearSelection();
    // End = caret; repaints when it changed.
    void ExtendSelection();
    // Anchor 0, caret and end at the length.
    void SelectAll();
    // A selection of at least one character exists.
    bool HasSelection() const noexcept;
    // The first and the last selected index (inclusive), each limited to length - 1; false and
    // both -1 without a selection.
    bool GetSelection(std::int32_t& first, std::int32_t& last) const noexcept;
    TwString GetSelectedText() const;

    // ---- limits, filter, look ----

    std::int32_t GetMaxLength() const noexcept { return maxLength; }
    // A longer text is cut to its first n units (never inside a pair); negative n counts as 0.
    void SetMaxLength(std::int32_t n);
    // Null selects the every-character filter. The filter is borrowed: it must outlive the edit.
    void SetCharFilter(const TwCharFilter::Interface* filter);
    const TwCharFilter::Interface& GetCharFilter() const noexcept { return *charFilter; }
    // 0: none; otherwise a single-line edit shows this character for every character.
    void SetPasswordChar(char16_t character);
    char16_t GetPasswordChar() const noexcept { return passwordChar; }
    // Drawn while the text is empty and the edit has no focus.
    void SetHintText(const TwString& hint);
    const TwString& GetHintText() const noexcept { return hintText; }

    bool IsWrapLines() const noexcept { return (GetClassFlags() & WrapLinesFlag) != 0; }
    bool IsReadOnly() const noexcept { return (GetClassFlags() & ReadOnlyFlag) != 0; }
    bool IsMultiLine() const noexcept { return (GetClassFlags() & MultiLineFlag) != 0; }
    bool IsCenterText() const noexcept { return (GetClassFlags() & CenterTextFlag) != 0; }
    bool IsClipboardEnabled() const noexcept { return (GetClassFlags() & ClipboardFlag) != 0; }
    // A change of wrapping or multi-line re-wraps and repaints in a realized window; multi-line
    // always updates the scroll bars.
    void SetWrapLines(bool on);
    void SetMultiline(bool on);
    void SetReadOnly(bool on);
    void SetCenterText(bool on);
    void SetClipboardEnabled(bool on);

    // ---- editing (the user's changes) ----

    // Replaces the selection by the unit at the caret and notifies. Checks nothing: the callers
    // decide which characters reach it.
    void InsertChar(char16_t character);
    // Removes the selected characters (nothing without a selection); the caret goes to their
    // start. No notification.
    void DeleteSelection();
    // Puts the selected characters on the clipboard; nothing without a selection.
    void CopySelection();
    // Replaces the selection by the clipboard's text: in a single-line edit every character up
    // to U+0020 becomes a space, characters the filter refuses are dropped, and the rest is cut
    // to the room the maximum length leaves. Notifies when the text changed.
    void PasteClipboard();
    // CopySelection, then the selection is removed and the change notified.
    void CutSelection();
    // The four entries of the context menu with their state now.
    std::array<MenuEntryState, 4> GetContextMenuEntries() const;
    // What choosing an entry does: Copy, Paste, Cut (copies, removes, notifies) and Clear
    // (empties the text, notifies); any other value (no entry chosen) nothing.
    void OnContextMenuCommand(std::int32_t value);
    // Pops up the context menu of the four entries at the mouse cursor (disabled ones greyed);
    // its choice goes to OnContextMenuCommand. The right-button release opens it.
    void ShowContextMenu();

    // ---- lines and scrolling ----

    // Multi-line: rebuilds the line table for the text rectangle's width (none wider than it
    // when wrapping; a text rectangle narrower than one pixel leaves the table empty and the
    // bars untouched). Then UpdateScrollBars.
    void RebuildLines();
    void UpdateScrollBars();
    // The horizontal offset: multi-line in pixels, single-line the first visible character.
    std::int32_t GetScrollX() const noexcept { return scrollX; }
    // Below 0 becomes 0; a change updates the scroll bars. No repaint.
    void SetScrollX(std::int32_t x);
    // Multi-line: scrolls so that the caret's line (and without wrapping its x) is visible.
    void EnsureCaretVisible();
    // The first line whose start <= caret <= start + length (the last line when none); -1
    // without lines.
    std::int32_t GetCaretLine() const noexcept;
    const std::vector<Line>& GetLines() const noexcept { return lines; }
    std::int32_t GetFirstVisibleLine() const noexcept { return firstVisibleLine; }
    std::int32_t GetVisibleLineCount() const noexcept { return visibleLineCount; }
    std::int32_t GetWidestLineWidth() const noexcept { return widestLine; }
    // The character index under a point in control coordinates (with centred text the caret).
    std::int32_t PositionAt(std::int32_t x, std::int32_t y);
    // The style's font for the edit's font and draw state; null without one (every width 0).
    TwFont* GetDrawFont();

    TwScrollBar* GetVerticalScrollBar() const noexcept { return verticalBar; }
    TwScrollBar* GetHorizontalScrollBar() const noexcept { return horizontalBar; }
    // Posted by Enter in a single-line edit; without a handler Enter is left to the window.
    TwOnNotify& GetEnterEvent() noexcept { return enterEvent; }
    bool IsCaretShown() const noexcept { return caretShown; }

    // Notify handler of both scroll bars.
    void OnScrollBar(const TwOnNotifyParams& params);

private:
    void SetFlag(std::uint8_t flag, bool on) noexcept;
    std::int32_t OnKeyDown(const TwSystemEvent& event);
    std::int32_t OnKeyUp(const TwSystemEvent& event);
    std::int32_t OnCharacter(const TwSystemEvent& event);
    std::int32_t OnMouse(const TwSystemEvent& event);
    // Sets the caret, extends (shift) or clears the selection, scrolls to it.
    void MoveCaret(std::int32_t position, bool shift);
    // Left or Right: collapses a selection to its end on that side without shift.
    void StepCaret(bool right, bool shift);
    // Ctrl+Right: the start of the next word; Ctrl+Left: the start of the word before the caret
    // (word characters as for a double click).
    std::int32_t WordBoundary(bool right) const noexcept;
    // Up, Down, Page Up, Page Down: the line that many lines away at the caret's pixel x.
    void MoveByLines(std::int32_t delta, bool shift);
    // A character the user typed (Tab and Enter included), when the edit may take it: not
    // read-only, room left, accepted by the filter. A high surrogate waits for its partner.
    void TypeCharacter(char16_t unit);
    // Backspace (before false) or Delete: the selection or the character beside the caret.
    void RemoveCharacter(bool forward);
    void SelectWordAt(std::int32_t position);
    void FinishUserChange();
    void ShowError(const TwException& error);

    // Text fitting with the draw font: characters below U+0020 other than tab take no width.
    std::int32_t CharacterWidth(TwFont* font, const TwString& source, std::int32_t index);
    std::int32_t MeasureUnits(TwFont* font, const TwString& source, std::int32_t start,
                              std::int32_t count);
    // The number of leading units of start .. start + count - 1 whose widths fit into width
    // (whole characters only); stops at a line feed.
    std::int32_t FitChars(TwFont* font, const TwString& source, std::int32_t start,
                          std::int32_t count, std::int32_t width);
    // The length of the first wrapped line of the text from start (its break character or line
    // feed included), at least one character.
    std::int32_t FitWordWrap(TwFont* font, std::int32_t start, std::int32_t width);
    std::int32_t LineHeight(TwFont* font) const noexcept;
    // Single-line: moves the first visible character so that the caret is visible.
    void CorrectSingleLineScroll(TwFont* font, std::int32_t textWidth);
    void DrawLine(TwDrawer& drawer, TwFont* font, const TwString& shown, std::int32_t start,
                  std::int32_t count, const TwRect& area, std::int32_t flags, TwColor colour,
                  bool caretInLine);

    TwString text;
    std::int32_t caret = 0;
    std::int32_t selectionAnchor = 0;
    std::int32_t selectionEnd = -1;
    std::int32_t maxLength = NoLengthLimit;
    const TwCharFilter::Interface* charFilter;
    char16_t passwordChar = 0;
    // A typed high surrogate waiting for the low one that completes the character.
    char16_t pendingHighSurrogate = 0;
    TwString hintText;
    std::int32_t scrollX = 0;
    std::int32_t firstVisibleLine = 0;
    std::int32_t visibleLineCount = 1;
    std::int32_t widestLine = 0;
    std::vector<Line> lines;
    bool caretShown = false;
    TwScrollBar* verticalBar = nullptr;   // a child
    TwScrollBar* horizontalBar = nullptr; // a child
    TwOnNotify enterEvent;
};

// A TwEdit that starts multi-line: wrapped lines with scroll bars.
class TwMultiLineEdit : public TwEdit {
public:
    TwMultiLineEdit(TwControl* parent, const TwString& name, const TwString& text = TwString());
};
