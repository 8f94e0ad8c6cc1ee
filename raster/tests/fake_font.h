// A small font for text tests: fixed advances, a block glyph per drawn character.
#pragma once

#include "windows/font.h"

#include <map>
#include <memory>

// Ascent 7, descent 3, line height 12 unless given. Printable characters advance 4 pixels and draw
// a 3 x 5 block at left 0, top 2 (coverage 255; 'h' draws 128); space advances 2 and tab 3 without
// a mask; 'W' advances 7. Unknown control characters have zero advances.
class TwFakeFont final : public TwFont {
public:
    explicit TwFakeFont(std::int32_t lineHeight = 12) { SetMetrics(7, 3, lineHeight); }

    const TwGlyph& GetGlyph(char32_t code) override {
        auto found = glyphs.find(code);
        if (found != glyphs.end()) {
            return found->second.glyph;
        }
        Entry& entry = glyphs[code];
        if (code == U' ') {
            entry.glyph.advanceX = 2;
        } else if (code == U'\t') {
            entry.glyph.advanceX = 3;
        } else if (code >= 0x20) {
            entry.glyph.advanceX = code == U'W' ? 7 : 4;
            entry.glyph.top = 2;
            entry.mask = std::make_unique<TwAlphaMask>();
            entry.mask->Create(3, 5);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 3; ++x) {
                    entry.mask->Set(x, y, code == U'h' ? 128 : 255);
                }
            }
            entry.mask->BuildRunList();
            entry.glyph.mask = entry.mask.get();
        }
        return entry.glyph;
    }

private:
    struct Entry {
        TwGlyph glyph;
        std::unique_ptr<TwAlphaMask> mask;
    };
    std::map<char32_t, Entry> glyphs;
};
