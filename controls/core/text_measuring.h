// Text measuring: the width of a text's widest word, its height wrapped to a width, its width for
// a height, all through the text layout of aligned text.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

class TwFont;

// Measuring flag bit: single line, no wrapping. Without it the text wraps.
inline constexpr std::int32_t TwMeasureSingleLine = 16;

// The text and the font whose glyph advances (plus the font's extra spacing after each glyph)
// give the widths. GUI thread (fonts are not locked). Nothing here throws for any text.
struct TwTextMeasure {
    const TwString& text;
    TwFont& font;
};

// The width of the widest run of characters above code 32; 0 for a text without one.
std::int32_t LongestWordWidth(const TwTextMeasure& measure);
// The height of the text laid out from (0, 0) with the right edge at width - 1; the width the
// lines use goes to usedWidth when given.
std::int32_t MeasureTextHeight(const TwTextMeasure& measure, std::int32_t width,
                               std::int32_t* usedWidth, std::int32_t flags);
// Single line: the width of the text on one line; otherwise LongestWordWidth.
std::int32_t MeasureTextWidth(const TwTextMeasure& measure, std::int32_t flags);
// Single line: the width of the text on one line, whatever the height. Otherwise the narrowest
// width, never below the widest word, at which the wrapped text is at most the height high
// (the widest word's width when no width makes it that low).
std::int32_t FitTextWidthToHeight(const TwTextMeasure& measure, std::int32_t height,
                                  std::int32_t flags);
