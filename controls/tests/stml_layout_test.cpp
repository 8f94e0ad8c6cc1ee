// Rich-text layout and drawing: line breaking at several widths, alignment and justification,
// single-line paragraphs, inverse video, table widths and the placement of objects.
#include "controls/stml/document.h"
#include "controls/stml/table.h"
#include "controls/tests/stml_test_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Kind = TwSTMLRecordingDrawer::Kind;

class TwSTMLLayoutTest : public TwSTMLFixture {
protected:
    std::int32_t HeightAt(const TwSTML& document, std::int32_t width) {
        return document.HeightForWidth(*drawer, -1, width, nullptr);
    }
    void DrawAt(const TwSTML& document, const TwRect& rect) {
        // Clears the earlier calls, so that what a test reads comes from this one drawing. Results
        // from before must be copied first, as the tests do by taking them by value.
        drawer->calls.clear();
        document.Draw(*drawer, rect, -1, TwColor{});
    }
    // Greedy breaking with whole words (every word narrower than the width).
    int ReferenceLines(const std::vector<std::string>& words, std::int32_t width) {
        int lines = 1;
        std::int32_t used = 0;
        for (const std::string& word : words) {
            const std::int32_t w = TextWidth(word.c_str());
            // A width of 0 marks the start of the text, where no blank is added. Later a blank
            // counts only together with the word after it. With words of 30, 20 and 40, a blank of
            // 5 and a width of 60, the first two take 55 and the third starts line two.
            if (used == 0) {
                used = w;
            } else if (used + Advance(u' ') + w <= width) {
                used += Advance(u' ') + w;
            } else {
                ++lines;
                used = w;
            }
        }
        return lines;
    }
};

TEST_F(TwSTMLLayoutTest, BreaksLinesLikeGreedyWordWrapAtEveryWidth) {
    const std::vector<std::string> words = {"Lorem",       "ipsum",      "dolor", "sit", "amet,",
                                            "consectetur", "adipiscing", "elit",  "sed", "do"};
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    const TwSTML document(TwString(text.c_str()));
    // The reference count cannot split a word, so the tested widths begin at the widest one.
    const std::int32_t widest = TextWidth("consectetur");
    EXPECT_EQ(document.MinimalWidth(*drawer, -1), widest);
    // The last width is that of the whole text, where the fit is exact and must still give a
    // single line.
    for (const std::int32_t width :
         {widest, widest + 7, 90, 131, 200, 333, TextWidth(text.c_str())}) {
        std::int32_t used = 0;
        EXPECT_EQ(document.HeightForWidth(*drawer, -1, width, &used),
                  ReferenceLines(words, width) * Line())
            << "width " << width;
        // The measured width may be smaller than the one offered but never larger.
        EXPECT_LE(used, width);
    }
    EXPECT_EQ(HeightAt(document, 100000), Line());
}

TEST_F(TwSTMLLayoutTest, SizesOfEmptyAndPlainDocumentsAndTheWidthForAHeight) {
    // A document without content has no height, while a paragraph takes a line even when it is
    // empty.
    EXPECT_EQ(HeightAt(TwSTML(TwString("")), 100), 0) << "an empty document";
    EXPECT_EQ(HeightAt(TwSTML(TwString("<p>")), 100), Line()) << "an empty paragraph";
    const TwSTML plain(TwString("alpha beta gamma"));
    const std::int32_t natural = TextWidth("alpha beta gamma");
    EXPECT_EQ(plain.NaturalHeight(*drawer, -1), Line());
    EXPECT_EQ(plain.WidthForHeight(*drawer, -1, Line()), natural);
    EXPECT_EQ(plain.WidthForHeight(*drawer, -1, Line() - 1), natural)
        << "below one line: the natural width";
    // Checked from both sides: this width gives two lines and one pixel less gives more.
    const std::int32_t twoLines = plain.WidthForHeight(*drawer, -1, 2 * Line());
    EXPECT_EQ(HeightAt(plain, twoLines), 2 * Line());
    EXPECT_GT(HeightAt(plain, twoLines - 1), 2 * Line()) << "the narrowest such width";
    EXPECT_EQ(HeightAt(TwSTML(TwString("a<b>b</b><p>c")), 50), 2 * Line());
    // Each paragraph is as high as its own font needs, so the bold one adds the bold line height.
    EXPECT_EQ(TwSTML(TwString("a<p><b>b")).NaturalHeight(*drawer, -1),
              Line() + style.bold.GetLineHeight());
}

TEST_F(TwSTMLLayoutTest, AlignmentPlacesTheLine) {
    // Free widths 10 and 11: the odd pixel of a centred line goes to the left.
    const std::int32_t lineWidth = TextWidth("ab");
    struct Case {
        const char* markup;
        std::int32_t free;
        std::int32_t offset;
    };
    for (const Case& c :
         {Case{"<left>ab", 10, 0}, Case{"<center>ab", 10, 5}, Case{"<center>ab", 11, 6},
          Case{"<right>ab", 11, 11}, Case{"<justify>ab", 11, 0}}) {
        // The right edge is inclusive, hence the - 1: the box is exactly c.free pixels wider than
        // the line.
        DrawAt(TwSTML(TwString(c.markup)), {20, 5, 20 + lineWidth + c.free - 1, 40});
        const auto glyphs = drawer->Of(Kind::Glyph);
        ASSERT_EQ(glyphs.size(), 2u) << c.markup;
        // The odd free pixel shows the rounding: 11 centred gives an offset of 6. The justified
        // text is a last line and therefore stays at the left.
        EXPECT_EQ(PenX(glyphs[0], u'a'), 20 + c.offset) << c.markup << " free " << c.free;
    }
}

TEST_F(TwSTMLLayoutTest, JustifiedLinesEndAtTheRightEdgeAtEveryWidth) {
    const std::vector<std::string> words = {"Quick", "brown", "foxes", "jump", "over", "lazy",
                                            "dogs",  "and",   "run",   "far",  "away", "again"};
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    const TwSTML document(TwString(text.c_str()));
    for (const std::int32_t width : {TextWidth("brown") + 3, 77, 101, 150, 233}) {
        DrawAt(document, {3, 0, 3 + width - 1, 299});
        const auto glyphs = drawer->Of(Kind::Glyph);
        // Lines by greedy word wrap; every line but the last is justified.
        std::size_t glyph = 0;
        std::string line;
        auto check = [&](bool last) {
            // The blank or the end after the line counts as an item too, so a line of n characters
            // has n gaps. "Quick brown" with 25 free pixels gets 25 / 11 = 2 for each gap; the 3
            // left over go to its blank and the last glyph ends 2 pixels before the edge. A single
            // word of 5 characters with 8 free gets 1 for each gap, keeps 3 and ends 4 before it.
            const std::int32_t items = static_cast<std::int32_t>(line.size()) + 1;
            const std::int32_t free = width - TextWidth(line.c_str());
            const std::int32_t perItem = free / (items - 1);
            const auto blanks = std::count(line.begin(), line.end(), ' ');
            // The remainder goes to the blanks inside the line; a line without one keeps it.
            const std::int32_t kept = blanks == 0 ? free - (items - 1) * perItem : 0;
            // Blanks are not drawn and have no glyph to count.
            glyph += line.size() - static_cast<std::size_t>(blanks);
            // Guards the index below. Inside a lambda the assertion leaves just the lambda, and
            // the loop over the words goes on.
            ASSERT_LE(glyph, glyphs.size());
            const char16_t code = static_cast<char16_t>(line.back());
            const std::int32_t end = PenX(glyphs[glyph - 1], code) + Advance(code);
            if (last) {
                EXPECT_EQ(end, 3 + TextWidth(line.c_str())) << "width " << width << ": " << line;
            } else {
                EXPECT_EQ(end, 3 + width - perItem - kept) << "width " << width << ": " << line;
            }
        };
        for (const std::string& word : words) {
            const std::string longer = line.empty() ? word : line + " " + word;
            // A word moves to the next line when it no longer fits with its blank. A word at the
            // start of a line is taken in any case, so no empty line is checked.
            if (!line.empty() && TextWidth(longer.c_str()) > width) {
                check(false);
                line = word;
            } else {
                line = longer;
            }
        }
        check(true);
        // A mismatch means that glyphs were drawn beyond the expected lines, or too few of them.
        EXPECT_EQ(glyph, glyphs.size());
    }
}

TEST_F(TwSTMLLayoutTest, JustifiedLinesFillTheBoxExceptTheLastAndHardBreaks) {
    const char* text = "aa bb cc dd ee ff gg hh&#10;ii jj";
    const std::int32_t x1 = 10;
    // Room for four words and 5 pixels over, which is what the first line has to share out.
    const std::int32_t width = TextWidth("aa bb cc dd") + 5;
    const TwRect box{x1, 0, x1 + width - 1, 200};
    // Drawn once with the left tag for comparison. The same text without a tag is justified, so
    // that is the default.
    DrawAt(TwSTML(TwString((std::string("<left>") + text).c_str())), box);
    const auto left = drawer->Of(Kind::Glyph);
    DrawAt(TwSTML(TwString(text)), box);
    const auto justified = drawer->Of(Kind::Glyph);
    ASSERT_EQ(left.size(), justified.size());
    ASSERT_EQ(justified.size(), 20u);
    // Line one is "aa bb cc dd " (12 items, the blank not drawn): 11 gaps share the free width,
    // the remainder goes to the blanks, and the last glyph ends at the box's right edge less
    // the per-item extra that follows it.
    const std::int32_t free = width - TextWidth("aa bb cc dd");
    // With 5 free pixels this is 5 / 11 = 0, so the three blanks inside the line take all five and
    // the last glyph ends at the box's edge.
    const std::int32_t perItem = free / 11;
    EXPECT_EQ(PenX(justified[7], u'd') + Advance(u'd'), x1 + width - perItem);
    EXPECT_EQ(PenX(justified[0], u'a'), x1);
    // Glyph 2 is the first "b", the first one behind a blank; it has to stand further right than
    // in the left-aligned text.
    EXPECT_GT(justified[2].rect.left, left[2].rect.left);
    // "ee ff gg hh" ends with a line feed and "ii jj" ends the text: both as left-aligned.
    for (std::size_t i = 8; i < justified.size(); ++i) {
        EXPECT_EQ(justified[i].rect.left, left[i].rect.left) << i;
        EXPECT_EQ(justified[i].rect.top, left[i].rect.top) << i;
    }
}

TEST_F(TwSTMLLayoutTest, LongWordsBreakBetweenCharactersAndATooNarrowBoxDrawsNothing) {
    const TwSTML word(TwString("abcdefgh"));
    // Three characters fit, so the word breaks into "abc", "def" and "gh", with no glyph lost at
    // the breaks.
    const std::int32_t width = TextWidth("abc") + 1;
    EXPECT_EQ(HeightAt(word, width), 3 * Line());
    DrawAt(word, {0, 0, width - 1, 100});
    EXPECT_EQ(drawer->Of(Kind::Glyph).size(), 8u);
    // The inclusive right edge makes the box one pixel narrower than the letter "a", so not even
    // one character fits.
    DrawAt(word, {0, 0, Advance(u'a') - 2, 100});
    EXPECT_TRUE(drawer->Of(Kind::Glyph).empty());
    EXPECT_EQ(HeightAt(word, Advance(u'a') - 1), Line()) << "no line: one empty line high";
}

TEST_F(TwSTMLLayoutTest, SingleLineParagraphs) {
    const TwSTML broken(TwString("ab&#10;cd"), true);
    // The box is 3 pixels wide, and the two letters before the line feed are drawn all the same.
    DrawAt(broken, {0, 0, 2, 50});
    EXPECT_EQ(drawer->Of(Kind::Glyph).size(), 2u) << "up to the line feed, never wrapped";
    const TwSTML words(TwString("one two"), true);
    // A single-line paragraph cannot wrap, so its minimal width is the whole text instead of its
    // widest word.
    EXPECT_EQ(words.MinimalWidth(*drawer, -1), TextWidth("one two"));
    EXPECT_EQ(TwSTML(TwString("one two")).MinimalWidth(*drawer, -1), TextWidth("one"));
    const TwSTML mixed(TwString("ab <img icon=ok>"), true);
    DrawAt(mixed, {0, 0, 200, 50});
    EXPECT_EQ(drawer->Of(Kind::Glyph).size(), 2u);
    ASSERT_EQ(drawer->Of(Kind::Stretch).size(), 1u);
    // The icon follows the text directly; the blank before it is not drawn but keeps its width.
    EXPECT_EQ(drawer->Of(Kind::Stretch)[0].rect.left, TextWidth("ab "));
}

TEST_F(TwSTMLLayoutTest, InverseRunsOnNormalAndInvertedBackgrounds) {
    // A known black makes both inversions easy to read: the brightness turned round is white.
    style.colours[TwStdColor::Text] = TwColor{0, 0, 0, 255};
    DrawAt(TwSTML(TwString("<ci>x</ci>")), {0, 0, 99, 30});
    auto fills = drawer->Of(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].colour, (TwColor{0, 0, 0, 255})) << "filled in the text colour";
    // The fill covers the advance of the character and the full line height, not just the glyph's
    // outline.
    EXPECT_EQ(fills[0].rect, (TwRect{0, 0, Advance(u'x') - 1, Line() - 1}));
    EXPECT_EQ(drawer->Of(Kind::Glyph)[0].colour, (TwColor{255, 255, 255, 255}))
        << "brightness inverted on a normal background";

    // The cell is inverted itself, so the run's two colours change places: a white fill under a
    // black "x". The "y" outside the run is white on the cell's inverted ground.
    DrawAt(TwSTML(TwString("<tr><td invert=1 padding=0><ci>x</ci>y</tr>")), {0, 0, 99, 30});
    fills = drawer->Of(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].colour, (TwColor{255, 255, 255, 255})) << "inverse video, inverted";
    const auto glyphs = drawer->Of(Kind::Glyph);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].colour, (TwColor{0, 0, 0, 255})) << "its own colour when inverted";
    EXPECT_EQ(glyphs[1].colour, (TwColor{255, 255, 255, 255})) << "plain text on the invert";
}

TEST_F(TwSTMLLayoutTest, RowsShareTheirWidthAmongCells) {
    struct Case {
        const char* markup;
        std::vector<std::int32_t> widths;
    };
    // One case names this size as its width. It makes the cell 20 + 2 x 3 of padding = 26 pixels,
    // and the other cell gets the remaining 274.
    style.sizes[TwStyleSizeMaxStdIconSizeX] = 20;
    const std::int32_t icon = style.icon.GetWidth();
    // Without widths, cells share by whole per cents: three get 33, 33 and 34 of 300, which is 99,
    // 99 and 102. Percentages are not limited to the row, so 150 % gives 450 and leaves nothing
    // for the next cell. A pixel width does not include the padding, by default 2 on each side, so
    // 40 becomes 44.
    const Case cases[] = {
        {"<tr><td>a<td>b</tr>", {150, 150}},
        {"<tr><td>a<td>b<td>c</tr>", {99, 99, 102}},
        {"<tr><td width=100%>a<td>b</tr>", {300, 0}},
        {"<tr><td width=150%>a<td>b</tr>", {450, 0}},
        {"<tr><td width=40>a<td>b</tr>", {44, 256}},
        {"<tr><td autosize=1><img icon=ok><td>b</tr>", {icon + 4, 300 - icon - 4}},
        {"<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
         "fillalpha=50 padding=3>a</td><td valign=center>b</td></tr>",
         {26, 274}},
        // 300 - 2 x 7 - 2 x 3 = 280 shared 33 %, 33 %, 34 %, each rounded down.
        {"<tr cellspaces=7 padding=2 border=1><td>a<td>b<td>c</tr>", {92, 92, 95}},
    };
    for (const Case& c : cases) {
        const TwSTML document(TwString(c.markup));
        // Cell widths are worked out for the width being drawn, so the document is drawn before
        // they are read. The box is 300 pixels wide.
        DrawAt(document, {0, 0, 299, 99});
        // The cast to a reference throws if the first child is not a table row, so a wrong parse
        // ends the test instead of reading a wrong object.
        const auto& row = dynamic_cast<const TwSTMLTableRow&>(*document.children[0]);
        ASSERT_EQ(row.cells.size(), c.widths.size()) << c.markup;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_EQ(row.cells[i]->computedWidth, c.widths[i]) << c.markup << " cell " << i;
        }
    }
}

TEST_F(TwSTMLLayoutTest, RowHeightsAndMeasuredWidths) {
    const TwSTML fixed(TwString("<tr height=5><td>tall<p>text</tr>"));
    // Measuring and drawing differ here: the row reports its 5 pixels but is laid out as high as
    // its cell, two lines and 2 pixels of padding above and below.
    EXPECT_EQ(HeightAt(fixed, 200), 5) << "a pixel height is what the row reports";
    DrawAt(fixed, {0, 0, 199, 99});
    EXPECT_EQ(fixed.children[0]->layoutHeight, 2 * Line() + 4) << "never below its cells";
    const TwSTML full(TwString("<tr height=100%><td>a</tr>"));
    DrawAt(full, {0, 0, 199, 99});
    // A height in per cent is taken from the box being drawn, which is 100 pixels high.
    EXPECT_EQ(full.children[0]->layoutHeight, 100);
    std::int32_t used = 0;
    TwSTML(TwString("<tr><td width=100%>abc<td>zz</tr>")).HeightForWidth(*drawer, -1, 500, &used);
    // The first cell claims the whole width, so the second is left with 0 % and its "zz" is not
    // counted. What remains is "abc" and its padding.
    EXPECT_EQ(used, TextWidth("abc") + 4) << "a 0 % cell adds nothing to the measured width";
}

TEST_F(TwSTMLLayoutTest, ObjectsPlaceThemselvesInTheirBoxes) {
    // An inline icon in a line taller than itself is centred vertically.
    const std::int32_t iconHeight = style.icon.GetHeight();
    // The centring below needs an icon lower than the line, so the test stops here if the fonts
    // and icon do not fit that.
    ASSERT_GT(Line(), iconHeight);
    DrawAt(TwSTML(TwString("X<img icon=ok align=right valign=center>")), {0, 0, 199, 99});
    const auto images = drawer->Of(Kind::Stretch);
    ASSERT_EQ(images.size(), 1u);
    // The icon starts right after the "X" in spite of align=right, which does not move an object
    // inside a line. Vertically, a line of 20 and an icon of 16 would give (20 - 1 - 16) / 2 = 1,
    // so the odd pixels are left below.
    EXPECT_EQ(images[0].rect, (TwRect{Advance(u'X'), (Line() - 1 - iconHeight) / 2,
                                      Advance(u'X') + style.icon.GetWidth() - 1,
                                      (Line() - 1 - iconHeight) / 2 + iconHeight - 1}));

    style.colours[TwStdColor::Shape] = TwColor{10, 20, 30, 255};
    const TwSTML line13(TwString("<hline>"));
    // The line is 1 pixel thick with a margin of 6 on each side. In rows 0 to 12 it is drawn at (0
    // + 12 - 1) / 2 = 5, and from side to side it leaves 6 pixels free at both ends.
    EXPECT_EQ(HeightAt(line13, 100), 13);
    DrawAt(line13, {0, 0, 99, 12});
    const auto fills = drawer->Of(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (TwRect{6, 5, 93, 5})) << "(y1 + y2 - size) / 2";
    EXPECT_EQ(fills[0].colour, (TwColor{10, 20, 30, 200}));

    // The box runs from 0 to 100, so a fraction maps straight to a pixel. The band spans from the
    // value to the middle: 0.2 is pixel 20 and 0.5 is pixel 50.
    DrawAt(TwSTML(TwString("<indicator width=100% height=10 middle=0.5 value=0.2>")),
           {0, 0, 100, 9});
    const auto bands = drawer->Of(Kind::Gradient);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands[0].rect.left, 20);
    EXPECT_EQ(bands.back().rect.right, 50);
    DrawAt(TwSTML(TwString("<indicator width=100% height=10 value=7>")), {0, 0, 100, 9});
    EXPECT_EQ(drawer->Of(Kind::Gradient).back().rect.right, 100) << "clamped to the range";
    // With equal limits the value has no place between them, so nothing is drawn instead of
    // dividing by a range of 0.
    DrawAt(TwSTML(TwString("<indicator width=100% min=1 max=1>")), {0, 0, 100, 9});
    EXPECT_TRUE(drawer->Of(Kind::Gradient).empty()) << "an empty range has no band";
}

TEST_F(TwSTMLLayoutTest, ABareDrawerMeasuresOnlyFixedSizes) {
    // This drawer writes into a plain bitmap and, unlike the recording drawer of the other tests,
    // is given no fonts or icons.
    TwBitmap bitmap(TwSize{20, 20}, false);
    TwDrawerToTwBitmap bare(&bitmap);
    const TwSTML document(TwString("<b>text</b><tr><td>cell<img icon=ok></tr><hline>"));
    // Without fonts and pictures only the cell padding and the line's margins take room.
    EXPECT_EQ(document.MinimalWidth(bare, -1), 13);
    EXPECT_EQ(document.HeightForWidth(bare, -1, 100, nullptr), 4 + 13);
    // Nothing is checked afterwards: the drawing just has to come through without fonts and
    // pictures.
    document.Draw(bare, {0, 0, 19, 19}, -1, TwColor{});
}

} // namespace
