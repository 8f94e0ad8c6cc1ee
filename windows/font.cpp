// Opening, sizing and styling FreeType faces, and the glyph cache.
#include "windows/font.h"

#include "foundation/core/exception.h"
#include "foundation/string/char_buffer.h"
#include "windows/detail/file_contents_error.h"
#include "windows/detail/freetype_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

// Loads a font face from a file or from memory, sizes it, slants or widens it, and turns
// characters into cached coverage masks. Both loads close the old face first and end in
// FinishLoad, which either throws with the font closed or takes name and styles from the face.
// Line metrics are zero after a load until a size is set. GetTextWidth asks GetGlyph for each
// character, and GetGlyph calls RenderGlyph on a cache miss. Changes of face, size or style empty
// the cache, because the stored glyphs depend on them.
constexpr FT_Error UnknownFileFormat = 2;

[[noreturn]] void ThrowFontSize() {
    TwThrowTranslated("Unable to accept required font size.");
}

} // namespace

TwFont::TwFont() = default;

TwFont::~TwFont() {
    Close();
}

void TwFont::SetMetrics(std::int32_t newAscent, std::int32_t newDescent,
                        std::int32_t newLineHeight) noexcept {
    ascent = newAscent;
    descent = newDescent;
    lineHeight = std::max(newLineHeight, newAscent + newDescent);
}

void TwFont::Open(const TwString& name, bool bold, bool italic, bool fallback) {
    const TwFontDescriptor& descriptor = FindFont(name, bold, italic, fallback);
    LoadFromFile(descriptor);
    // Has to follow the load: Close resets the transform, and the flags read from the real face
    // decide which styles are synthesised.
    SetSyntheticStyle(bold, italic);
}

void TwFont::FinishLoad(int error) {
    if (error != 0) {
        // Keeps the font closed, so that a later Close releases nothing.
        face = nullptr;
        TwThrowInvalidFileContents(error == UnknownFileFormat ? "Unknown font file format."
                                                              : "Invalid font file format.");
    }
    SetFromFace(face);
    ascent = descent = lineHeight = 0;
}

void TwFont::LoadFromFile(const TwFontDescriptor& descriptor) {
    // The descriptor may be this font itself: keep its path before closing.
    const TwString path = descriptor.GetFileName();
    Close();
    const TwCharBuffer bytes = path.ToUTF8(true);
    FT_Face opened = nullptr;
    const FT_Error error = FT_New_Face(TwFreeTypeLibrary(), bytes.GetChars(), 0, &opened);
    face = opened;
    FinishLoad(error);
    // Set last because Close clears the path; after a failed load it stays empty.
    SetFileName(path);
}

void TwFont::LoadFromMemory(const void* data, std::int32_t size) {
    Close();
    FT_Face opened = nullptr;
    // An empty buffer never reaches FreeType and is reported as an unknown format.
    const FT_Error error =
        size <= 0 ? static_cast<FT_Error>(UnknownFileFormat)
                  : FT_New_Memory_Face(TwFreeTypeLibrary(), static_cast<const FT_Byte*>(data), size,
                                       0, &opened);
    face = opened;
    FinishLoad(error);
}

void TwFont::Close() noexcept {
    ClearGlyphCache();
    if (face != nullptr) {
        FT_Done_Face(face);
        face = nullptr;
    }
    transform = {0x10000, 0, 0, 0x10000};
    ClearDescriptor();
}

void TwFont::SetSyntheticStyle(bool bold, bool italic) {
    ClearGlyphCache();
    std::uint8_t flags = GetStyleFlags();
    std::array<std::int32_t, 4> matrix{};
    if (italic && !IsItalic()) {
        flags |= Italic;
        if (bold && !IsBold()) {
            flags |= Bold;
            // In 16.16, 0x14000 is 1.25 and 0x4000 is 0.25, so x becomes 1.25x + 0.25y: the slant
            // moves a point 16 pixels above the baseline 4 to the right.
            matrix = {0x14000, 0x4000, 0, 0x10000};
        } else {
            matrix = {0x10000, 0x4000, 0, 0x10000};
        }
    } else if (bold && !IsBold()) {
        flags |= Bold;
        matrix = {0x14000, 0, 0, 0x10000};
    } else {
        return;
    }
    SetStyleFlags(flags);
    transform = matrix;
    if (face != nullptr) {
        FT_Matrix m{matrix[0], matrix[1], matrix[2], matrix[3]};
        FT_Set_Transform(face, &m, nullptr);
    }
}

void TwFont::SetCharSize(double a, double b) {
    ClearGlyphCache();
    if (face == nullptr) {
        ThrowFontSize();
    }
    FT_Error error = 0;
    // Sizes beyond what 26.6 values hold are refused, not wrapped.
    constexpr double Largest = 1.0e5;
    // The negated comparisons also refuse NaN, which fails every <= test.
    if (!(std::abs(a) <= Largest) || !(std::abs(b) <= Largest)) {
        ThrowFontSize();
    }
    if (a >= 0 && b >= 0) {
        // FreeType takes the width first, in 1/64 point, and reads resolution 0 as 72 dots per
        // inch: a = 12 gives 768, which is 12 pixels.
        error = FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(b * 64),
                                 static_cast<FT_F26Dot6>(a * 64), 0, 0);
    } else {
        // One negative argument is enough to get here. A positive one is clamped to 0, which
        // FreeType takes as "same as the other": a = -16, b = 8 gives 16 by 16 pixels.
        error = FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(std::max(0.0, -b)),
                                   static_cast<FT_UInt>(std::max(0.0, -a)));
    }
    if (error != 0 || face->size == nullptr) {
        ThrowFontSize();
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    const auto newAscent = static_cast<std::int32_t>(metrics.ascender / 64);
    // The descender is negative below the baseline: -256 becomes 4. With ascender 960 (15) and
    // height 1152 (18), the line height ends as max(18, 19) = 19.
    const auto newDescent = static_cast<std::int32_t>(-metrics.descender / 64);
    const auto height = static_cast<std::int32_t>(metrics.height / 64);
    if (std::max(height, newAscent + newDescent) <= 0) {
        ThrowFontSize();
    }
    SetMetrics(newAscent, newDescent, height);
    requestedHeight = a;
    requestedWidth = b;
}

void TwFont::ClearGlyphCache() noexcept {
    for (auto& bucket : cache) {
        bucket.clear();
    }
    cachedGlyphs = 0;
}

void TwFont::RenderGlyph(char32_t code, TwGlyph& glyph, std::unique_ptr<TwAlphaMask>& mask) {
    glyph = TwGlyph{};
    mask.reset();
    if (face == nullptr || FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0) {
        return;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A space has no bitmap: its mask stays null, but the advances below are still filled in.
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        mask = std::make_unique<TwAlphaMask>();
        mask->Create(static_cast<std::int32_t>(bitmap.width),
                     static_cast<std::int32_t>(bitmap.rows));
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            // The cast keeps the product signed, since pitch can be negative.
            const unsigned char* row =
                bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (unsigned x = 0; x < bitmap.width; ++x) {
                if (row[x] != 0) {
                    mask->Set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), row[x]);
                }
            }
        }
        mask->BuildRunList();
        glyph.mask = mask.get();
    }
    glyph.advanceX = static_cast<std::int32_t>(slot->advance.x / 64);
    glyph.advanceY = static_cast<std::int32_t>(slot->advance.y / 64);
    glyph.left = slot->bitmap_left;
    // bitmap_top counts up from the baseline, top counts down from the line's top: ascent 15 and
    // bitmap_top 11 give 4.
    glyph.top = ascent - slot->bitmap_top;
}

const TwGlyph& TwFont::GetGlyph(char32_t code) {
    // Works as a modulo because Buckets is a power of two: 0x41 and 0x81 both land in bucket 1.
    auto& bucket = cache[code & (Buckets - 1)];
    const auto place = std::lower_bound(
        bucket.begin(), bucket.end(), code,
        [](const std::unique_ptr<CachedGlyph>& entry, char32_t key) { return entry->code < key; });
    if (place != bucket.end() && (*place)->code == code) {
        return (*place)->glyph;
    }
    auto entry = std::make_unique<CachedGlyph>();
    entry->code = code;
    // A failed render is cached like any other glyph.
    RenderGlyph(code, entry->glyph, entry->mask);
    const TwGlyph& glyph = entry->glyph;
    // An override of RenderGlyph must not touch this cache, or place would be stale here. Entries
    // are separate heap objects, so references to their glyphs survive the vector's growth.
    bucket.insert(place, std::move(entry));
    ++cachedGlyphs;
    return glyph;
}

std::int32_t TwFont::GetTextWidth(const TwString& text) {
    std::int32_t width = 0;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        char32_t code = text[i];
        // A surrogate pair is one character.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired surrogate is
            // looked up as it stands.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        width += GetGlyph(code).advanceX + extraSpacing;
    }
    return width;
}
