// TwFont as text drawing reads it: line metrics and a cache of glyphs with coverage masks.
#pragma once

#include "foundation/core/object.h"
#include "windows/alpha_mask.h"

#include <cstdint>

// One rendered character. Owned by its font's glyph cache; valid while the font lives.
struct TwGlyph {
    std::int32_t advanceX = 0;
    // Non-zero only under a rotating transform.
    std::int32_t advanceY = 0;
    // Pixels from the pen to the mask's first column.
    std::int32_t left = 0;
    // Pixels from the top of a line set in this font to the mask's first row.
    std::int32_t top = 0;
    // Coverage with a run list; null when the glyph has no pixels.
    const TwAlphaMask* mask = nullptr;
};

// The font interface of text drawing. A font renders each glyph on first use and keeps it; the
// cache is filled without a lock, so one font draws on one thread at a time.
class TwFont : public TwObject {
public:
    ~TwFont() override;

    // Pixels from the top of a line to the baseline.
    std::int32_t GetAscent() const noexcept { return ascent; }
    std::int32_t GetDescent() const noexcept { return descent; }
    // At least ascent + descent.
    std::int32_t GetLineHeight() const noexcept { return lineHeight; }
    // Pixels added to every character's advance; 0 in a new font.
    std::int32_t GetExtraSpacing() const noexcept { return extraSpacing; }
    void SetExtraSpacing(std::int32_t pixels) noexcept { extraSpacing = pixels; }

    // The glyph of a Unicode code point; a character the font cannot load gives a glyph with zero
    // advances and no mask.
    virtual const TwGlyph& GetGlyph(char32_t code) = 0;

protected:
    // Line height becomes the larger of the given height and ascent + descent.
    void SetMetrics(std::int32_t newAscent, std::int32_t newDescent,
                    std::int32_t newLineHeight) noexcept;

private:
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t lineHeight = 0;
    std::int32_t extraSpacing = 0;
};
