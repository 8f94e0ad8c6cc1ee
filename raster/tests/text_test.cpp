// Text layout and drawing on a fake font: wrapping, alignment, justification and the shadow.
#include "raster/drawer_to_bitmap.h"
#include "raster/tests/fake_font.h"
#include "raster/tests/recording_step.h"
#include "windows/text_layout.h"

#include <gtest/gtest.h>

namespace {

// One placed line: pen position, width in pixels and number of characters to draw. The comparison
// serves the vectors of lines, and the stream operator makes a failed case print readable values.
struct Line {
    std::int32_t penX;
    std::int32_t penY;
    std::int32_t width;
    std::int32_t drawCount;
    friend bool operator==(const Line&, const Line&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Line& l) {
        return out << "{x " << l.penX << " y " << l.penY << " w " << l.width << " n " << l.drawCount
                   << "}";
    }
};

// Every line the drawing would place, measured as the drawing does.
std::vector<Line> Layout(const char* text, TwRect rect, std::int32_t flags) {
    TwFakeFont font;
    // The source below points into this string, so the string has to outlive the cursor's work.
    const std::u32string codes = TextLayoutCursor::DecodeText(TwString(text));
    TextLayoutCursor::Source source{codes.data(), static_cast<std::int32_t>(codes.size()), &font,
                                    0};
    TextLayoutCursor cursor;
    // Start already measures and places the first line, which is why the loop records a line
    // before it measures one.
    cursor.Start(rect.left, rect.top, rect.right, rect.bottom, &source, flags);
    std::vector<Line> lines;
    // Empty text, or a first character wider than the rectangle, leaves no characters and so no
    // lines.
    if (cursor.characterCount == 0) {
        return lines;
    }
    // Follows the loop of DrawTextLines, recording each line where that one draws its glyphs. The
    // two must stay in step for the expected lines to describe real drawings.
    while (cursor.lineIndex < cursor.lineCount) {
        lines.push_back(Line{cursor.penX, cursor.penY, cursor.lineWidth, cursor.drawCount});
        // Checked after the line is recorded: the first line is kept however low the rectangle is,
        // and a further line may still start exactly on the bottom row.
        if (cursor.nextLineTop > cursor.bottom) {
            break;
        }
        // MeasureLine reads from the source's position, so this must come first. Nothing here
        // reads the characters, and without the assignment the same line would be measured again.
        source.position = cursor.nextLineStart;
        cursor.MeasureLine();
        if (cursor.characterCount > 0) {
            cursor.PlaceLine();
        }
        ++cursor.lineIndex;
    }
    return lines;
}

// A text with its rectangle, flags and expected lines. Right and bottom are inclusive, so {0, 0,
// 11, 99} is 12 pixels wide.
struct LayoutCase {
    const char* name;
    const char* text;
    TwRect rect;
    std::int32_t flags;
    std::vector<Line> lines;
};

// The letters used are 4 wide except W with 7, and lines are 12 apart. Centring W leaves 3 of 10
// pixels and rounds up to x 2; centring vertically leaves 3 of 15 rows and rounds down to y 1. A
// block of 24 rows does not fit in 15, so it starts at the top rather than at -9. A carriage
// return counts as a character to draw but adds no width, and a single line keeps its 8 pixels in
// a rectangle of 6.
const LayoutCase layoutCases[] = {
    {"Empty", "", {0, 0, 99, 99}, 0, {}},
    {"EmptySingleLine", "", {0, 0, 99, 99}, TwTextAlignSingleLine, {}},
    // "ab cd": 8 + 2 + 8; a width of 12 takes "ab" and consumes the space.
    {"BreakAtASpace", "ab cd", {0, 0, 11, 99}, 0, {{0, 0, 8, 2}, {0, 12, 8, 2}}},
    {"WordSplitBetweenCharacters",
     "abcdef",
     {0, 0, 9, 99},
     0,
     {{0, 0, 8, 2}, {0, 12, 8, 2}, {0, 24, 8, 2}}},
    {"NarrowerThanTheFirstCharacter", "abc", {0, 0, 2, 99}, 0, {}},
    {"LineFeedLineFeed", "a\n\nb", {0, 0, 99, 99}, 0, {{0, 0, 4, 1}, {0, 12, 0, 0}, {0, 24, 4, 1}}},
    {"TrailingLineFeedAddsNoLine", "a\n", {0, 0, 99, 99}, 0, {{0, 0, 4, 1}}},
    {"CarriageReturnTakesNoWidth", "a\r\nb", {0, 0, 99, 99}, 0, {{0, 0, 4, 2}, {0, 12, 4, 1}}},
    {"SingleLineStopsAtTheLineFeed", "ab\nc", {0, 0, 5, 99}, TwTextAlignSingleLine, {{0, 0, 8, 2}}},
    // Width 10, line 7 ("aW" minus nothing: 4 + 7 = 11 does not fit; "W" is 7).
    {"CentredOddLeftover", "W", {0, 0, 9, 99}, TwTextAlignCentre, {{2, 0, 7, 1}}},
    {"RightAligned", "W", {0, 0, 9, 99}, TwTextAlignRight, {{3, 0, 7, 1}}},
    {"CentredVertically", "a", {0, 0, 9, 14}, TwTextAlignMiddle, {{0, 1, 4, 1}}},
    {"BottomAligned", "a", {0, 0, 9, 14}, TwTextAlignBottom, {{0, 3, 4, 1}}},
    {"TallBlockStartsAtTop",
     "a\nb",
     {0, 0, 9, 14},
     TwTextAlignBottom,
     {{0, 0, 4, 1}, {0, 12, 4, 1}}},
};

class TwTextLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

} // namespace

TEST_P(TwTextLayoutTest, PlacesTheListedLines) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(Layout(c.text, c.rect, c.flags), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwTextLayoutTest, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwAlignedTextOutTest, JustifiedSpacesShareTheRemainder) {
    TwBitmap target = TwTestBitmap(200, 60);
    TwDrawerToTwBitmap drawer(&target);
    TwFakeFont font;
    const TwString text("a a a a aaaaaa");
    // The long word does not fit after the four short ones, which makes the first line an inner
    // one and so subject to justification.
    drawer.AlignedTextOut(&font, 0, 0, 26, 59, text, TwTextAlignJustify, TwColor{0, 1, 0, 255},
                          TwColorOp::AddAndOverflow);
    // Line 1 "a a a a" is 22 wide in 27: extra 5 over 6 gaps gives step 0 and remainder 5,
    // shared over the 3 spaces as 1, 2, 2; the last glyph ends at 22 + 5 = 27 = right + 1.
    std::vector<int> starts;
    // Finds glyph starts on row 2, a row the glyphs cover: a lit pixel with a dark one to its
    // left. The test for x == 0 comes first so that column -1 is never read. An "a" covers three
    // of its four columns, so neighbours stay apart.
    for (int x = 0; x < 40; ++x) {
        if (target.At(x, 2).green != 0 && (x == 0 || target.At(x - 1, 2).green == 0)) {
            starts.push_back(x);
        }
    }
    // Each start adds the letter's 4, the space's 2 and its share: 0 + 4 + 2 + 1 = 7, then 7 + 6 +
    // 2 = 15 and 15 + 6 + 2 = 23.
    EXPECT_EQ(starts, (std::vector<int>{0, 7, 15, 23}));
    // The last line ends at the end of the text and starts at the left without spreading.
    EXPECT_NE(target.At(0, 14).green, 0);
    // Column 3 is the gap after the first letter; row 14 is row 2 of the second line, which starts
    // at 12.
    EXPECT_EQ(target.At(3, 14).green, 0);
}

TEST(TwAlignedTextOutTest, BlendsGlyphCoverageAndLeavesUncoveredPixels) {
    TwBitmap target = TwTestBitmap(20, 20);
    target.Fill(TwColor{255, 255, 255, 255});
    TwDrawerToTwBitmap drawer(&target);
    TwFakeFont font;
    drawer.AlignedTextOut(&font, 0, 0, 19, 19, TwString("ah"), 0, TwColor{0, 0, 0, 255},
                          TwColorOp::Alphablend);
    // The "a" covers its pixel fully and gives pure black, while the "h" at pen x 4 covers only in
    // part and leaves 126 of the white. Column 3 is the gap between them and row 1 lies above the
    // glyphs; both must keep the exact background.
    EXPECT_EQ(target.At(0, 2), (TwColor{0, 0, 0, 255}));
    EXPECT_EQ(target.At(4, 2), (TwColor{126, 126, 126, 255}));
    EXPECT_EQ(target.At(3, 2), (TwColor{255, 255, 255, 255}));
    EXPECT_EQ(target.At(0, 1), (TwColor{255, 255, 255, 255}));
}

TEST(TwAlignedTextOutTest, ShadowOnlyForFontsTallerThanTenPixels) {
    // 11 and 10 lie on either side of the limit, so the second pass must show no shadow.
    for (std::int32_t lineHeight : {11, 10}) {
        TwBitmap target = TwTestBitmap(20, 20);
        // Background and text are both black, which leaves the white shadow as the one thing that
        // can show.
        target.Fill(TwColor{0, 0, 0, 255});
        TwDrawerToTwBitmap drawer(&target);
        drawer.SetTextShadowAlpha(100);
        TwFakeFont font(lineHeight);
        drawer.AlignedTextOut(&font, 0, 0, 19, 19, TwString("a"), 0, TwColor{0, 0, 0, 255},
                              TwColorOp::Alphablend);
        // The white shadow of alpha ((255 + 1) x 100) >> 8 = 100 shows one pixel right and down.
        const std::uint8_t shadow = lineHeight > 10 ? (255 * 100) >> 8 : 0;
        EXPECT_EQ(target.At(3, 7).blue, shadow) << lineHeight;
        // This pixel belongs to the glyph, whose black text must lie on top of the shadow; (3, 7)
        // is the same pixel moved by one in both directions.
        EXPECT_EQ(target.At(2, 6).blue, 0) << lineHeight;
    }
}

TEST(TwAlignedTextOutTest, NothingForOperationZeroSeventeenAlphaZeroOrNoFont) {
    TwBitmap target = TwTestBitmap(20, 20);
    TwDrawerToTwBitmap drawer(&target);
    TwFakeFont font;
    const TwString text("abc");
    // Each of the four calls has one reason to draw nothing: the operation None, the unlisted
    // operation 17, a colour alpha of 0 and a null font. They share one target, which must still
    // be blank at the end.
    drawer.AlignedTextOut(&font, 0, 0, 19, 19, text, 0, TwColor{9, 9, 9, 255}, TwColorOp::None);
    drawer.AlignedTextOut(&font, 0, 0, 19, 19, text, 0, TwColor{9, 9, 9, 255},
                          static_cast<TwColorOp>(17));
    drawer.AlignedTextOut(&font, 0, 0, 19, 19, text, 0, TwColor{9, 9, 9, 0}, TwColorOp::Copy);
    drawer.AlignedTextOut(nullptr, 0, 0, 19, 19, text, 0, TwColor{9, 9, 9, 255}, TwColorOp::Copy);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Stops at the first changed pixel instead of reporting up to 400 of them.
            ASSERT_EQ(target.At(x, y), TwColor{}) << x << "," << y;
        }
    }
}

// In the literal below, a hex escape takes in every hex digit that follows, so the characters
// right after the escapes must not be digits or letters from a to f.
TEST(TwTextLayoutCursorTest, EightBitTextIsUtf8) {
    // A degree sign and a micro sign, each one code point, and an invalid byte.
    const std::u32string codes =
        TextLayoutCursor::DecodeText(TwString("12\xC2\xB0 5\xC2\xB5s\xFF"));
    EXPECT_EQ(codes, (std::u32string{U'1', U'2', 0xB0, U' ', U'5', 0xB5, U's', 0xFFFD}));
    // Wide text is read as UTF-16: the pair 0xD83D 0xDE00 joins into U+1F600, and the lone low
    // half 0xDC00 becomes the replacement character U+FFFD, as the invalid byte does in 8-bit
    // text.
    const char16_t wide[] = {u'a', 0xD83D, 0xDE00, 0xDC00, 0};
    EXPECT_EQ(TextLayoutCursor::DecodeText(TwString(wide)),
              (std::u32string{U'a', 0x1F600, 0xFFFD}));
}
