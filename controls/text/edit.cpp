// TwEdit: construction, the text, caret and selection state, flags, XML, stored state and
// drawing.
#include "controls/text/edit.h"

#include "controls/basic/builtin_help.h"

#include "controls/containers/scroll_bar.h"
#include "controls/core/layout.h"
#include "controls/text/text_units.h"
#include "foundation/string/conversion.h"
#include "windows/drawer.h"
#include "windows/font.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <atomic>

namespace {

// One value shared by all edits in the process, null until something is installed. It is atomic so
// that it can be exchanged and read from different threads without a lock.
std::atomic<TwEdit::ErrorDisplay> installedErrorDisplay{nullptr};

const TwCharFilter::Interface& EveryCharacter() {
    // Created once on the first call and kept until the program ends, so an edit can hold the
    // address for its whole life. The fixed address also lets SetCharFilter compare filters by
    // pointer.
    static const TwCharFilter::AllFilter filter;
    return filter;
}
const TwCharFilter::Interface& IntegerCharacters() {
    static const TwCharFilter::IntegerFilter filter;
    return filter;
}
const TwCharFilter::Interface& FloatCharacters() {
    static const TwCharFilter::FloatFilter filter;
    return filter;
}

// Text layout flags of the aligned text output: one line (16), vertically centred (8),
// horizontally centred (1).
constexpr std::int32_t OneLineTop = 16;
// 24 is 16 + 8, one line plus vertical centring. DrawLine compares against both bits, since
// OneLineTop shares the 16.
constexpr std::int32_t OneLineCentred = 24;
constexpr std::int32_t CentreHorizontally = 1;

// Keeps one scroll bar at the right (vertical) or bottom (horizontal) edge of the edit, as thick
// as the bar's own size, while the bar is visible; the rest of the area is left to the text.
class EdgeBarLayout final : public TwLayout {
public:
    EdgeBarLayout(TwControl* owner, TwControl* bar, bool vertical)
        : TwLayout(owner), vertical(vertical) {
        AddControl(bar);
    }

    TwRect Arrange(TwControl&, const TwRect& area) override {
        TwRect rest = area;
        for (TwControl* bar : controls) {
            // A hidden bar takes no space, so the whole area goes back to the text.
            if (!bar->GetFlags().IsVisible()) {
                continue;
            }
            TwRect strip = rest;
            if (vertical) {
                // Edges are inclusive, hence the + 1: with a right edge of 199 and a bar 16 wide,
                // the strip is 184 to 199 and the text ends at 183. In an area narrower than the
                // bar the strip starts at the left edge and leaves no width for the text.
                strip.left = std::max(rest.left, rest.right - bar->GetSizeValue().x + 1);
                rest.right = strip.left - 1;
            } else {
                strip.top = std::max(rest.top, rest.bottom - bar->GetSizeValue().y + 1);
                rest.bottom = strip.top - 1;
            }
            bar->SetLayoutRect(strip);
        }
        return rest;
    }

private:
    bool vertical;
};

// Limits the drawer's clip rectangle to the text rectangle while the text is drawn.
class TextClip {
public:
    // Saves the old rectangle before narrowing it to the overlap of both, so text is never drawn
    // outside a clip that was already set. The drawer must outlive this object.
    TextClip(TwDrawer& drawer, const TwRect& limit) : drawer(drawer) {
        drawer.GetClipRect(saved);
        drawer.SetClipRect({std::max(saved.left, limit.left), std::max(saved.top, limit.top),
                            std::min(saved.right, limit.right),
                            std::min(saved.bottom, limit.bottom)});
    }
    // Restoring in the destructor covers the early returns of DrawContents as well.
    ~TextClip() { drawer.SetClipRect(saved); }
    // A copy would restore the rectangle a second time, possibly after other code has changed it.
    TextClip(const TextClip&) = delete;
    TextClip& operator=(const TextClip&) = delete;

private:
    TwDrawer& drawer;
    TwRect saved;
};

// Narrows to 32 bits without a range check. The users of the result cope with odd values:
// SetMaxLength and SetCaret clamp at once, and GetSelection clamps when it reads.
std::int32_t ReadInteger(const TwString& value) {
    return static_cast<std::int32_t>(ParseInteger(value, 10));
}

} // namespace

void TwEdit::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    WriteEditHelp(element);
}

bool TwEdit::HasBuiltInHelp() {
    return true;
}

// Returns the display installed before, so that a caller can put it back. The release here pairs
// with the acquire in GetErrorDisplay, which makes data prepared before the exchange visible to
// the reading thread.
TwEdit::ErrorDisplay TwEdit::SetErrorDisplay(ErrorDisplay display) noexcept {
    return installedErrorDisplay.exchange(display, std::memory_order_acq_rel);
}

TwEdit::ErrorDisplay TwEdit::GetErrorDisplay() noexcept {
    return installedErrorDisplay.load(std::memory_order_acquire);
}

// The filter starts at the one that accepts everything, and SetCharFilter replaces null by the
// same one, so charFilter is never null.
TwEdit::TwEdit(TwControl* parent, const TwString& name, const TwString& initialText)
    : TwControl(parent, name), text(initialText), charFilter(&EveryCharacter()) {
    SetClassFlags(GetClassFlags() | WrapLinesFlag | ClipboardFlag);
    SetControlTypeValue(TwControlType::Edit);
    GetFlags().SetHighlightOnHover(true);
    SetLayoutRatio({GetLayoutRatio().x, 0});
    SetDefaultSize();
    SetMinimalSize({0, 0});
    verticalBar = new TwScrollBar(this, TwString("VScrollBar"), TwScrollBar::Vertical);
    horizontalBar = new TwScrollBar(this, TwString("HScrollBar"), TwScrollBar::Horizontal);
    // Both bars start hidden, so EdgeBarLayout gives them no room, and both report to the same
    // handler, which reads the two positions together.
    for (TwScrollBar* bar : {verticalBar, horizontalBar}) {
        bar->GetFlags().SetVisible(false);
        bar->GetNotifyEvent().AddHandler(this, &TwEdit::OnScrollBar);
    }
    new EdgeBarLayout(this, verticalBar, true);
    new EdgeBarLayout(this, horizontalBar, false);
}

TwEdit::~TwEdit() = default;

TwMultiLineEdit::TwMultiLineEdit(TwControl* parent, const TwString& name,
                                 const TwString& initialText)
    : TwEdit(parent, name, initialText) {
    // Possible here because the base constructor has finished: SetMultiline ends in
    // UpdateScrollBars, and the bars exist by then.
    SetMultiline(true);
}

// Changes the bit only. Rebuilding the lines or repainting is left to the setters, since not every
// flag affects the picture.
void TwEdit::SetFlag(std::uint8_t flag, bool on) noexcept {
    SetClassFlags(on ? GetClassFlags() | flag : GetClassFlags() & ~flag);
}

// ---- text, caret, selection ----

TwString TwEdit::GetDisplayText() const {
    if (passwordChar == 0 || IsMultiLine()) {
        return text;
    }
    TwString shown;
    shown.AppendRepeated(passwordChar, text.GetLength());
    return shown;
}

void TwEdit::SetText(const TwString& newText) {
    TwAssertGuiThread(*this);
    if (newText == text) {
        return;
    }
    text = newText;
    // A first half of a character still waiting for its second half belongs to the old input and
    // must not join the new text.
    pendingHighSurrogate = 0;
    // Passing the current caret clamps it to the new text: 10 becomes 4 when the text has 4 units.
    // This must precede ClearSelection, which copies the caret into the anchor.
    SetCaret(caret);
    RebuildLines();
    ClearSelection();
    Invalidate();
}

// Accepts any number: the position is clamped to the text and then moved off the middle of a
// surrogate pair. The selection is not touched; callers use ClearSelection or ExtendSelection
// afterwards.
void TwEdit::SetCaret(std::int32_t position) {
    const std::int32_t clamped =
        TwTextUnits::SnapToBoundary(text, std::clamp(position, 0, text.GetLength()));
    if (clamped != caret) {
        caret = clamped;
        Invalidate();
    }
}

// Stores both ends as given, in either order and unchecked, because GetSelection sorts and clamps
// them on each read. An end of -1 means that there is no selection.
void TwEdit::SetSelection(std::int32_t anchor, std::int32_t end) {
    if (anchor != selectionAnchor || end != selectionEnd) {
        selectionAnchor = anchor;
        selectionEnd = end;
        Invalidate();
    }
}

void TwEdit::ClearSelection() {
    const bool had = selectionEnd != -1;
    selectionEnd = -1;
    // The anchor moves to the caret so that a later ExtendSelection selects from here.
    selectionAnchor = caret;
    if (had) {
        Invalidate();
    }
}

// Call it after moving the caret; the anchor stays where it was. With the anchor at 3 and the
// caret moved to 7, GetSelection reports units 3 to 6.
void TwEdit::ExtendSelection() {
    if (selectionEnd != caret) {
        selectionEnd = caret;
        Invalidate();
    }
}

// Leaves the caret at the end of the text. For an empty text the stored end is 0, yet GetSelection
// still reports nothing selected.
void TwEdit::SelectAll() {
    SetCaret(text.GetLength());
    SetSelection(0, text.GetLength());
    Invalidate();
}

bool TwEdit::HasSelection() const noexcept {
    std::int32_t first = 0;
    std::int32_t last = 0;
    return GetSelection(first, last);
}

// Turns the stored ends into an ordered range whose last unit is included. Anchor 5 and end 2 give
// low 2 and high 5, hence first 2 and last 4. Without a selection both results are -1.
bool TwEdit::GetSelection(std::int32_t& first, std::int32_t& last) const noexcept {
    first = last = -1;
    if (selectionEnd == -1 || text.IsEmpty()) {
        return false;
    }
    const std::int32_t limit = text.GetLength() - 1;
    // Ends are snapped outward onto character boundaries, so a pair is never half selected.
    const std::int32_t low = TwTextUnits::SnapToBoundary(
        text, std::clamp(std::min(selectionAnchor, selectionEnd), 0, text.GetLength()));
    std::int32_t high = std::clamp(std::max(selectionAnchor, selectionEnd), 0, text.GetLength());
    // High is exclusive, so it moves forward to take in the whole pair: with a pair at units 3 and
    // 4, a high of 4 becomes 5.
    if (TwTextUnits::IsInsidePair(text, high)) {
        ++high;
    }
    // Equal ends, as after moving the caret back to the anchor, count as no selection.
    if (high <= low) {
        return false;
    }
    first = std::min(low, limit);
    last = std::min(high - 1, limit);
    return true;
}

TwString TwEdit::GetSelectedText() const {
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!GetSelection(first, last)) {
        return {};
    }
    return TwTextUnits::Slice(text, first, last - first + 1);
}

// ---- limits, filter, look ----

void TwEdit::SetMaxLength(std::int32_t n) {
    TwAssertGuiThread(*this);
    n = std::max(n, 0);
    if (n == maxLength) {
        return;
    }
    maxLength = n;
    if (text.GetLength() > n) {
        // Cutting on a character boundary can leave one unit less than the limit: with a limit of
        // 5 and a pair at units 4 and 5, four units remain.
        text = TwTextUnits::Slice(text, 0, TwTextUnits::SnapToBoundary(text, n));
        // The caret is brought into the shortened text first, because ClearSelection takes the
        // anchor from it.
        SetCaret(caret);
        ClearSelection();
        RebuildLines();
        Invalidate();
    }
}

// Only the pointer is kept, so a filter passed in must outlive the edit or be replaced first. Text
// already present is not filtered again.
void TwEdit::SetCharFilter(const TwCharFilter::Interface* filter) {
    TwAssertGuiThread(*this);
    const TwCharFilter::Interface* chosen = filter != nullptr ? filter : &EveryCharacter();
    if (chosen != charFilter) {
        charFilter = chosen;
        UpdateLayout();
    }
}

// Zero switches masking off. The stored text never changes, only what GetDisplayText returns.
void TwEdit::SetPasswordChar(char16_t character) {
    if (character != passwordChar) {
        passwordChar = character;
        Invalidate();
    }
}

void TwEdit::SetHintText(const TwString& hint) {
    hintText = hint;
    Invalidate();
}

void TwEdit::SetWrapLines(bool on) {
    if (on == IsWrapLines()) {
        return;
    }
    SetFlag(WrapLinesFlag, on);
    // Before the root is realized the flag alone is enough, since UpdateClipRect rebuilds the
    // lines later.
    if (GetRoot()->GetFlags().IsRealized()) {
        RebuildLines();
        Invalidate();
    }
}

void TwEdit::SetMultiline(bool on) {
    const bool changed = on != IsMultiLine();
    SetFlag(MultiLineFlag, on);
    if (changed && GetRoot()->GetFlags().IsRealized()) {
        RebuildLines();
        Invalidate();
    }
    // Runs even when the mode is unchanged, unlike the rebuild above.
    UpdateScrollBars();
}

void TwEdit::SetReadOnly(bool on) {
    SetFlag(ReadOnlyFlag, on);
}

void TwEdit::SetCenterText(bool on) {
    if (on != IsCenterText()) {
        SetFlag(CenterTextFlag, on);
        Invalidate();
    }
}

void TwEdit::SetClipboardEnabled(bool on) {
    SetFlag(ClipboardFlag, on);
}

// ---- virtuals ----

void TwEdit::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    const auto flag = [&](const char* name, auto&& apply) {
        if (const TwAttribute* attribute = element.FindAttribute(name)) {
            apply(ReadInteger(attribute->value) != 0);
        }
    };
    // Returns a pointer into the element, null when the attribute is absent, so an empty value can
    // be told from a missing one.
    const auto value = [&](const char* name) -> const TwString* {
        const TwAttribute* attribute = element.FindAttribute(name);
        return attribute != nullptr ? &attribute->value : nullptr;
    };
    flag("wraplines", [&](bool on) { SetWrapLines(on); });
    flag("readonly", [&](bool on) { SetReadOnly(on); });
    flag("multiline", [&](bool on) { SetMultiline(on); });
    flag("centertext", [&](bool on) { SetCenterText(on); });
    if (const TwString* limit = value("maxlength")) {
        SetMaxLength(ReadInteger(*limit));
    }
    if (const TwString* newText = value("text")) {
        SetText(*newText);
    }
    if (const TwString* position = value("cursorpos")) {
        SetCaret(ReadInteger(*position));
    }
    // The emptiness check protects the access to the first character; any further characters are
    // ignored.
    if (const TwString* shown = value("showchar"); shown != nullptr && !shown->IsEmpty()) {
        SetPasswordChar((*shown)[0]);
    }
    std::int32_t first = 0;
    std::int32_t last = 0;
    // Supplies the end that the XML leaves out. With nothing selected and only selectionend="5",
    // first is -1, which GetSelection later clamps to 0, so units 0 to 4 are selected.
    GetSelection(first, last);
    const TwString* start = value("selectionstart");
    const TwString* end = value("selectionend");
    if (start != nullptr || end != nullptr) {
        SetSelection(start != nullptr ? ReadInteger(*start) : first,
                     end != nullptr ? ReadInteger(*end) : last);
    }
    if (const TwString* filter = value("filter")) {
        if (TwString::Compare(*filter, TwString("int")) == 0) {
            SetCharFilter(&IntegerCharacters());
        } else if (TwString::Compare(*filter, TwString("float")) == 0) {
            SetCharFilter(&FloatCharacters());
        } else {
            // Any other name, including an unknown one, selects the filter that accepts
            // everything.
            SetCharFilter(nullptr);
        }
    }
}

// Leaves x as the caller set it and asks for the height of one line, in multi-line mode too.
void TwEdit::GetContentSize(std::int32_t& x, std::int32_t& y) {
    (void)x;
    y = LineHeight(GetDrawFont());
}

// A single-line edit grows in width only; a multi-line edit returns both bits, 1 | 2 = 3.
std::uint8_t TwEdit::GetStretchFlags() {
    constexpr std::uint8_t growX = 1;
    constexpr std::uint8_t growY = 2;
    return IsMultiLine() ? growX | growY : growX;
}

void TwEdit::UpdateClipRect() {
    TwControl::UpdateClipRect();
    // The line table is rebuilt after the base call, when the new rectangle is in place.
    RebuildLines();
}

std::int32_t TwEdit::HitTest(std::int32_t, std::int32_t, TwCursor*&) {
    return TwStdCursor::IBeam;
}

// Each tick flips the flag that DrawLine tests, which makes the caret blink.
void TwEdit::OnTimer() {
    caretShown = !caretShown;
    InvalidateRect(GetClientRect());
    UpdateWindow();
}

bool TwEdit::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    element.SetAttribute(TwString("text"), text);
    return true;
}

void TwEdit::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    if (const TwAttribute* stored = element.FindAttribute("text")) {
        // Assigned directly instead of through SetText, which would clear the selection. With the
        // caret at 10, a selection from 2 to 10 and a stored text of 4 units, the caret becomes 4
        // and the selection 2 to 4.
        text = stored->value;
        // The caret and the selection stay inside the new text.
        caret = TwTextUnits::SnapToBoundary(text, std::clamp(caret, 0, text.GetLength()));
        selectionAnchor = std::clamp(selectionAnchor, 0, text.GetLength());
        // -1 has to survive, because clamping would turn it into 0 and make a selection out of
        // none.
        if (selectionEnd != -1) {
            selectionEnd = std::clamp(selectionEnd, 0, text.GetLength());
        }
        // The line table follows the text, so that no line points past its end.
        RebuildLines();
    }
    // The callback runs whether or not a text was stored.
    TwOnNotifyParams params;
    params.sender = this;
    GetClosedCallback().Call(params);
}

// DrawContents places and clips text, hint and caret by this rectangle, so a change here moves all
// of them together.
TwRect TwEdit::GetTextRect(const TwRect& clientRect) {
    return clientRect;
}

// Serves both bars and reads both positions, whichever bar moved.
void TwEdit::OnScrollBar(const TwOnNotifyParams&) {
    firstVisibleLine = verticalBar->GetPosition();
    scrollX = horizontalBar->GetPosition();
    Invalidate();
}

// ---- drawing ----

void TwEdit::DrawLine(TwDrawer& drawer, TwFont* font, const TwString& shown, std::int32_t start,
                      std::int32_t count, const TwRect& area, std::int32_t flags, TwColor colour,
                      bool caretInLine) {
    drawer.AlignedTextOut(font, area.left, area.top, area.right, area.bottom,
                          TwTextUnits::Slice(shown, start, count), flags, colour,
                          TwColorOp::Alphablend);
    // With centred text the line starts where the aligned output put it.
    std::int32_t left = area.left;
    if ((flags & CentreHorizontally) != 0) {
        // Repeats the centring of the text output so that selection and caret line up with it: an
        // area 100 wide with 40 of text starts 30 further right.
        left += (area.right - area.left + 1 - MeasureUnits(font, shown, start, count)) / 2;
    }
    const std::int32_t height = LineHeight(font);
    const bool centredVertically = (flags & OneLineCentred) == OneLineCentred;
    const std::int32_t top =
        centredVertically ? area.top + (area.bottom - area.top + 1 - height) / 2 : area.top;
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (GetSelection(first, last)) {
        const std::int32_t from = std::max(first, start);
        // Last is inclusive, so + 1 makes the range half open before it is cut to the line. A line
        // of units 10 to 14 with units 3 to 11 selected gives 10 to 12, which inverts two units.
        const std::int32_t to = std::min(last + 1, start + count);
        if (from < to) {
            const std::int32_t x = left + MeasureUnits(font, shown, start, from - start);
            const std::int32_t width = MeasureUnits(font, shown, from, to - from);
            drawer.FillRectangle(x, top, x + width - 1, top + height - 1, colour,
                                 TwColorOp::Invert);
        }
    }
    // The caller decides whether the caret is in this line, because caret - start is a valid
    // length only then.
    if (caretShown && caretInLine) {
        const std::int32_t x = left + MeasureUnits(font, shown, start, caret - start);
        // A single-line caret spans the text rectangle's height.
        const std::int32_t caretTop = centredVertically ? area.top : top;
        const std::int32_t caretBottom = centredVertically ? area.bottom : top + height - 1;
        drawer.FillRectangle(x, caretTop, x, caretBottom, colour, TwColorOp::Invert);
    }
}

void TwEdit::DrawContents(TwDrawer& drawer) {
    if (text.IsEmpty()) {
        ClearSelection();
    }
    TwColor colour;
    GetColor(colour, TwStdColor::Text);
    TwFont* font = GetDrawFont();
    const TwRect textRect = GetTextRect(GetClientRect());
    // A named object that lives to the end of the function, so hint, lines and single-line text
    // are all clipped.
    const TextClip clip(drawer, textRect);
    // The hint shows only without focus. An empty edit that has the focus goes on below, so that
    // its caret can be drawn.
    if (text.IsEmpty() && !HasFocus()) {
        if (!hintText.IsEmpty()) {
            drawer.AlignedTextOut(
                font, textRect.left, textRect.top, textRect.right, textRect.bottom, hintText,
                IsMultiLine() ? OneLineTop : OneLineCentred, colour, TwColorOp::Alphablend);
        }
        return;
    }
    const std::int32_t centre = IsCenterText() ? CentreHorizontally : 0;
    if (IsMultiLine()) {
        const std::int32_t height = LineHeight(font);
        const std::int32_t caretLine = GetCaretLine();
        std::int32_t top = textRect.top;
        for (std::size_t index = static_cast<std::size_t>(std::max(firstVisibleLine, 0));
             index < lines.size() && top <= textRect.bottom; ++index, top += height) {
            // In multi-line mode scrollX is in pixels and shifts the line to the left; in
            // single-line mode below it is an index into the text.
            const TwRect area{textRect.left - scrollX, top, textRect.right, textRect.bottom};
            DrawLine(drawer, font, text, lines[index].start, lines[index].length, area,
                     OneLineTop | centre, colour, static_cast<std::int32_t>(index) == caretLine);
        }
        return;
    }
    // Must run before scrollX is used below, as it may move the first visible character.
    CorrectSingleLineScroll(font, textRect.right - textRect.left);
    const TwString shown = GetDisplayText();
    // With scrollX at 3 and ten units shown, seven units are drawn from index 3. A caret before
    // scrollX lies left of the visible part and is not drawn.
    DrawLine(drawer, font, shown, scrollX, shown.GetLength() - scrollX, textRect,
             OneLineCentred | centre, colour, caret >= scrollX);
}
