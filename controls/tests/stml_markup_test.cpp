// Markup into documents: tags, runs and paragraphs, entities, tag sets, tables and objects,
// attribute values, the image table, malformed markup and the bounds on untrusted markup.
#include "controls/stml/document.h"
#include "controls/stml/objects.h"
#include "controls/stml/paragraph.h"
#include "controls/stml/table.h"
#include "controls/tests/stml_test_fixture.h"
#include "foundation/core/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps the low byte of each character, so the result matches a narrow literal exactly only for
// ASCII text. The markup in these tests stays within ASCII.
std::string Narrow(const TwString& text) {
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i) {
        narrow += static_cast<char>(text.GetAt(i));
    }
    return narrow;
}

// Declared ahead because the two functions call each other: a cell's children go through
// DumpChildren, which dumps each child in turn, so nested rows come out to their full depth.
std::string Dump(const TwSTMLItem& item);

// Joins the items with one blank. Dump never returns an empty string, so an empty result here
// means that there are no children.
std::string DumpChildren(const TwSTMLItemList& children) {
    std::string dump;
    for (const std::unique_ptr<TwSTMLItem>& child : children) {
        dump += (dump.empty() ? "" : " ") + Dump(*child);
    }
    return dump;
}

// p<flags>{runs} with empty runs left out; a run is [f<font>.][c<colour>.][!]'text' or
// <img kind:value>; tr{cells}, td{children}; hline, rect, ind.
std::string Dump(const TwSTMLItem& item) {
    // The casts are tried one after another and the first that fits decides the form. A kind that
    // fits none of them ends as "?", which shows in the comparison instead of vanishing.
    if (const auto* paragraph = dynamic_cast<const TwSTMLParagraph*>(&item)) {
        std::string runs;
        for (const TwSTMLRun& run : paragraph->runs) {
            // Skipped before the separator is chosen, so runs without text or object leave no
            // trace. A paragraph holding nothing else prints as p3{}, and expected strings need
            // not know how many such runs the parser left behind.
            if (run.text.IsEmpty() && run.object == nullptr) {
                continue;
            }
            std::string dump = runs.empty() ? "" : " ";
            // The cast of a null object gives null, so a plain text run falls through to the text
            // form. An image run prints only its source, not the font or colour in effect.
            if (const auto* image = dynamic_cast<const TwSTMLImage*>(run.object.get())) {
                runs += dump + "<img" + std::to_string(image->sourceKind) + ":" +
                        std::to_string(image->sourceValue) + ">";
                continue;
            }
            // An index of -1 means that no tag chose a font, and the same holds for the colour
            // below. Font 1 and colour 5 around N therefore print as f1.c5.'N', while plain text
            // prints as 'N'.
            if (run.fontIndex != -1) {
                dump += "f" + std::to_string(run.fontIndex) + ".";
            }
            if (run.colourIndex != -1) {
                dump += "c" + std::to_string(run.colourIndex) + ".";
            }
            if (run.inverse) {
                dump += "!";
            }
            runs += dump + "'" + Narrow(run.text) + "'";
        }
        return "p" + std::to_string(paragraph->flags) + "{" + runs + "}";
    }
    // A row is not printed through DumpChildren, because its cells sit in a list of their own. A
    // row with the cells A and B gives tr{td{p3{'A'}} td{p3{'B'}}}.
    if (const auto* row = dynamic_cast<const TwSTMLTableRow*>(&item)) {
        std::string cells;
        for (const std::unique_ptr<TwSTMLTableCell>& cell : row->cells) {
            cells += (cells.empty() ? "td{" : " td{") + DumpChildren(cell->children) + "}";
        }
        return "tr{" + cells + "}";
    }
    if (const auto* image = dynamic_cast<const TwSTMLImage*>(&item)) {
        return "img" + std::to_string(image->sourceKind) + ":" + std::to_string(image->sourceValue);
    }
    if (dynamic_cast<const TwSTMLLine*>(&item) != nullptr) {
        return "hline";
    }
    if (dynamic_cast<const TwSTMLRectangle*>(&item) != nullptr) {
        return "rect";
    }
    if (dynamic_cast<const TwSTMLIndicator*>(&item) != nullptr) {
        return "ind";
    }
    return "?";
}

struct MarkupCase {
    const char* name;
    const char* markup;
    const char* dump;
};

class TwSTMLMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(TwSTMLMarkupTest, ParsesIntoItems) {
    const MarkupCase& c = GetParam();
    // Set through SetText, not the constructor: SetText throws on malformed markup, while the
    // constructor would turn it into text. A case whose markup stops parsing thus fails with an
    // exception.
    TwSTML document;
    document.SetText(TwString(c.markup));
    EXPECT_EQ(DumpChildren(document.children), c.dump) << c.markup;
}

// The number after p is the paragraph's flags: 1 centred, 2 right, 3 justified, which is also the
// default, plus 16 for a single line, so 19 is 3 + 16. Fonts form a stack that any closing font
// tag pops: in <b><i>x</b>y the fonts 1 and 2 are pushed, </b> takes off 2, and y is left with
// font 1. An image id packs its characters low byte first: AB is 0x41 + 0x42 * 256 = 16961.
const MarkupCase MarkupCases[] = {
    {"BoldThenDefault", "<p><b>{0}</b><p>{1}", "p3{f1.'{0}'} p3{'{1}'}"},
    {"EmptyMiddleParagraph", "a<p><p>b", "p3{'a'} p3{} p3{'b'}"},
    {"AlignmentOutlivesItsClosingTag", "<center>T</center>x", "p1{'T'} p1{'x'}"},
    {"JustifyLeavesAnEmptyParagraph", "<center>a</center><justify></justify>", "p1{'a'} p3{}"},
    {"BlanksJoin", "a  \t\n b", "p3{'a b'}"},
    {"LineFeedEntity", "a&#10;b", "p3{'a\nb'}"},
    {"ClosingFontTagPopsTheTop", "<b><i>x</b>y", "p3{f2.'x' f1.'y'}"},
    {"StackBottomSurvivesUnbalancedClosings", "</b></cred>x", "p3{'x'}"},
    {"LeadingBlanksGoSpaceAfterImageStays", "  lead <img icon=enable> tail",
     "p3{'lead ' <img1:31> ' tail'}"},
    {"ColoursAndInverse", "<cred>r<cblue><ci>b</ci></cblue></cred>d", "p3{c5.'r' c7.!'b' 'd'}"},
    {"TagSetReplaysAndCloses", "<tagset name=\"name\"><b><cred></tagset><name>N</name> t",
     "p3{f1.c5.'N' ' t'}"},
    {"BuiltInTagsComeFirst", "<tagset name=b><i></tagset><b>x", "p3{f1.'x'}"},
    {"EverySetOfTheNameReplays", "<tagset name=x><b></tagset><tagset name=X><cred></tagset><x>y",
     "p3{f1.c5.'y'}"},
    {"SetsUseOtherSets", "<tagset name=a><b></tagset><tagset name=c><a><ci></tagset><c>z",
     "p3{f1.!'z'}"},
    {"TextOutsideCellsIsDropped", "<tr>drop<td>A</td>gone<td>B</tr>after",
     "tr{td{p3{'A'}} td{p3{'B'}}} p3{'after'}"},
    {"NestedRows", "<tr><td><tr><td>in</tr>out</tr>", "tr{td{tr{td{p3{'in'}}} p3{'out'}}}"},
    {"StrayCellsAndUnknownTagsAreIgnored", "<foo>a</foo><td>b</td>", "p3{'ab'}"},
    {"Entities", "&amp;&lt;&gt;&apos;&quot; &zz; &ampX", "p3{'&<>'\" &zz; &'}"},
    {"ListItem", "<li size=1>x</li>y", "tr{td{img1:44} td{p3{'x'}}} p3{'y'}"},
    {"ListItemDefaultBullet", "<li>x", "tr{td{img1:45} td{p3{'x'}}}"},
    {"LineEndsTheParagraph", "a<hline>b", "p3{'a'} hline p3{'b'}"},
    {"RectangleKeepsTheParagraph", "a<rectangle>b<indicator>", "p3{'ab'} rect ind"},
    {"SingleLineAttribute", "<p singleline=1>x<right singleline=0>y", "p19{'x'} p2{'y'}"},
    {"CommentsAndCdata", "a<!-- <b> -->b<![CDATA[<i>]]>", "p3{'ab<i>'}"},
    {"ImageSources", "<img number=7><img id=AB><img bitmap=question>",
     "p3{<img0:7> <img0:16961> <img2:3>}"},
};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters and digits only, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Cases, TwSTMLMarkupTest, ::testing::ValuesIn(MarkupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwSTMLDocumentTest, EscapedTextShowsAsItStandsInsideMarkup) {
    // Tags, entities and stray brackets of the text stay text; the markup around it keeps its
    // meaning.
    for (const char* text :
         {"</b><i>x", "R&D &lt; &amp", "a > b < c", "<p><img number=0>", "&#10;<tr><td>"}) {
        // The escaped text stands between real tags. Font 1 on the text and none on the tail show
        // that both tags were still read as tags, and that no tag inside the text opened or closed
        // anything.
        const TwSTML document(
            TwString("<b>").Concat(TwSTMLEscape(TwString(text))).Concat(TwString("</b> tail")));
        EXPECT_EQ(DumpChildren(document.children), "p3{f1.'" + std::string(text) + "' ' tail'}")
            << text;
    }
    // Text without special characters comes back unchanged, and an empty string stays empty.
    EXPECT_EQ(Narrow(TwSTMLEscape(TwString("plain text"))), "plain text");
    EXPECT_TRUE(TwSTMLEscape(TwString()).IsEmpty());
}

TEST(TwSTMLDocumentTest, SingleLineDefaultMarksEveryParagraph) {
    // The second argument sets the single-line default. It also reaches the paragraph that <p>
    // opens without a singleline attribute, so both show 3 + 16 = 19.
    const TwSTML document(TwString("a<p>b"), true);
    EXPECT_EQ(DumpChildren(document.children), "p19{'a'} p19{'b'}");
    EXPECT_TRUE(document.IsSingleLine());
    EXPECT_FALSE(document.IsWrappable());
}

TEST(TwSTMLDocumentTest, AttributeValues) {
    TwSTML document;
    // One document holds a row, a line and an indicator, which become the three top-level items
    // read below. Number formats differ by attribute: the row's and cells' borderalpha and
    // fillalpha are hexadecimal, while the line's alpha is decimal.
    document.SetText(TwString(
        "<tr padding=0 cellspaces=4 height=100% border=2 borderalpha=80>"
        "<td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3 fill=FF000080>"
        "<td width=40% autosize=1 borderalpha=1F><td width=12><td width=nometric valign=bottom>"
        "</tr><hline size=3 color=red alpha=300 hspace=1 vspace=2 align=right valign=top>"
        "<indicator value=0.25 min=-1 max=2 middle=0.5 color=00FF00 bordercolor=0000FF40>"));
    // An assertion, because the code below indexes the children and must not run on a shorter
    // list.
    ASSERT_EQ(document.children.size(), 3u);
    // A cast to a reference throws std::bad_cast when the item is of another kind, so a wrong item
    // ends the test here instead of being read as a row.
    const auto& row = dynamic_cast<const TwSTMLTableRow&>(*document.children[0]);
    EXPECT_EQ(row.height.kind, TwSTMLSize::Percent);
    EXPECT_EQ(row.height.value, 100);
    EXPECT_EQ(row.cellSpacing, 4);
    EXPECT_EQ(row.border, 2);
    EXPECT_EQ(row.borderAlpha, 0x80);
    ASSERT_EQ(row.cells.size(), 4u);
    const TwSTMLTableCell& icon = *row.cells[0];
    EXPECT_EQ(icon.verticalAlignment, 1);
    EXPECT_EQ(icon.width.kind, TwSTMLSize::Metric);
    EXPECT_EQ(icon.width.metricIndex, TwStyleSizeMaxStdIconSizeX);
    // The attribute reads 50, and 0x50 is 80.
    EXPECT_EQ(icon.fillAlpha, 80) << "fillalpha is hexadecimal";
    EXPECT_EQ(icon.padding, 3);
    // The markup gives red, green, blue and alpha in that order, while TwColor's initialiser takes
    // the red value third. FF000080 is therefore {0, 0, 255, 0x80}.
    EXPECT_EQ(icon.fill, (TwColor{0, 0, 255, 0x80}));
    EXPECT_EQ(row.cells[1]->width.kind, TwSTMLSize::Percent);
    EXPECT_EQ(row.cells[1]->width.value, 40);
    EXPECT_TRUE(row.cells[1]->autosize);
    EXPECT_EQ(row.cells[1]->borderAlpha, 0x1F);
    // This cell has no padding attribute of its own. The row's padding=0 does not reach it, so it
    // keeps the default of 2.
    EXPECT_EQ(row.cells[1]->padding, 2) << "default padding";
    EXPECT_EQ(row.cells[2]->width.kind, TwSTMLSize::Pixels);
    EXPECT_EQ(row.cells[2]->width.value, 12);
    EXPECT_EQ(row.cells[3]->width.kind, TwSTMLSize::Metric);
    EXPECT_EQ(row.cells[3]->width.metricIndex, 0) << "an unknown metric name is index 0";
    // Vertical alignment is 0 for top, 1 for center and 2 for bottom. The first cell, this cell
    // and the line below cover the three values.
    EXPECT_EQ(row.cells[3]->verticalAlignment, 2);

    const auto& line = dynamic_cast<const TwSTMLLine&>(*document.children[1]);
    EXPECT_EQ(line.size, 3);
    // Named colours resolve to an index, the same 5 that the tag <cred> selects in the table
    // above.
    EXPECT_EQ(line.colourIndex, 5);
    // 300 does not fit into a byte. Only the low eight bits stay, 300 - 256 = 44, and the value is
    // not limited to 255.
    EXPECT_EQ(line.alpha, 300 & 0xFF);
    EXPECT_EQ(line.horizontalSpace, 1);
    EXPECT_EQ(line.verticalSpace, 2);
    EXPECT_EQ(line.alignment, 2);
    EXPECT_EQ(line.verticalAlignment, 0);
    EXPECT_EQ(line.width.kind, TwSTMLSize::Percent) << "a line is 100 % wide by default";

    const auto& indicator = dynamic_cast<const TwSTMLIndicator&>(*document.children[2]);
    EXPECT_DOUBLE_EQ(indicator.value, 0.25);
    EXPECT_DOUBLE_EQ(indicator.minimum, -1.0);
    EXPECT_DOUBLE_EQ(indicator.maximum, 2.0);
    EXPECT_DOUBLE_EQ(indicator.middle, 0.5);
    // Six digits carry no alpha, which then is 255. The eight digits of bordercolor below bring
    // their own, 0x40.
    EXPECT_EQ(indicator.fillColour, (TwColor{0, 255, 0, 255}));
    EXPECT_EQ(indicator.borderColour, (TwColor{255, 0, 0, 0x40}));
}

TEST(TwSTMLDocumentTest, MalformedMarkupThrowsFromSetTextAndReadsAsTextInContents) {
    TwSTML parsed;
    try {
        // The attribute y has no value, which makes the tag malformed. By then the parser has
        // already built the paragraph with "kept" and the one with x.
        parsed.SetText(TwString("kept<p>x<b y>"));
        // Reached only when SetText returns normally. Without it a parser that accepted the tag
        // would skip the check of the code unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetCode(), 256);
    }
    EXPECT_EQ(DumpChildren(parsed.children), "p3{'kept'} p3{'x'}") << "built items stay";

    // The constructor does not throw. What precedes the bad tag is still parsed, so the entity is
    // decoded and the two blanks join, and only <b c> stays literal text.
    const TwSTML content(TwString("a &amp;  <b c>"));
    EXPECT_EQ(DumpChildren(content.children), "p3{'a & <b c>'}");
    // The source is kept exactly as given, with the entity and both blanks, whatever the parse
    // made of it.
    EXPECT_EQ(content.GetSource(), TwString("a &amp;  <b c>"));
}

TEST(TwSTMLDocumentTest, CopiesAreDeep) {
    // Declared before the documents and owned by neither, so it outlives both.
    TwBitmap bitmap(TwSize{3, 3}, false);
    auto original = std::make_unique<TwSTML>(TwString("<tr><td>a<img number=1></tr>b"));
    ASSERT_TRUE(original->RegisterImage(1, &bitmap));
    const TwSTML copy(*original);
    // Taken before the original goes. Once it is destroyed, a copy that shared its items would
    // read freed memory in the comparison below.
    const std::string before = DumpChildren(original->children);
    original.reset();
    EXPECT_EQ(DumpChildren(copy.children), before);
    TwBitmap target(TwSize{4, 4}, false);
    TwDrawerToTwBitmap drawer(&target);
    // Comparing addresses shows that the copy's image table refers to the same bitmap. The items
    // are duplicated, but the registered bitmap is not.
    EXPECT_EQ(copy.FindImage(1, drawer), &bitmap);
}

TEST(TwSTMLDocumentTest, ImageTableProbesAndRefusesWhenFull) {
    TwSTML document;
    TwBitmap first(TwSize{1, 1}, false);
    TwBitmap second(TwSize{1, 1}, false);
    TwBitmap target(TwSize{4, 4}, false);
    TwDrawerToTwBitmap bare(&target);
    // 0 and 0x0101 share slot 0; a key registered twice is found by its first registration.
    ASSERT_TRUE(document.RegisterImage(0, &first));
    ASSERT_TRUE(document.RegisterImage(0x0101, &second));
    // The second registration of key 0 takes up a place of its own without replacing the first.
    // Three places are now in use, which is why the loop below adds three fewer than the table
    // size.
    ASSERT_TRUE(document.RegisterImage(0, &second));
    EXPECT_EQ(document.FindImage(0, bare), &first);
    EXPECT_EQ(document.FindImage(0x0101, bare), &second);
    EXPECT_EQ(document.FindImage(5, bare), nullptr);
    // With a size of 64 this registers the 61 keys from 100 to 160 and fills the last free place.
    for (int key = 100; key < 100 + TwSTML::ImageTableSize - 3; ++key) {
        ASSERT_TRUE(document.RegisterImage(key, &first));
    }
    EXPECT_FALSE(document.RegisterImage(9999, &first)) << "a 65th image is refused";
    // With no free place left to stop at, a search for an absent key has to end by itself after
    // one round of the table.
    EXPECT_EQ(document.FindImage(9999, bare), nullptr) << "a full table ends its probe";
}

class TwSTMLBoundsTest : public TwSTMLFixture {
protected:
    // Parses, measures and draws without throwing.
    std::unique_ptr<TwSTML> Exercise(const std::string& markup) {
        // The caller owns the returned document and can inspect its items after the measuring and
        // drawing below have run over them.
        auto document = std::make_unique<TwSTML>(TwString(markup.c_str()));
        std::int32_t used = 0;
        document->HeightForWidth(*drawer, -1, 300, &used);
        document->WidthForHeight(*drawer, -1, 20);
        document->MinimalWidth(*drawer, -1);
        document->Draw(*drawer, {0, 0, Width - 1, Height - 1}, -1, TwColor{});
        return document;
    }
    // Returns the number of rows at and below the item. Depth grows only on the way from a row
    // into its cells, so a row inside another row's cell gives 2 rows and a deepest value of 2.
    // deepest only ever rises: the caller sets it to 0, and a later call continues from the old
    // value.
    static int Rows(const TwSTMLItem& item, int depth, int& deepest) {
        int rows = 0;
        deepest = std::max(deepest, depth);
        if (const auto* row = dynamic_cast<const TwSTMLTableRow*>(&item)) {
            ++rows;
            for (const auto& cell : row->cells) {
                rows += Rows(*cell, depth + 1, deepest);
            }
        } else if (const auto* container = dynamic_cast<const TwSTMLContainer*>(&item)) {
            for (const auto& child : container->children) {
                rows += Rows(*child, depth, deepest);
            }
        }
        return rows;
    }
};

TEST_F(TwSTMLBoundsTest, NestingRowsAndCellsAreBounded) {
    std::string nested;
    for (int i = 0; i < 200; ++i) {
        nested += "<tr><td autosize=1>x";
    }
    int deepest = 0;
    // The markup asks for 200 rows, each inside the last. Eight are built, and the equal depth
    // shows that they are the nested ones and not eight side by side.
    EXPECT_EQ(Rows(*Exercise(nested + "</tr>tail"), 0, deepest), 8);
    EXPECT_EQ(deepest, 8);

    std::string many;
    for (int i = 0; i < 5000; ++i) {
        many += "<li>x</li>";
    }
    // Each list item becomes a table row, so 5000 items ask for 5000 rows and the total stops at
    // 4096. These rows are not nested, so the nesting limit has no part in it.
    EXPECT_EQ(Rows(*Exercise(many), 0, deepest), 4096);

    std::string wide = "<tr>";
    for (int i = 0; i < 1000; ++i) {
        wide += "<td>c";
    }
    const auto widest = Exercise(wide + "</tr>after");
    const auto& row = dynamic_cast<const TwSTMLTableRow&>(*widest->children[0]);
    // The row keeps 256 of the 1000 cells. The text after the row lands in a paragraph of its own,
    // so the closing tag still takes effect past the limit.
    EXPECT_EQ(row.cells.size(), 256u);
    EXPECT_EQ(Dump(*widest->children.back()), "p3{'after'}") << "the row closes as usual";
}

TEST_F(TwSTMLBoundsTest, TagSetReplayIsBounded) {
    // Self use, and a set that fans out ten-fold per level.
    Exercise("<tagset name=a><a><b></tagset><a>x");
    std::string fan;
    const char* names[] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8"};
    // Set s0 uses s1 ten times, s1 uses s2 ten times, and so on to s8, which the line after the
    // loop defines. Replayed in full, <s0> would run s8 10^8 times, so the bound has to cut the
    // replay short.
    for (int level = 0; level < 8; ++level) {
        fan += std::string("<tagset name=") + names[level] + ">";
        for (int i = 0; i < 10; ++i) {
            fan += std::string("<") + names[level + 1] + "><p>";
        }
        fan += "</tagset>";
    }
    const auto document = Exercise(fan + "<tagset name=s8><p></tagset><s0>x");
    // An upper limit and not an exact count: the replay may stop earlier, but must not build more
    // than this many items.
    EXPECT_LE(document->children.size(), 65537u);

    std::string deep;
    // Opens 20000 font and colour tags without closing them, followed by a long stretch of blanks
    // and a single closing tag. Parsing, measuring and drawing must still finish and leave
    // content.
    for (int i = 0; i < 10000; ++i) {
        deep += "<b><cred>";
    }
    const auto styled = Exercise(deep + "x" + std::string(20000 * 4, ' ') + "</b>");
    EXPECT_FALSE(styled->children.empty());
}

} // namespace
