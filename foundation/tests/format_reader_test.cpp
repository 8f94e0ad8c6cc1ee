// Tests of the reverse reader: matching a text against a pattern and extracting numbers.
#include "foundation/format/format.h"

#include "foundation/core/exception.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Checks a reader that runs a pattern over a text, stores the piece found for each placeholder
// index, and then hands the pieces out as numbers. Matching takes place in the constructor, so a
// bad pattern throws there, and GetFound and GetValue show what was matched. The extraction calls
// then move a cursor through the values in index order, and the tests check when that cursor
// advances, stops or leaves its target alone. Each table row holds a pattern, a text and the
// expected pieces.
struct ReaderCase {
    const char* pattern;
    const char* text;
    std::vector<const char*> values; // texts of placeholders 0, 1, ...: as many as found
};

// GoogleTest finds this by argument-dependent lookup and prints it when a case fails, instead of
// the raw bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* stream) {
    *stream << '"' << c.pattern << "\" on \"" << c.text << '"';
}

class TwFormatReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(TwFormatReaderTest, TakesTextApart) {
    const ReaderCase& c = GetParam();
    const TwFormatReader reader(c.pattern, c.text);
    // Must be an ASSERT: with a wrong count, comparing the single values would only add noise.
    ASSERT_EQ(reader.GetFound(), static_cast<int>(c.values.size()));
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        EXPECT_EQ(Utf8(reader.GetValue(static_cast<int>(i))), c.values[i]) << "placeholder " << i;
    }
}

// A value ends at a blank or at the pattern's next literal character, so "abc def" gives "abc",
// while "12dB" has no blank and is taken whole. Blanks in the pattern match a run of any length,
// tabs included. A doubled "{{" stands for one brace in the text. Values are listed by index, so
// "b and a" read with "{1} and {0}" gives "a", then "b".
const ReaderCase ReaderCases[] = {
    {"{0} dB", "12 dB", {"12"}},
    {"{0} dB", "12dB", {"12dB"}},
    {"{0} dB", "12   dB", {"12"}},
    {"{0} dB", "12 Hz", {"12"}}, // found, then stopped at the mismatch
    {"{0;.1} Hz", "440.0 Hz", {"440.0"}},
    {"{0x}:{1x}", "1A:2B", {"1A", "2B"}},
    {"{0}:{1}:{2}", "1:2", {"1", "2"}},
    {"{1} and {0}", "b and a", {"a", "b"}},
    {"y{0}", "x", {}},
    {"{0}", "", {}},
    {"", "text", {}},
    {"{0}", "abc def", {"abc"}},
    {"{{{0}}}", "{7}", {"7"}},
    {"}a{0}", "a5", {"5"}},
    {"{0}} ", "3} x", {"3"}},
    {"a  {0}", "a\t\t9", {"9"}},
    {"{0}   ", "5   ", {"5"}}, // pattern ending in blanks
    {"{0} ", "5", {"5"}},
    {"{0}x", "5", {"5"}},
    {"{0}}", "5", {"5"}}, // a "}" that ends the pattern
};
INSTANTIATE_TEST_SUITE_P(Cases, TwFormatReaderTest, testing::ValuesIn(ReaderCases));

TEST(TwFormatReaderTest, ExtractsHexadecimalAndDecimalIntegers) {
    int first = 0;
    int second = 0;
    TwFormatReader("{0x}:{1x}", "1A:2B").ReadInt32(first).ReadInt32(second);
    // The x in the placeholder selects base 16: 1A is 1 * 16 + 10 = 26, and 2B is 2 * 16 + 11 =
    // 43.
    EXPECT_EQ(first, 26);
    EXPECT_EQ(second, 43);

    short hours = 0;
    signed char minutes = 0;
    char seconds = 0;
    std::int64_t rest = 0;
    // The last value does not fit in 32 bits, so it needs ReadInt64. The leading zeros in the
    // other fields do not change their base.
    TwFormatReader reader("{0:02}:{1:02}:{2:02}.{3}", "01:02:03.123456789012");
    reader.ReadInt16(hours).ReadInt8(minutes).ReadInt8(seconds).ReadInt64(rest);
    EXPECT_EQ(hours, 1);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(seconds, 3);
    EXPECT_EQ(rest, 123456789012);
    EXPECT_EQ(reader.GetCurrent(), 4);
}

TEST(TwFormatReaderTest, IntegerWithoutDigitsEndsExtraction) {
    // The target receives the parsed value, 0; only the later extractions do nothing.
    int value = 99;
    double later = 99.0;
    TwFormatReader reader("{0} {1}", "abc 4");
    EXPECT_EQ(reader.GetFound(), 2);
    // "abc" has no digits, so value becomes 0 and the reader sets its found count to 0. ReadDouble
    // then sees nothing left and keeps 99.0, although "4" was matched.
    reader.ReadInt32(value).ReadDouble(later);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(later, 99.0);
    EXPECT_EQ(reader.GetFound(), 0);
    EXPECT_EQ(reader.GetCurrent(), 0);
}

TEST(TwFormatReaderTest, Int64AndDoubleAlwaysAdvance) {
    std::int64_t value = 99;
    double number = 0.0;
    TwFormatReader reader("{0} {1} dB", "abc -3.5e1 dB");
    // Unlike the 32-bit read, the 64-bit one moves on after "abc", so the next value is still
    // reached: -3.5e1 is -35.
    reader >> value >> number;
    EXPECT_EQ(value, 0);
    EXPECT_EQ(number, -35.0);
    EXPECT_EQ(reader.GetCurrent(), 2);
    // Nothing is left to extract.
    int untouched = 7;
    reader >> untouched;
    EXPECT_EQ(untouched, 7);
}

TEST(TwFormatReaderTest, ExtractsInIndexOrder) {
    int first = 0;
    int second = 0;
    // Extraction follows the index, not the position in the text: placeholder 0 holds "10" and is
    // read first.
    TwFormatReader("{1}/{0}", "20/10") >> first >> second;
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 20);
}

TEST(TwFormatReaderTest, NarrowTargetsKeepTheLowBits) {
    short value = 0;
    // 65537 is 0x10001, and its low 16 bits are 1.
    TwFormatReader("{0}", "65537").ReadInt16(value);
    EXPECT_EQ(value, 1);
}

TEST(TwFormatReaderTest, MorePlaceholdersThanRecordsStayInBounds) {
    // 40 placeholders meet only 32 records: extraction ends after the last record.
    std::string pattern;
    std::string text;
    for (int i = 0; i < 40; ++i) {
        // All placeholders use index 0, so each match overwrites the one before and "39" remains.
        // The found count still rises with every match, to 40, which is more than the records
        // there are.
        pattern += "{0} ";
        text += std::to_string(i) + " ";
    }
    TwFormatReader reader(pattern.c_str(), text.c_str());
    EXPECT_EQ(reader.GetFound(), 40);
    EXPECT_EQ(Utf8(reader.GetValue(0)), "39");
    double value = 0.0;
    for (int i = 0; i < 40; ++i) {
        // The first 32 reads move the cursor to the end of the records, and the other eight must
        // not move it further.
        reader.ReadDouble(value);
    }
    EXPECT_EQ(reader.GetCurrent(), TwFormat::MaxArguments);
    // An index just past the end or below zero gives an empty text.
    EXPECT_EQ(Utf8(reader.GetValue(TwFormat::MaxArguments)), "");
    EXPECT_EQ(Utf8(reader.GetValue(-1)), "");
}

TEST(TwFormatReaderTest, CopiesShareTheState) {
    TwFormatReader reader("{0} {1}", "1 2");
    TwFormatReader copy = reader;
    int value = 0;
    // Reading through the copy also moves the original's cursor, so the two cannot be used to read
    // independently.
    copy.ReadInt32(value);
    EXPECT_EQ(reader.GetCurrent(), 1);
}

TEST(TwFormatReaderTest, RejectsBadPatterns) {
    const struct {
        const char* pattern;
        const char* message;
    } cases[] = {
        {"{0", "Formatting string ends in an argument specification."},
        {"{0;", "Formatting string ends in an argument specification."},
        {"{32}", "Formatting string has an argument index out of range."},
        {"{-1}", "Formatting string has an argument index out of range."},
        {"{0;099}", "Formatting string has a width out of range."},
    };
    for (const auto& c : cases) {
        try {
            // The text must not be empty, or the reader would stop before it looked at the
            // placeholder and nothing would be thrown.
            TwFormatReader reader(c.pattern, "12345");
            ADD_FAILURE() << "accepted " << c.pattern;
        } catch (const TwException& e) {
            EXPECT_EQ(Utf8(e.GetMessage()), c.message) << c.pattern;
        }
    }
    // A pattern that is never reached is not checked: the text ends first.
    EXPECT_NO_THROW(TwFormatReader("x{0", "x"));
}

} // namespace
