// Fuzz target for fonts loaded from memory: any input opens or throws TwException, and an open
// font sizes and renders a few glyphs without failing.
#include "foundation/core/exception.h"
#include "windows/font.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TwFont font;
    try {
        font.LoadFromMemory(data, static_cast<std::int32_t>(size));
        font.SetSyntheticStyle((size & 1) != 0, (size & 2) != 0);
        font.SetCharSize(-12, -12);
    } catch (const TwException&) {
        return 0;
    }
    for (const char32_t code : {U'A', U' ', U'g', U'\u00e4', U'\U0001F600'}) {
        font.GetGlyph(code);
    }
    font.GetTextWidth(TwString("Quill"));
    return 0;
}
