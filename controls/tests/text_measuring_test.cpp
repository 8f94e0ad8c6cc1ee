// Text measuring with DejaVu Sans: widest word, wrapped height, width for a height.
#include "controls/core/text_measuring.h"

#include "windows/font.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// DejaVu Sans at 12 pixels, two pixels of letter spacing to show that spacing counts.
class TwTextMeasuringTest : public ::testing::Test {
protected:
    void SetUp() override {
        font.Open(TwString("DejaVu Sans"), false, false, false);
        font.SetCharSize(-12, -12);
        font.SetExtraSpacing(2);
    }
    // Expected widths come from the font itself, so the tests hold no pixel numbers and the letter
    // spacing counts on both sides of a comparison.
    std::int32_t Width(const char* text) { return font.GetTextWidth(TwString(text)); }

    TwFont font;
};

TEST_F(TwTextMeasuringTest, LongestWordAddsAdvanceAndSpacingPerCharacter) {
    struct Case {
        const char* text;
        const char* widest;
    };
    // Space, tab and line feed separate words alike. Empty text and text made of separators hold
    // no word, so both have to give the width of an empty string.
    const Case cases[] = {
        {"a bb cccc dd", "cccc"},
        {"word", "word"},
        {"tab\tseparated\nlines", "separated"},
        {"", ""},
        {" \t\n ", ""},
    };
    for (const Case& c : cases) {
        const TwString text(c.text);
        EXPECT_EQ(LongestWordWidth({text, font}), Width(c.widest)) << c.text;
    }
    // The loop compares two results of the same font, which can't show what a width is made of.
    // Four characters at 2 pixels of spacing give 8, so more than 8 means the glyph advances count
    // too.
    EXPECT_GT(Width("cccc"), 4 * 2);
}

TEST_F(TwTextMeasuringTest, HeightGrowsByLinesWhenWrapped) {
    const TwString text("alpha beta gamma delta");
    const std::int32_t line = font.GetLineHeight();
    // No width is negative, so the check on used proves that the call wrote it.
    std::int32_t used = -1;
    EXPECT_EQ(MeasureTextHeight({text, font}, 100000, &used, 0), line);
    EXPECT_EQ(used, Width("alpha beta gamma delta"));
    // Room for the widest word only: one word a line.
    const std::int32_t narrow = LongestWordWidth({text, font});
    EXPECT_EQ(MeasureTextHeight({text, font}, narrow, &used, 0), 4 * line);
    EXPECT_LE(used, narrow);
    // Single line ignores the width.
    EXPECT_EQ(MeasureTextHeight({text, font}, narrow, nullptr, TwMeasureSingleLine), line);
    // Empty text has no line, not one blank line. The single-line call passed nullptr, so used
    // still holds the wrapped width until this call sets it to 0.
    EXPECT_EQ(MeasureTextHeight({TwString(""), font}, 50, &used, 0), 0);
    EXPECT_EQ(used, 0);
}

TEST_F(TwTextMeasuringTest, WidthForHeightTable) {
    const TwString text("alpha beta gamma delta");
    const std::int32_t line = font.GetLineHeight();
    const std::int32_t widestWord = LongestWordWidth({text, font});
    const std::int32_t oneLine = Width("alpha beta gamma delta");
    struct Case {
        std::int32_t height;
        std::int32_t flags;
    };
    // Half a line is a height no width can meet: the height check below skips it, while the width
    // bounds still hold.
    const Case cases[] = {{line, 0}, {2 * line, 0}, {4 * line, 0}, {line / 2, 0}, {100 * line, 0}};
    for (const Case& c : cases) {
        const std::int32_t width = FitTextWidthToHeight({text, font}, c.height, c.flags);
        EXPECT_GE(width, widestWord) << c.height;
        EXPECT_LE(width, oneLine) << c.height;
        if (c.height >= line) {
            EXPECT_LE(MeasureTextHeight({text, font}, width, nullptr, c.flags), c.height)
                << c.height;
        }
    }
    // These are the two ends of the range: one line needs the full text width, and spare height
    // can't push the width below the widest word.
    EXPECT_EQ(FitTextWidthToHeight({text, font}, line, 0), oneLine);
    EXPECT_EQ(FitTextWidthToHeight({text, font}, 100 * line, 0), widestWord);
    // Two lines: the narrowest of the splits.
    EXPECT_EQ(FitTextWidthToHeight({text, font}, 2 * line, 0),
              std::min(std::max(Width("alpha beta"), Width("gamma delta")),
                       std::max(Width("alpha"), Width("beta gamma delta"))));
}

TEST_F(TwTextMeasuringTest, SingleLineWidthIsTheSameForAnyHeight) {
    const TwString text("alpha beta gamma");
    const std::int32_t oneLine = Width("alpha beta gamma");
    EXPECT_EQ(MeasureTextWidth({text, font}, TwMeasureSingleLine), oneLine);
    EXPECT_EQ(MeasureTextWidth({text, font}, 0), Width("gamma"));
    // Content layout flags carry the single-line bit among others (25: centred, middle, single).
    for (std::int32_t height : {0, 5, 1000}) {
        EXPECT_EQ(FitTextWidthToHeight({text, font}, height, TwMeasureSingleLine), oneLine);
        // The flag has to be found as one bit inside the value; comparing the whole value with it
        // would miss it here.
        EXPECT_EQ(FitTextWidthToHeight({text, font}, height, 25), oneLine);
    }
}

} // namespace
