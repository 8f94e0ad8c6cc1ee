// TwEdit: text fitting, the line table of a multi-line edit, its scroll bars, keeping the caret
// in view and finding the character under a point.
#include "controls/text/edit.h"

#include "controls/containers/scroll_bar.h"
#include "controls/text/text_units.h"
#include "windows/font.h"

#include <algorithm>

namespace {

// Lays out the text of a multi-line edit and maps between caret positions, lines and pixels.
// RebuildLines fills the line table; the caret, scroll and hit-test functions read it, so it must
// be rebuilt after a text change before they run. Wrapping, hit testing and scrolling all take
// their widths from CharacterWidth, which keeps their results in agreement. scrollX counts pixels
// in a multi-line edit but is a text index in a single-line one.
constexpr char16_t LineFeed = 10;
constexpr char16_t Tab = 9;
constexpr char16_t Blank = 32;

} // namespace

TwFont* TwEdit::GetDrawFont() {
    TwStyle* style = GetStyle();
    return style != nullptr ? style->GetFont(GetFont(), this, GetDrawState()) : nullptr;
}

std::int32_t TwEdit::LineHeight(TwFont* font) const noexcept {
    // A missing or unsized font still gives lines one pixel high, so that divisions hold.
    return font != nullptr ? std::max(font->GetLineHeight(), 1) : 1;
}

std::int32_t TwEdit::CharacterWidth(TwFont* font, const TwString& source, std::int32_t index) {
    const char32_t code = TwTextUnits::CodePointAt(source, index);
    if (font == nullptr || (code < Blank && code != Tab)) {
        return 0;
    }
    return font->GetGlyph(code).advanceX + font->GetExtraSpacing();
}

std::int32_t TwEdit::MeasureUnits(TwFont* font, const TwString& source, std::int32_t start,
                                  std::int32_t count) {
    std::int32_t width = 0;
    const std::int32_t end = std::min(source.GetLength(), start + count);
    for (std::int32_t index = std::max(start, 0); index < end;
         index = TwTextUnits::NextBoundary(source, index)) {
        width += CharacterWidth(font, source, index);
    }
    return width;
}

std::int32_t TwEdit::FitChars(TwFont* font, const TwString& source, std::int32_t start,
                              std::int32_t count, std::int32_t width) {
    const std::int32_t end = std::min(source.GetLength(), start + count);
    std::int32_t used = 0;
    std::int32_t index = start;
    while (index < end && source[index] != LineFeed) {
        used += CharacterWidth(font, source, index);
        // A character counts only when it fits whole: at 10 pixels each, a width of 25 gives 2
        // characters. A negative width gives 0.
        if (used > width) {
            break;
        }
        index = TwTextUnits::NextBoundary(source, index);
    }
    return index - start;
}

// Remembers the last place behind a blank and falls back to it when a character overflows. At 10
// pixels a character and width 45, "ab cd" overflows at the d and returns 3, the blank included;
// "abcdef" has no blank and is cut after 4. The start must lie before the end of the text.
std::int32_t TwEdit::FitWordWrap(TwFont* font, std::int32_t start, std::int32_t width) {
    std::int32_t used = 0;
    std::int32_t breakAfter = -1;
    std::int32_t index = start;
    while (index < text.GetLength()) {
        const char16_t unit = text[index];
        const std::int32_t next = TwTextUnits::NextBoundary(text, index);
        if (unit == LineFeed) {
            return next - start;
        }
        used += CharacterWidth(font, text, index);
        if (used > width) {
            break;
        }
        if (unit <= Blank) {
            breakAfter = next;
        }
        index = next;
    }
    if (index >= text.GetLength()) {
        return index - start;
    }
    if (breakAfter > start) {
        return breakAfter - start;
    }
    // Not even one character fits: the line takes one anyway, so that every line advances.
    return index > start ? index - start : TwTextUnits::CharacterLength(text, start);
}

void TwEdit::RebuildLines() {
    if (!IsMultiLine()) {
        UpdateScrollBars();
        return;
    }
    lines.clear();
    const TwRect textRect = GetTextRect(GetClientRect());
    const std::int32_t width = textRect.right - textRect.left + 1;
    if (width <= 0) {
        return;
    }
    TwFont* font = GetDrawFont();
    const std::int32_t length = text.GetLength();
    if (!IsWrapLines()) {
        widestLine = 0;
    }
    if (length > 0 && IsWrapLines()) {
        std::int32_t index = 0;
        while (index < length) {
            const std::int32_t start = index;
            // One pixel is held back so that a caret at the end of a full line still lies inside:
            // a rectangle of 100 pixels gives lines up to 99 wide, unless a single character is
            // wider.
            const std::int32_t chunk = FitWordWrap(font, index, width - 1);
            index += chunk;
            // The blank or line feed that ended the line is left out of its length: "ab cd" split
            // behind the blank gives {0, 2} and {3, 2}. A line cut inside a word keeps its full
            // length, and the next one starts where it ends.
            const bool brokenAtBlank = text[index - 1] <= Blank;
            if (index >= length) {
                // At the end of the text a trailing blank stays in the line and only a line feed
                // is taken off. The line feed opens one more, empty line for the caret: "ab" plus
                // a line feed gives {0, 2} and {3, 0}.
                const bool endsWithLineFeed = text[length - 1] == LineFeed;
                lines.push_back({start, endsWithLineFeed ? chunk - 1 : chunk});
                if (endsWithLineFeed) {
                    lines.push_back({length, 0});
                }
                break;
            }
            lines.push_back({start, brokenAtBlank ? chunk - 1 : chunk});
        }
    } else if (length > 0) {
        std::int32_t index = 0;
        while (index < length) {
            std::int32_t end = text.IndexOf(LineFeed, index);
            if (end < 0) {
                end = length;
            }
            widestLine = std::max(widestLine, MeasureUnits(font, text, index, end - index));
            lines.push_back({index, end - index});
            index = end + 1;
        }
        if (text[length - 1] == LineFeed) {
            lines.push_back({length, 0});
        }
    }
    if (lines.empty()) {
        lines.push_back({0, 0});
    }
    // The text may have lost lines since the last build, so the first visible line is limited
    // before the bar receives it.
    firstVisibleLine =
        std::max(std::min(firstVisibleLine, static_cast<std::int32_t>(lines.size()) - 1), 0);
    // Only whole lines count: 50 pixels at a line height of 16 give 3, and a rectangle lower than
    // one line gives 0.
    visibleLineCount = (textRect.bottom - textRect.top + 1) / LineHeight(font);
    UpdateScrollBars();
}

void TwEdit::UpdateScrollBars() {
    if (!IsMultiLine()) {
        verticalBar->SetVisible(false);
        horizontalBar->SetVisible(false);
        return;
    }
    const bool horizontal = !IsWrapLines();
    horizontalBar->SetVisible(horizontal);
    verticalBar->SetVisible(true);
    const TwRect textRect = GetTextRect(GetClientRect());
    if (horizontal) {
        horizontalBar->SetRange(0, widestLine, scrollX, textRect.right - textRect.left + 1, false);
        // The bar may limit the position to its range; reading it back keeps the edit and the bar
        // in step.
        scrollX = horizontalBar->GetPosition();
    }
    verticalBar->SetRange(0, static_cast<std::int32_t>(lines.size()) - 1, firstVisibleLine,
                          visibleLineCount, false);
    firstVisibleLine = verticalBar->GetPosition();
}

void TwEdit::SetScrollX(std::int32_t x) {
    TwAssertGuiThread(*this);
    x = std::max(x, 0);
    if (x != scrollX) {
        scrollX = x;
        UpdateScrollBars();
    }
}

std::int32_t TwEdit::GetCaretLine() const noexcept {
    const auto count = static_cast<std::int32_t>(lines.size());
    for (std::int32_t index = 0; index < count; ++index) {
        const Line& line = lines[static_cast<std::size_t>(index)];
        if (caret >= line.start && (index == count - 1 || caret <= line.start + line.length)) {
            return index;
        }
    }
    return count - 1;
}

void TwEdit::EnsureCaretVisible() {
    if (!IsMultiLine()) {
        return;
    }
    TwAssertGuiThread(*this);
    const std::int32_t line = GetCaretLine();
    // Without lines (a text rectangle narrower than a pixel) there is nothing to scroll to.
    if (line < 0) {
        return;
    }
    const std::int32_t visible = std::max(visibleLineCount, 1);
    bool moved = false;
    if (line < firstVisibleLine) {
        firstVisibleLine = line;
        moved = true;
    } else if (line >= firstVisibleLine + visible) {
        firstVisibleLine = line - visible + 1;
        moved = true;
    }
    if (moved) {
        UpdateScrollBars();
        Invalidate();
    }
    if (IsWrapLines()) {
        return;
    }
    const Line& current = lines[static_cast<std::size_t>(line)];
    const std::int32_t x = MeasureUnits(GetDrawFont(), text, current.start, caret - current.start);
    const TwRect textRect = GetTextRect(GetClientRect());
    const std::int32_t width = textRect.right - textRect.left + 1;
    const std::int32_t before = scrollX;
    if (x < scrollX) {
        SetScrollX(x);
    } else if (x >= scrollX + width) {
        SetScrollX(x - width + 1);
    }
    if (scrollX != before) {
        Invalidate();
    }
}

std::int32_t TwEdit::PositionAt(std::int32_t x, std::int32_t y) {
    if (IsCenterText()) {
        return caret;
    }
    TwFont* font = GetDrawFont();
    const TwRect textRect = GetTextRect(GetClientRect());
    if (IsMultiLine()) {
        if (lines.empty()) {
            return caret;
        }
        const std::int32_t height = LineHeight(font);
        const std::int32_t line =
            std::clamp((height * firstVisibleLine + y - textRect.top) / height, 0,
                       static_cast<std::int32_t>(lines.size()) - 1);
        const Line& chosen = lines[static_cast<std::size_t>(line)];
        return chosen.start +
               FitChars(font, text, chosen.start, chosen.length, scrollX + x - textRect.left);
    }
    const TwString shown = GetDisplayText();
    const std::int32_t first = std::clamp(scrollX, 0, shown.GetLength());
    std::int32_t offset = x - textRect.left;
    if (offset < 0) {
        // A point left of the text walks back over the hidden characters: at 10 pixels each, first
        // 5 and offset -15 give position 3.
        std::int32_t position = first;
        while (offset < 0 && position > 0) {
            position = TwTextUnits::PreviousBoundary(shown, position);
            offset += CharacterWidth(font, shown, position);
        }
        return position;
    }
    return first + FitChars(font, shown, first, shown.GetLength() - first, offset);
}

void TwEdit::CorrectSingleLineScroll(TwFont* font, std::int32_t textWidth) {
    const TwString shown = GetDisplayText();
    scrollX = TwTextUnits::SnapToBoundary(shown, std::clamp(scrollX, 0, shown.GetLength()));
    if (caret < scrollX) {
        scrollX = caret;
        return;
    }
    // Drops characters at the left until those before the caret fit: at 10 pixels each, width 45
    // and caret 8, the scroll goes from 0 to 4. It stops at the caret at the latest, even when one
    // character is wider than the field.
    while (scrollX < caret && MeasureUnits(font, shown, scrollX, caret - scrollX) > textWidth) {
        scrollX = TwTextUnits::NextBoundary(shown, scrollX);
    }
}
