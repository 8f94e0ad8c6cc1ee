// TextLayoutCursor: measures a text into lines inside a rectangle and places them one by one.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>
#include <string>

class TwFont;

// Layout flags of aligned text; only the low eight bits count.
enum TwTextAlignFlags : std::int32_t {
    TwTextAlignLeft = 0x0,
    TwTextAlignCentre = 0x1,
    TwTextAlignRight = 0x2,
    // Centre and right together: lines that wrap are spread to the full width.
    TwTextAlignJustify = 0x3,
    TwTextAlignBottom = 0x4,
    // Wins over bottom.
    TwTextAlignMiddle = 0x8,
    // No wrapping; the text ends at its first line feed.
    TwTextAlignSingleLine = 0x10,
    // One line, left and vertically centred: captions, buttons, list items.
    TwTextAlignMiddleLine = TwTextAlignMiddle | TwTextAlignSingleLine,
    // One line, centred both ways: shown values.
    TwTextAlignCentredLine = TwTextAlignCentre | TwTextAlignMiddle | TwTextAlignSingleLine,
};

// The layout state of one aligned text: the whole text is measured once by Start, which places
// the first line; the drawing measures and places every further line itself (MeasureLine, then
// PlaceLine), so no table of lines is stored. Lines break at spaces, tabs and control characters;
// a word wider than the rectangle breaks between characters.
class TextLayoutCursor {
public:
    // The text a cursor reads, as Unicode code points.
    struct Source {
        const char32_t* text = nullptr;
        std::int32_t length = 0;
        TwFont* font = nullptr;
        // Index of the next code point to read.
        std::int32_t position = 0;

        bool HasMore() const noexcept { return position < length; }
        char32_t Read() noexcept { return text[position++]; }
    };

    // The code points of a text: 8-bit text is UTF-8 (malformed bytes become U+FFFD), 16-bit text
    // UTF-16 (unpaired surrogates become U+FFFD).
    static std::u32string DecodeText(const TwString& text);

    // Lays the text out in the inclusive rectangle and leaves the cursor on its first line (no
    // line when the text is empty or its first character is wider than the rectangle).
    void Start(std::int32_t newLeft, std::int32_t newTop, std::int32_t newRight,
               std::int32_t newBottom, Source* newSource, std::int32_t newFlags) noexcept;
    // Measures the line that starts at the source's position into the current-line fields.
    void MeasureLine() noexcept;
    // Places a measured line with characters: pen x by the alignment, pen y at the next line top;
    // rewinds the source to the line's first character.
    void PlaceLine() noexcept;

    std::int32_t penX = 0;
    // Top of the current line.
    std::int32_t penY = 0;
    // Largest font ascent on the line; line height - 1 when the line read no character.
    std::int32_t lineAscent = 0;
    std::int32_t lineWidth = 0;
    std::int32_t lineHeight = 0;
    // The maximum line height kept apart; 0 when the line read no character.
    std::int32_t lineFilled = 0;
    // Characters still to read for drawing on the current line.
    std::int32_t drawCount = 0;
    // Characters the current line consumes, a skipped break character included.
    std::int32_t characterCount = 0;
    // The line ended at a line feed or at the end of the text.
    bool lineEnded = false;
    bool textEnded = false;
    Source* source = nullptr;
    // Spaces and tabs of the line still to receive a share of the justification remainder.
    std::int32_t spaceCount = 0;
    std::int32_t justificationRemainder = 0;
    // Pixels added after every glyph of a justified line.
    std::int32_t justificationStep = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t nextLineTop = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Position of the first character of the line after the current one.
    std::int32_t nextLineStart = 0;
    std::int32_t totalHeight = 0;
    std::int32_t widestLine = 0;
    std::int32_t lineCount = 0;
    std::int32_t lineIndex = 0;
    std::uint8_t flags = 0;

private:
    void MeasureSingleLine() noexcept;
    std::int32_t Advance(char32_t code) const noexcept;
    void RaiseMetrics() noexcept;
};
