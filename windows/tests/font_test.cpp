// FreeType fonts with DejaVu: the system list, look-up, sizes, styles, glyphs and text layout.
#include "foundation/core/exception.h"
#include "testing/exception_message.h"
#include "testing/temporary_folder.h"
#include "windows/detail/utf8_text.h"
#include "windows/font.h"
#include "windows/text_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// DejaVu Sans at 12 pixels.
class TwDejaVuFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        font.Open(TwString("DejaVu Sans"), false, false, false);
        // Negative sizes are pixels and positive ones are points.
        font.SetCharSize(-12, -12);
    }
    TwFont font;
};

} // namespace

TEST(TwFontListTest, RescanReplacesTheListAndFindsDejaVu) {
    TwFont::ReScanSystemFonts();
    const std::size_t first = TwFont::GetSystemFonts().size();
    ASSERT_GT(first, 0u);
    // Scanning again must replace the list; appending to it would double the count compared below.
    TwFont::ReScanSystemFonts();
    const auto& fonts = TwFont::GetSystemFonts();
    EXPECT_EQ(fonts.size(), first);
    // Neighbours are compared with <= 0 because equal entries may stand side by side in the sorted
    // list.
    for (std::size_t i = 1; i < fonts.size(); ++i) {
        EXPECT_LE(fonts[i - 1]->Compare(*fonts[i]), 0);
    }
    const TwFontDescriptor& regular =
        TwFont::FindFont(TwString("DejaVu Sans"), false, false, false);
    EXPECT_EQ(Utf8(regular.GetName()), "DejaVu Sans");
    EXPECT_FALSE(regular.IsBold());
    const TwFontDescriptor& bold = TwFont::FindFont(TwString("DejaVu Sans"), true, false, false);
    EXPECT_TRUE(bold.IsBold());
    EXPECT_EQ(Utf8(bold.GetName()), "DejaVu Sans");
    // A style name other than regular, italic or bold is part of the name.
    const TwFontDescriptor& boldOblique =
        TwFont::FindFont(TwString("DejaVu Sans Bold Oblique"), true, true, false);
    EXPECT_TRUE(boldOblique.IsItalic());
}

TEST(TwFontListTest, StyleAndFamilyFallbacks) {
    // "DejaVu Sans Bold Oblique" has only a bold italic entry.
    const TwString family("DejaVu Sans Bold Oblique");
    // The last argument permits another style: a plain request is then met by the bold italic
    // entry. With false, the same request throws.
    EXPECT_TRUE(TwFont::FindFont(family, false, false, true).IsBold());
    EXPECT_EQ(MessageOf([&] { TwFont::FindFont(family, false, false, false); }),
              "Font DejaVu Sans Bold Oblique was not found in the system with correct styles.");
    // A family the machine lacks gives DejaVu instead of failing.
    const TwFontDescriptor& missing =
        TwFont::FindFont(TwString("No Such Skin Font"), false, false, true);
    EXPECT_EQ(Utf8(missing.GetName()), "DejaVu Sans");
}

TEST_F(TwDejaVuFontTest, PixelAndPointSizesAgreeAt72Dpi) {
    // FreeType's hinted metrics of DejaVu Sans at 12 pixels.
    EXPECT_EQ(font.GetAscent(), 12);
    EXPECT_EQ(font.GetDescent(), 3);
    // The line height is the sum of ascent and descent, 12 + 3, with no extra gap between lines.
    EXPECT_EQ(font.GetLineHeight(), 15);
    const std::int32_t ascent = font.GetAscent();
    // At 72 dpi a point is one pixel, so 12 points give 12 * 72 / 72 = 12 pixels and the same
    // metrics as -12.
    font.SetCharSize(12, 12);
    EXPECT_EQ(font.GetAscent(), ascent);
    EXPECT_EQ(font.GetRequestedHeight(), 12);
    // A size can only be applied to an open face, so a font that was never opened refuses it.
    TwFont closed;
    EXPECT_EQ(MessageOf([&] { closed.SetCharSize(-12, -12); }),
              "Unable to accept required font size.");
}

TEST_F(TwDejaVuFontTest, GlyphMetricsAndTheCache) {
    const TwGlyph& blank = font.GetGlyph(U' ');
    // A blank has nothing to draw and therefore no mask, but it still moves the pen. Code that
    // draws glyphs must test the mask for null.
    EXPECT_EQ(blank.mask, nullptr);
    EXPECT_EQ(blank.advanceX, 4);
    const TwGlyph& letter = font.GetGlyph(U'H');
    ASSERT_NE(letter.mask, nullptr);
    EXPECT_EQ(letter.advanceX, 9);
    // A capital stands on the base line and reaches up to its cap height.
    EXPECT_EQ(letter.top + letter.mask->GetHeight(), font.GetAscent());
    EXPECT_TRUE(letter.mask->HasRunList());
    // The same address proves that the second request was answered from the cache and not rendered
    // again.
    EXPECT_EQ(&font.GetGlyph(U'H'), &letter);
    EXPECT_EQ(font.GetCachedGlyphCount(), 2);
    // Codes sharing a bucket (equal low six bits) stay apart.
    EXPECT_EQ(font.GetGlyph(U'\u0148').advanceX, 7); // 0x148 and 'H' (0x48)
    // Both codes give 8 under the mask 0x3F. Asking for 'H' again after the newcomer shows that
    // sharing a bucket neither replaces an entry nor mixes two up.
    EXPECT_EQ(font.GetGlyph(U'H').advanceX, 9);
    EXPECT_EQ(font.GetCachedGlyphCount(), 3);
    // A closed font renders every code empty.
    TwFont closed;
    // Unlike SetCharSize, asking a closed font for a glyph does not throw; it gives an empty glyph
    // with no advance.
    EXPECT_EQ(closed.GetGlyph(U'H').advanceX, 0);
    EXPECT_EQ(closed.GetGlyph(U'H').mask, nullptr);
    EXPECT_EQ(font.GetTextWidth(TwString()), 0);
    EXPECT_EQ(font.GetTextWidth(TwString("H H")), 9 + 4 + 9);
    font.SetExtraSpacing(1);
    // The extra pixel is added after each of the three characters, the last one included: 22 + 3 =
    // 25.
    EXPECT_EQ(font.GetTextWidth(TwString("H H")), 9 + 4 + 9 + 3);
    font.SetCharSize(-20, -20);
    // Cached masks belong to one size, so a new size has to drop them all or old shapes would be
    // returned.
    EXPECT_EQ(font.GetCachedGlyphCount(), 0);
}

TEST_F(TwDejaVuFontTest, SyntheticStyles) {
    font.SetSyntheticStyle(true, true);
    // The values are 16.16 fixed point, where 0x10000 is 1.0: 0x14000 widens by 1.25 for bold and
    // 0x4000 slants by 0.25 for italic.
    EXPECT_EQ(font.GetTransform(), (std::array<std::int32_t, 4>{0x14000, 0x4000, 0, 0x10000}));
    EXPECT_TRUE(font.IsBold());
    EXPECT_TRUE(font.IsItalic());
    // Setting the same styles again must not multiply them onto the existing transform, which
    // would widen the glyphs a second time.
    font.SetSyntheticStyle(true, true);
    EXPECT_EQ(font.GetTransform(), (std::array<std::int32_t, 4>{0x14000, 0x4000, 0, 0x10000}));
    TwFont bold;
    bold.Open(TwString("DejaVu Sans"), true, false, false);
    bold.SetSyntheticStyle(true, false);
    // The opened face is bold already, so no widening is added and the transform stays the
    // identity.
    EXPECT_EQ(bold.GetTransform(), (std::array<std::int32_t, 4>{0x10000, 0, 0, 0x10000}));
}

TEST(TwFontFileTest, NonAsciiPathsAndBadFiles) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.GetPath() / "Schrift-\u00e4\u00f6.ttf";
    std::filesystem::copy_file(DejaVuSans, path);
    TwFontDescriptor descriptor;
    // The path goes from UTF-8 into a TwString and has to come back as the same bytes for the file
    // to be found.
    descriptor.SetFileName(TwStringFromUTF8(path.c_str()));
    TwFont font;
    font.LoadFromFile(descriptor);
    EXPECT_EQ(Utf8(font.GetName()), "DejaVu Sans");
    EXPECT_EQ(Utf8(font.GetFileName()), path.string());

    const std::filesystem::path text = folder.GetPath() / "not a font.ttf";
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before the font loader opens it.
    std::ofstream(text) << "plain text, not a font";
    descriptor.SetFileName(TwStringFromUTF8(text.c_str()));
    EXPECT_EQ(MessageOf([&] { font.LoadFromFile(descriptor); }),
              "Invalid file contents. Unknown font file format.");
    // The font was open from the successful load above; a failed load closes it instead of keeping
    // the old face.
    EXPECT_FALSE(font.IsOpen());

    std::ifstream file(DejaVuSans, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string data = bytes.str();
    font.LoadFromMemory(data.data(), static_cast<std::int32_t>(data.size()));
    EXPECT_TRUE(font.IsOpen());
    // A font from memory has no file, so the name of the earlier file must not remain.
    EXPECT_TRUE(font.GetFileName().IsEmpty());
    // A truncated face is refused.
    EXPECT_NE(MessageOf([&] { font.LoadFromMemory(data.data(), 200); }), NoException);
    EXPECT_FALSE(font.IsOpen());
}

namespace {

// The source points into the text member and the cursor is given the address of the source. A
// copied or moved Layout would still refer to the old object, so instances stay where they are
// built.
struct Layout {
    std::u32string text;
    TextLayoutCursor::Source source;
    TextLayoutCursor cursor;
    Layout(TwFont& font, const char32_t* chars, std::int32_t width, std::int32_t flags)
        : text(chars) {
        source.text = text.data();
        source.length = static_cast<std::int32_t>(text.size());
        source.font = &font;
        // Edges are inclusive: a width of 15 gives the right edge 14, and the bottom edge 99
        // leaves 100 rows, enough for every case here.
        cursor.Start(0, 0, width - 1, 99, &source, flags);
    }
};

} // namespace

TEST_F(TwDejaVuFontTest, TextLayoutBreaks) {
    // "H H": 9 + 4 + 9 pixels.
    Layout afterBlank(font, U"H H", 15, TwTextAlignLeft);
    EXPECT_EQ(afterBlank.cursor.lineCount, 2);
    // After Start the cursor describes the first line. "H " takes 9 + 4 = 13 of 15 pixels and the
    // next H would reach 22, so the line holds two characters, the blank included.
    EXPECT_EQ(afterBlank.cursor.characterCount, 2);
    EXPECT_EQ(afterBlank.cursor.totalHeight, 2 * font.GetLineHeight());
    Layout insideWord(font, U"HHH", 20, TwTextAlignLeft);
    // There is no blank to break at, so the word itself is split: two letters take 18 of 20 pixels
    // and a third would need 27.
    EXPECT_EQ(insideWord.cursor.lineCount, 2);
    EXPECT_EQ(insideWord.cursor.characterCount, 2);
    Layout centred(font, U"H", 21, TwTextAlignCentre);
    // The free space is 21 - 9 = 12 pixels; the added 1 rounds an odd remainder up, and here 13 >>
    // 1 gives 6.
    EXPECT_EQ(centred.cursor.penX, (21 - 9 + 1) >> 1);
    Layout tooNarrow(font, U"H H", 5, TwTextAlignLeft);
    // Not even one 9-pixel letter fits into 5 pixels. The layout gives up with no lines instead of
    // looping without progress.
    EXPECT_EQ(tooNarrow.cursor.lineCount, 0);
}
