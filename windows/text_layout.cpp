// Line measurement, placement and the decoding of texts into code points.
#include "windows/text_layout.h"

#include "windows/font.h"

#include <algorithm>

namespace {

constexpr char32_t LineFeed = 0x0A;
constexpr char32_t Tab = 0x09;
constexpr char32_t Space = 0x20;
constexpr char32_t Replacement = 0xFFFD;

// The lead byte gives the number of continuation bytes and the smallest code allowed for that
// length. E2 82 AC starts with 2, then becomes 0x82 and 0x20AC. Leads C0, C1 and F5 upwards cannot
// begin a valid sequence and are replaced one by one.
void DecodeUTF8(const unsigned char* bytes, std::int32_t length, std::u32string& out) {
    std::int32_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        int extra;
        char32_t code;
        char32_t smallest;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, code = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07, smallest = 0x10000;
        } else {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        int taken = 0;
        // The length is tested before the byte is read, so a sequence cut off at the end is not
        // overrun. A byte that is no continuation stays unread and is decoded as the next lead: E2
        // 41 gives a replacement and then "A".
        while (taken < extra && i + 1 + taken < length && (bytes[i + 1 + taken] & 0xC0) == 0x80) {
            code = code << 6 | (bytes[i + 1 + taken] & 0x3F);
            ++taken;
        }
        // Besides short sequences this rejects codes written longer than needed, such as E0 80 80,
        // those above 0x10FFFF and encoded surrogates.
        if (taken < extra || code < smallest || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            // A malformed sequence stands for one replacement character; its continuation bytes
            // that were read are consumed with it.
            out.push_back(Replacement);
            i += 1 + taken;
            continue;
        }
        out.push_back(code);
        i += 1 + extra;
    }
}

// A high and a low surrogate join into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
// 0x1F600. A surrogate without its partner becomes one replacement character.
void DecodeUTF16(const char16_t* units, std::int32_t length, std::u32string& out) {
    for (std::int32_t i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                          (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.push_back(Replacement);
        } else {
            out.push_back(unit);
        }
    }
}

} // namespace

std::u32string TextLayoutCursor::DecodeText(const TwString& text) {
    std::u32string out;
    // No byte or unit yields more than one code point, so the length is an upper bound and the
    // appends do not reallocate.
    out.reserve(static_cast<std::size_t>(text.GetLength()));
    if (const char* literal = text.GetLiteralText()) {
        DecodeUTF8(reinterpret_cast<const unsigned char*>(literal), text.GetLength(), out);
    } else if (const char16_t* units = text.GetUnits()) {
        DecodeUTF16(units, text.GetLength(), out);
    }
    return out;
}

std::int32_t TextLayoutCursor::Advance(char32_t code) const noexcept {
    TwFont& font = *source->font;
    return font.GetGlyph(code).advanceX + font.GetExtraSpacing();
}

// Raises the line's values to those of the font the source holds at this moment, so the tallest
// font met sets the line's height.
void TextLayoutCursor::RaiseMetrics() noexcept {
    const TwFont& font = *source->font;
    lineHeight = std::max(lineHeight, font.GetLineHeight());
    lineFilled = std::max(lineFilled, font.GetLineHeight());
    lineAscent = std::max(lineAscent, font.GetAscent());
}

// Measures one line from the source's current position. characterCount is what the line consumes,
// drawCount what it shows. With advances of 10 and a width of 35, "ab cd" breaks at "c": 3
// characters consumed, 2 drawn, width 20. The source has then been read past the break, so callers
// must set its position again.
void TextLayoutCursor::MeasureLine() noexcept {
    spaceCount = 0;
    lineAscent = lineHeight = lineFilled = lineWidth = 0;
    characterCount = 0;
    lineEnded = textEnded = false;
    justificationStep = justificationRemainder = 0;
    std::int32_t breakPoint = 0;
    std::int32_t running = 0;
    std::int32_t count = 0;
    // Line values as they stood at the last break point.
    std::int32_t breakWidth = 0;
    std::int32_t breakAscent = 0;
    std::int32_t breakHeight = 0;
    std::int32_t breakFilled = 0;
    bool finishAtBreak = false;
    bool finished = false;
    while (source->HasMore()) {
        const char32_t code = source->Read();
        // Comes before the character is examined, so an empty line ended by a line feed still gets
        // the height of its font.
        RaiseMetrics();
        if (code <= Space) {
            // The break is noted before the fit test, so a space that does not fit can itself end
            // the line. Its own advance is not part of the saved width.
            breakPoint = count + 1;
            breakWidth = lineWidth = running;
            breakAscent = lineAscent;
            breakHeight = lineHeight;
            breakFilled = lineFilled;
            if (code == LineFeed) {
                lineEnded = true;
                finishAtBreak = true;
                break;
            }
            // Other control characters count as characters but take no width.
            if (code < Space && code != Tab) {
                ++count;
                continue;
            }
            ++spaceCount;
        }
        const std::int32_t advance = Advance(code);
        // Summed in 64 bits, since the width may be as large as INT32_MAX.
        if (static_cast<std::int64_t>(running) + advance > width) {
            if (breakPoint != 0) {
                finishAtBreak = true;
            } else {
                // Without a break point the word is cut before the character that does not fit. If
                // that is the first one, the count is 0, which Start takes as the end of the text.
                drawCount = characterCount = count;
                lineWidth = running;
                finished = true;
            }
            break;
        }
        running += advance;
        ++count;
    }
    // Goes back to the last break point, so a taller font met only in the word moved to the next
    // line does not raise this one.
    if (finishAtBreak) {
        characterCount = breakPoint;
        drawCount = breakPoint - 1;
        --spaceCount;
        lineWidth = breakWidth;
        lineAscent = breakAscent;
        lineHeight = breakHeight;
        lineFilled = breakFilled;
    } else if (!finished) {
        lineEnded = textEnded = true;
        drawCount = characterCount = count;
        lineWidth = running;
    }
    if (lineFilled == 0) {
        lineAscent = lineHeight - 1;
    }
}

// Measures up to the first line feed or the end without comparing with the width, so this line is
// never wrapped. It also sets the total height and widest line, which Start gathers in its loop
// for wrapped text.
void TextLayoutCursor::MeasureSingleLine() noexcept {
    spaceCount = 0;
    lineAscent = lineHeight = lineFilled = lineWidth = 0;
    justificationStep = justificationRemainder = 0;
    std::int32_t count = 0;
    char32_t last = 0;
    bool stoppedAtLineFeed = false;
    while (source->HasMore()) {
        const char32_t code = source->Read();
        RaiseMetrics();
        if (code == LineFeed) {
            stoppedAtLineFeed = true;
            break;
        }
        last = code;
        ++count;
        if (code < Space && code != Tab) {
            continue;
        }
        if (code == Space || code == Tab) {
            ++spaceCount;
        }
        lineWidth += Advance(code);
    }
    // One trailing space or control character is left out of the count: "ab " gives 2.
    if (!stoppedAtLineFeed && count > 0 && last >= 0x01 && last <= Space) {
        --count;
    }
    drawCount = characterCount = std::max(count, 0);
    totalHeight = lineHeight;
    widestLine = lineWidth;
    textEnded = lineEnded = true;
    if (lineFilled == 0) {
        lineAscent = lineHeight - 1;
    }
}

// Wrapped text is measured twice. The first pass runs through all lines, because the total height
// is needed to align the block vertically; then the source is rewound and the first line is
// measured again and placed.
void TextLayoutCursor::Start(std::int32_t newLeft, std::int32_t newTop, std::int32_t newRight,
                             std::int32_t newBottom, Source* newSource,
                             std::int32_t newFlags) noexcept {
    left = newLeft;
    top = newTop;
    right = newRight;
    bottom = newBottom;
    // Widths beyond the 32-bit range count as the largest one.
    width = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(right) - left + 1, INT32_MIN, INT32_MAX));
    // The bounds are inclusive: top 0 and bottom 99 make a height of 100.
    height = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(bottom) - top + 1, INT32_MIN, INT32_MAX));
    flags = static_cast<std::uint8_t>(newFlags);
    source = newSource;
    lineAscent = -1;
    drawCount = -1;
    spaceCount = 0;
    justificationRemainder = 0;
    source->position = 0;
    if (flags & TwTextAlignSingleLine) {
        lineCount = 1;
        MeasureSingleLine();
    } else {
        lineCount = 0;
        totalHeight = 0;
        widestLine = 0;
        std::int32_t start = 0;
        for (;;) {
            // Measuring reads beyond the break, so each line's start is set from the characters
            // consumed so far.
            source->position = start;
            MeasureLine();
            // An empty line would not move the start, so the loop has to end here.
            if (characterCount == 0) {
                break;
            }
            ++lineCount;
            totalHeight += lineHeight;
            widestLine = std::max(widestLine, lineWidth);
            start += characterCount;
        }
    }
    std::int64_t offset = 0;
    if (flags & TwTextAlignMiddle) {
        offset = (static_cast<std::int64_t>(height) - totalHeight) / 2;
    } else if (flags & TwTextAlignBottom) {
        offset = static_cast<std::int64_t>(height) - totalHeight;
    }
    // Text taller than the area starts at its top, not above it.
    offset = std::max<std::int64_t>(offset, 0);
    nextLineTop = static_cast<std::int32_t>(std::min<std::int64_t>(top + offset, INT32_MAX));
    nextLineStart = 0;
    lineIndex = 0;
    source->position = 0;
    if (!(flags & TwTextAlignSingleLine)) {
        MeasureLine();
    }
    // With nothing to show, the pen is left unset and no line is placed.
    if (characterCount == 0) {
        return;
    }
    PlaceLine();
}

// Sets the pen for the measured line and advances the start and top for the next one.
void TextLayoutCursor::PlaceLine() noexcept {
    const std::int32_t lineStart = nextLineStart;
    nextLineStart += characterCount;
    const std::int64_t extra = static_cast<std::int64_t>(width) - lineWidth;
    // Every bit of the mask must be set here, while the tests below accept any bit of theirs.
    if ((flags & TwTextAlignJustify) == TwTextAlignJustify) {
        penX = left;
        // Lines ended by a line feed or the end of the text keep the zero steps from measuring and
        // stay unstretched.
        if (!textEnded && !lineEnded) {
            // The surplus is shared among the gaps between characters: 17 over 6 characters gives
            // a step of 3 and a remainder of 2.
            justificationStep =
                characterCount > 1 ? static_cast<std::int32_t>(extra / (characterCount - 1)) : 0;
            justificationRemainder = static_cast<std::int32_t>(
                extra - static_cast<std::int64_t>(characterCount - 1) * justificationStep);
        }
    } else {
        std::int64_t offset = 0;
        if (flags & TwTextAlignCentre) {
            // An odd surplus rounds up: 5 moves the line by 3.
            offset = (extra + 1) >> 1;
        } else if (flags & TwTextAlignRight) {
            offset = extra;
        }
        penX = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(left + offset, INT32_MIN, INT32_MAX));
    }
    penY = nextLineTop;
    // Rewinds the source to the line's first character, as measuring has moved it on.
    source->position = lineStart;
    nextLineTop = static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(nextLineTop) + lineHeight, INT32_MAX));
}
