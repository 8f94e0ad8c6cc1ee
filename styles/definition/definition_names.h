// The names a style definition uses for the style's vocabulary: standard icons, bitmaps,
// cursors, fonts, colours and control types, by index.
#pragma once

#include "foundation/string/string.h"

// The name of constant index of each table ("left", "yes", "arrow", "normal", "text",
// "empty", ...); the empty text outside the table.
[[nodiscard]] TwString TwStdIconName(int index);
[[nodiscard]] TwString TwStdBitmapName(int index);
[[nodiscard]] TwString TwStdCursorName(int index);
[[nodiscard]] TwString TwStdFontName(int index);
[[nodiscard]] TwString TwStdColorName(int index);
[[nodiscard]] TwString TwControlTypeName(int index);

// The font slot a name gives (letter case ignored); 0 (normal) for the empty text and for a
// text that names no font.
[[nodiscard]] int TwParseStdFontName(const TwString& text);
