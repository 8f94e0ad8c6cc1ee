// Repeated macro replacement, with which the installer expands its directory macros in paths.
#pragma once

#include "foundation/text/string_list.h"

// Replaces, for every position i, each occurrence of keys[i] in the text by values[i]
// (TwString::ReplaceNoCase), and repeats the whole pass over all pairs until a pass replaces
// nothing; returns the total number of replacements. Pairs beyond the shorter list are ignored.
// A value that contains a key or recreates one would repeat without end: once more than
// MacroReplacePassLimit passes have each replaced something, TwException "Macro replacement
// does not end." (translated, code 0) is thrown and the text is left as it was.
int ReplaceUntilStable(TwString& text, const TwStringList& keys, const TwStringList& values);

// Passes allowed before replacement is judged endless; chains of macros that expand into other
// macros need one pass per level.
inline constexpr int MacroReplacePassLimit = 64;
