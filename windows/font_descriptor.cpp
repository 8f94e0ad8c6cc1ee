// Names and styles of font faces.
#include "windows/font_descriptor.h"

#include "windows/detail/utf8_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <initializer_list>

namespace {

// Style names that stay out of the font's name: the four styles of a family share it. Linux
// fonts also name their regular face "Book", "Normal" or "Roman".
bool IsPlainStyle(const TwString& style) {
    for (const char* plain : {"regular", "italic", "bold", "book", "normal", "roman"}) {
        if (TwString::Compare(style, TwString(plain)) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TwFontDescriptor::~TwFontDescriptor() = default;

void TwFontDescriptor::SetFromFace(FT_FaceRec_* face) {
    name = TwStringFromUTF8(face->family_name);
    const TwString style = TwStringFromUTF8(face->style_name);
    if (!style.IsEmpty() && !IsPlainStyle(style)) {
        name.Append(TwString(" "));
        name.Append(style);
    }
    styleFlags =
        static_cast<std::uint8_t>(((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? Italic : 0) |
                                  ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? Bold : 0));
}

int TwFontDescriptor::Compare(const TwFontDescriptor& other) const noexcept {
    const int byName = TwString::Compare(name, other.name);
    if (byName != 0) {
        return byName;
    }
    return (IsBold() - other.IsBold()) + (IsItalic() - other.IsItalic());
}

void TwFontDescriptor::ClearDescriptor() noexcept {
    filePath = TwString();
    name = TwString();
    styleFlags = 0;
}
