// Tests of the XML reader: accepted texts, entities, comments, CDATA, encodings and errors.
#include "xml/xml_item.h"

#include "xml/ml_parser.h"
#include "xml/tests/xml_test_support.h"
#include "xml/text_tokenizer.h"
#include "xml/xml_char_table.h"

#include <gtest/gtest.h>

// Feeds byte texts to the XML reader and compares either the resulting tree, written as one line
// by Dump, or the exact error message. Two tables drive most of it: one lists accepted texts with
// their trees, the other refused texts with their messages, and each row runs as a test of its
// own. Separate tests cover error codes, loading into items that already have a name, the nesting
// limit and long input. The last two go below the reader, to the entity table and the tokenizer.
struct ReadCase {
    const char* label;
    std::string input;
    std::string tree;
};

// GoogleTest finds this function by the type of its argument and prints the label where it would
// otherwise dump the bytes of the structure.
static void PrintTo(const ReadCase& readCase, std::ostream* out) {
    *out << readCase.label;
}

class TwXMLReaderAcceptTest : public testing::TestWithParam<ReadCase> {};

TEST_P(TwXMLReaderAcceptTest, BuildsTheTree) {
    TwXMLItem item;
    // ASSERT ends the case when nothing was loaded, so an empty item is not compared as well.
    ASSERT_TRUE(LoadBytes(item, GetParam().input)) << GetParam().label;
    EXPECT_EQ(Dump(item), GetParam().tree) << GetParam().label;
}

// In a tree text the attributes follow the name, the text follows a colon and sub-items stand in
// parentheses. Attributes are listed sorted, so "t" comes before "v" whatever their order in the
// input. A declared encoding applies from the next line on, which is why those inputs break the
// line after the declaration. Cases are named by index because GoogleTest does not allow blanks in
// such names.
INSTANTIATE_TEST_SUITE_P(
    Texts, TwXMLReaderAcceptTest,
    testing::Values(
        ReadCase{"quoted and bare values", "<a b=\"1\" c=2/>", "a b=\"1\" c=\"2\""},
        ReadCase{"apostrophes stay", "<a b='x'/>", "a b=\"'x'\""},
        ReadCase{"white space joined", "<a>  x\n   y  </a>", "a: x y"},
        ReadCase{"text around a child", "<a>x<b/>y</a>", "a: x y(b)"},
        ReadCase{"entities", "<a>&amp; &AMP; &ampX &#10; &copy; &#13; &lt;&gt;&apos;&quot;</a>",
                 "a: & & & \n &copy; &#13; <>'\""},
        ReadCase{"entity at the very end", "<a v=\"x&amp\"/>", "a v=\"x&\""},
        ReadCase{"quoted value over two lines", "<a v=\"a\nb\" t=\"x\ty\"/>",
                 "a t=\"x\ty\" v=\"ab\""},
        ReadCase{"comment first", "<!-- x --><a/>", "a"},
        ReadCase{"comment over lines inside", "<a>1<!-- <b>\n</b> -->2</a>", "a: 1 2"},
        ReadCase{"document type", "<!DOCTYPE a><a/>", "a"},
        ReadCase{"declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>", "a"},
        ReadCase{"CDATA kept undecoded", "<a><![CDATA[ 1 < 2 &amp; ]]></a>", "a: 1 < 2 &amp;"},
        ReadCase{"CDATA end split by a blank", "<a><![CDATA[x]] >y]]></a>", "a: x]] >y"},
        ReadCase{"CDATA letter case", "<a><![cdata[z]]></a>", "a: z"},
        ReadCase{"other bracket section dropped", "<a><![IGNORE[z]]></a>", "a"},
        ReadCase{"end tag case", "<A></a>", "A"},
        ReadCase{"text after the root is never read", "<a/>garbage <<< </x>", "a"},
        ReadCase{"unclosed root", "<a><b>text", "a(b: text)"},
        ReadCase{"duplicate attributes, later first", "<a k=\"1\" k=\"2\"/>", "a k=\"2\" k=\"1\""},
        ReadCase{"blanks around names", "< a >text</ a >", "a: text"},
        ReadCase{"tag over lines", "<a\n  k\n=\n\"v\"\n/>", "a k=\"v\""},
        ReadCase{"stray delimiters passed over", "<a><=>\"</a>", "a: >\""},
        ReadCase{"byte-order mark and CR LF", "\xEF\xBB\xBF<a>\r\n<b>x</b>\r\n</a>\r\n", "a(b: x)"},
        ReadCase{"UTF-8 by default", "<a v=\"\xC3\xA9\">\xE2\x82\xAC</a>",
                 "a v=\"\xC3\xA9\": \xE2\x82\xAC"},
        ReadCase{"declared code page from the next line",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<a>\xA3</a>", "a: \xC5\x81"},
        ReadCase{"declared windows-1252", "<?xml encoding=\"cp1252\"?>\n<a v=\"\x80\"/>",
                 "a v=\"\xE2\x82\xAC\""}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::to_string(info.index); });

struct ErrorCase {
    const char* label;
    std::string input;
    std::string message;
};

static void PrintTo(const ErrorCase& errorCase, std::ostream* out) {
    *out << errorCase.label;
}

class TwXMLReaderErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(TwXMLReaderErrorTest, Throws) {
    TwXMLItem item;
    // The whole message is compared, so a changed wording fails here even if the same error is
    // still raised.
    EXPECT_EQ(MessageOf([&] { LoadBytes(item, GetParam().input); }), GetParam().message)
        << GetParam().label;
}

// Adds the beginning shared by the markup errors. Table rows that do not use it expect an error of
// another kind, with its full text.
static std::string Invalid(const char* specific) {
    return std::string("Invalid file contents. ") + specific;
}

// An element left open at the end of the input is missing from this table because the reader
// accepts it; only open values, comments, sections and tags are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, TwXMLReaderErrorTest,
    testing::Values(
        ErrorCase{"no name", "<a><", Invalid("No element name found.")},
        ErrorCase{"end tag not closed", "<a></a", Invalid("Invalid closing element syntax.")},
        ErrorCase{"slash in a tag", "<a/x>", Invalid("Invalid element finishing sequence.")},
        ErrorCase{"equals sign for a name", "<a =>",
                  Invalid("Special character found where attribute expected.")},
        ErrorCase{"question mark", "<?xml ? x>", Invalid("Invalid special element sequence.")},
        ErrorCase{"name without value", "<a b>",
                  Invalid("Invalid character found where attribute expected.")},
        ErrorCase{"open quoted value", "<a b=\"x>", Invalid("No ending delimiter found.")},
        ErrorCase{"open comment", "<a><!-- x", Invalid("No ending delimiter found.")},
        ErrorCase{"open CDATA", "<a><![CDATA[ x", Invalid("No ending delimiter found.")},
        ErrorCase{"open declaration", "<!DOCTYPE a", Invalid("No ending delimiter found.")},
        ErrorCase{"wrong end tag", "<a></b>", Invalid("Invalid closing element name.")},
        ErrorCase{"end tag first", "</a>", Invalid("Invalid closing element name.")},
        ErrorCase{"text first", "text<a/>", "Text outside of any element."},
        ErrorCase{"only a declaration", "<?xml version=\"1.0\"?>",
                  "The XML does not contain any elements."},
        ErrorCase{"only a comment", "<!-- c -->", "The XML does not contain any elements."},
        ErrorCase{"unknown encoding", "<?xml encoding=\"bogus\"?><a/>",
                  "No codec found for encoding bogus."}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::to_string(info.index); });

TEST(TwXMLReaderTest, MarkupErrorsCarryCode256AndOthersCode0) {
    TwXMLItem item;
    try {
        LoadBytes(item, "<a></b>");
        // Reached only if nothing was thrown. FAIL returns from the test and does not throw, so
        // the handler below cannot swallow it.
        FAIL();
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetCode(), 256);
        EXPECT_TRUE(exception.GetContext().IsEmpty());
    }
    try {
        LoadBytes(item, "x<a/>");
        FAIL();
    } catch (const TwException& exception) {
        // Text before the root is not counted as a markup error and so carries code 0.
        EXPECT_EQ(exception.GetCode(), 0);
    }
}

TEST(TwXMLReaderTest, EmptyInputAndNamedItems) {
    TwXMLItem item;
    EXPECT_FALSE(LoadBytes(item, ""));
    // Input of nothing but blanks counts as empty: the result is false, with no exception.
    EXPECT_FALSE(LoadBytes(item, "   \n  "));

    TwXMLItem named("keep");
    named.SetAttribute("old", "1");
    named.AddSubItem("old");
    named.text = "old";
    ASSERT_TRUE(named.HasAttribute("old"));
    // A lone declaration is an error for an item without a name, as the table above shows, but an
    // item that has one loads as empty. It keeps "keep" and loses attribute, sub-item, text and
    // cache.
    EXPECT_TRUE(LoadBytes(named, "<?xml version=\"1.0\"?>"));
    EXPECT_EQ(Dump(named), "keep");
    EXPECT_THROW(named.GetCachedAttribute(), TwException);
}

TEST(TwXMLReaderTest, LoadingIntoASubItemStopsAtItsOwnEnd) {
    TwXMLItem root("r");
    TwXMLItem* sub = root.AddSubItem("s");
    // Reading ends with the end tag of "x", so "z" is ignored. The sub-item takes the name "x",
    // and "y" gets depth 2 because the sub-item itself has depth 1.
    ASSERT_TRUE(LoadBytes(*sub, "<x><y/></x><z/>"));
    EXPECT_EQ(Dump(root), "r(x(y))");
    EXPECT_EQ(sub->GetSubItem(0)->GetDepth(), 2);
}

static std::string Nested(int levels) {
    std::string text;
    // The elements are never closed, which the reader allows, so only the depth decides whether
    // the text is accepted.
    for (int i = 0; i < levels; ++i) {
        text += "<n>";
    }
    return text;
}

TEST(TwXMLReaderTest, NestingIsLimited) {
    TwXMLItem item;
    ASSERT_TRUE(LoadBytes(item, Nested(TwXMLMaxNesting)));
    EXPECT_EQ(item.CountLevels(), TwXMLMaxNesting);
    const std::string refused = "Invalid file contents. Elements are nested too deeply.";
    // One level above the limit is refused, and 100000 levels must end in the same message instead
    // of exhausting the stack.
    EXPECT_EQ(MessageOf([&] { LoadBytes(item, Nested(TwXMLMaxNesting + 1)); }), refused);
    EXPECT_EQ(MessageOf([&] { LoadBytes(item, Nested(100000)); }), refused);
}

TEST(TwXMLReaderTest, LongLinesAndManyLines) {
    std::string text = "<a>";
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        text += "word\n";
        // Line breaks between words become single blanks, with none after the last word, so 3000
        // lines give 2999 blanks.
        expected += (i > 0 ? " " : "") + std::string("word");
    }
    text += "<b v=\"" + std::string(5000, 'x') + "\"/></a>";
    TwXMLItem item;
    ASSERT_TRUE(LoadBytes(item, text));
    EXPECT_EQ(Utf8(item.text), expected);
    EXPECT_EQ(item.GetSubItem(0)->GetAttribute("v").GetLength(), 5000);
}

TEST(TwXMLCharTableTest, DecodeAndEncodeAgree) {
    TwXMLCharTable table = TwXMLCharTable::Standard();
    const TwString text = FromUtf8("a&b<c>d'e\"f\ng\th\r");
    // The text is encoded once before and once after BuildCache, because the cache may change the
    // speed but not the result.
    const TwString plain = table.Encode(text);
    table.BuildCache();
    const TwString cached = table.Encode(text);
    // A line feed becomes an entity while tab and carriage return stay as they are.
    EXPECT_EQ(Utf8(cached), "a&amp;b&lt;c&gt;d&apos;e&quot;f&#10;g\th\r");
    EXPECT_EQ(Utf8(plain), Utf8(cached));
    EXPECT_EQ(Utf8(table.Decode(cached)), Utf8(text));
    table.Free();
    EXPECT_FALSE(table.HasCache());
    // Decoding still works after Free. An ampersand that starts no entity is kept, so the two lone
    // ones and the decoded "&amp;" give three.
    EXPECT_EQ(Utf8(table.Decode("&&amp;&")), "&&&");
}

TEST(TwTextTokenizerTest, PrimitivesOnAText) {
    TwTextTokenizer tokenizer(TwString("  ab=c  x  y  ;rest-->more"));
    // The calls below share one read position, so their order matters: each starts where the one
    // before it stopped.
    tokenizer.SetClasses(nullptr, "=");
    EXPECT_EQ(Utf8(tokenizer.ReadToken()), "ab");
    EXPECT_EQ(Utf8(tokenizer.ReadToken()), "=");
    // The "=" returned as a token is still reported once by NextDelimiter. The second call finds
    // "c", returns 0 and leaves it for the next read.
    EXPECT_EQ(tokenizer.NextDelimiter(), u'=');
    EXPECT_EQ(tokenizer.NextDelimiter(), 0);
    // Runs of blanks shrink to one, and the semicolon is passed over without being returned.
    EXPECT_EQ(Utf8(tokenizer.ReadUntil(u';')), "c x y ");
    EXPECT_EQ(Utf8(tokenizer.ReadUntilSequence("-->")), "rest");
    EXPECT_EQ(tokenizer.ReadNonSpace(), u'm');
    // The character does not occur, so the rest of the text is returned without an error.
    EXPECT_EQ(Utf8(tokenizer.ReadUntil(u'!')), "ore");
    EXPECT_TRUE(tokenizer.IsAtEnd());
    EXPECT_EQ(Utf8(tokenizer.ReadToken()), "");
}
