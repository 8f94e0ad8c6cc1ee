// TwFont: a FreeType face sized in points or pixels, with synthetic styles and a glyph cache.
#pragma once

#include "foundation/string/string.h"
#include "windows/alpha_mask.h"
#include "windows/font_descriptor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One rendered character. Owned by its font's glyph cache; valid until the cache is cleared (a
// change of face, size or style) or the font is destroyed.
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

// A font is closed (no face) or open. Text drawing reads its line metrics and glyphs; subclasses
// may serve glyphs of their own by overriding GetGlyph. Fonts, their caches and the system font
// list belong to the GUI thread: nothing here locks.
class TwFont : public TwFontDescriptor {
public:
    TwFont();
    TwFont(const TwFont&) = delete;
    TwFont& operator=(const TwFont&) = delete;
    ~TwFont() override;

    // Rebuilds the system font list from the font files fontconfig knows (the first face of
    // each file that FreeType opens), sorted by Compare. A second scan replaces the list. Never
    // throws; failures end the scan quietly (an unexpected one is reported).
    static void ReScanSystemFonts() noexcept;
    // The system font list, scanned on first use.
    static const std::vector<std::unique_ptr<TwFontDescriptor>>& GetSystemFonts();
    // The entry of the family with the styles; with fallback, the family's first entry when no
    // entry has them. A family missing from the system falls back to "DejaVu Sans" (then
    // "DejaVu Sans Mono", "DejaVu Serif") with the same rules, so a skin's font never fails on a
    // machine that lacks it. Throws "Font {0} was not found in the system." when not even the
    // fallback family is installed, and "Font {0} was not found in the system with correct
    // styles." without fallback. The entry lives as long as the list (until a rescan).
    static const TwFontDescriptor& FindFont(const TwString& name, bool bold, bool italic,
                                            bool fallback);

    // FindFont, LoadFromFile, SetSyntheticStyle.
    virtual void Open(const TwString& name, bool bold, bool italic, bool fallback);
    // Closes, then opens the descriptor's file (UTF-8 path). Throws "Invalid file contents.
    // Unknown font file format." or "... Invalid font file format." (code 256); the font stays
    // closed then. Metrics are 0 until SetCharSize.
    virtual void LoadFromFile(const TwFontDescriptor& descriptor);
    // The same from memory, which must stay alive while the font is open.
    virtual void LoadFromMemory(const void* data, std::int32_t size);
    // Clears the cache, releases the face.
    virtual void Close() noexcept;
    bool IsOpen() const noexcept { return face != nullptr; }

    // Adds synthetic italic (a slant) and bold (a wider transform) the face lacks; styles are
    // never removed. Clears the cache.
    virtual void SetSyntheticStyle(bool bold, bool italic);
    // Sizes a and b >= 0: char height a and width b in points at 72 dots per inch; otherwise
    // pixel height -a and width -b. Sets ascent, descent and line height. Throws "Unable to
    // accept required font size." on a closed font, a FreeType error or a line height <= 0.
    virtual void SetCharSize(double a, double b);
    double GetRequestedHeight() const noexcept { return requestedHeight; }
    double GetRequestedWidth() const noexcept { return requestedWidth; }

    // Deletes every cached glyph and mask.
    virtual void ClearGlyphCache() noexcept;
    std::int32_t GetCachedGlyphCount() const noexcept { return cachedGlyphs; }

    // The glyph of a Unicode code point, rendered on first use and then served from the cache; a
    // character the font cannot load (or a closed font) gives zero advances and no mask.
    virtual const TwGlyph& GetGlyph(char32_t code);
    // Sum over all characters (code points) of advance x plus the extra spacing.
    std::int32_t GetTextWidth(const TwString& text);

    // Pixels from the top of a line to the baseline.
    std::int32_t GetAscent() const noexcept { return ascent; }
    std::int32_t GetDescent() const noexcept { return descent; }
    // At least ascent + descent.
    std::int32_t GetLineHeight() const noexcept { return lineHeight; }
    // Pixels added to every character's advance; 0 in a new font.
    std::int32_t GetExtraSpacing() const noexcept { return extraSpacing; }
    void SetExtraSpacing(std::int32_t pixels) noexcept { extraSpacing = pixels; }

    // The 16.16 transform set by SetSyntheticStyle: {xx, xy, yx, yy}; identity without one.
    const std::array<std::int32_t, 4>& GetTransform() const noexcept { return transform; }

protected:
    // Line height becomes the larger of the given height and ascent + descent.
    void SetMetrics(std::int32_t newAscent, std::int32_t newDescent,
                    std::int32_t newLineHeight) noexcept;
    // Renders one glyph through FreeType into the entry.
    virtual void RenderGlyph(char32_t code, TwGlyph& glyph, std::unique_ptr<TwAlphaMask>& mask);

private:
    struct CachedGlyph {
        char32_t code = 0;
        TwGlyph glyph;
        std::unique_ptr<TwAlphaMask> mask;
    };
    static constexpr int Buckets = 64;

    void FinishLoad(int error);

    FT_FaceRec_* face = nullptr;
    double requestedHeight = 0.0;
    double requestedWidth = 0.0;
    // Bucket i holds the glyphs whose code has low six bits i, sorted by code.
    std::array<std::vector<std::unique_ptr<CachedGlyph>>, Buckets> cache;
    std::int32_t cachedGlyphs = 0;
    std::array<std::int32_t, 4> transform{0x10000, 0, 0, 0x10000};
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t lineHeight = 0;
    std::int32_t extraSpacing = 0;
};
