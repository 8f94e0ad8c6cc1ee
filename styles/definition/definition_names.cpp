// The names of the style vocabulary, taken from the shared name tables.
#include "styles/definition/definition_names.h"

#include "xml/values/name_table_gui.h"

TwString TwStdIconName(int index) {
    return TwStdIcon::GetName(index);
}

TwString TwStdBitmapName(int index) {
    return TwStdBitmap::GetName(index);
}

TwString TwStdCursorName(int index) {
    return TwStdCursor::GetName(index);
}

TwString TwStdFontName(int index) {
    return TwStdFont::GetName(index);
}

TwString TwStdColorName(int index) {
    return TwStdColor::GetName(index);
}

TwString TwControlTypeName(int index) {
    return TwControlType::GetName(index);
}

int TwParseStdFontName(const TwString& text) {
    return TwStdFont::ParseName(text);
}
