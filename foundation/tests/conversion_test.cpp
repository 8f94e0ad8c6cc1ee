// Tests of the number printers and parsers.
#include "foundation/string/conversion.h"

#include "foundation/core/exception.h"
#include "foundation/format/format.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// UTF-8 of an ASCII TwString, for readable comparisons.
struct IntegerTextCase {
    // The number to print. A negative one is shown as a minus sign and its magnitude in every
    // base.
    std::int64_t value;
    int base;
    // Smallest number of digits, not counting the sign: -5 with width 3 and pad '0' gives "-005",
    // which is four units long.
    int width;
    char16_t pad;
    const char* expected;
};

class TwInt64ToStringTest : public testing::TestWithParam<IntegerTextCase> {};

// Runs one row of IntegerTextCases. The text must also report itself as non-literal, even when it
// is as short as "0".
TEST_P(TwInt64ToStringTest, PrintsDigitsPadsAndSign) {
    const IntegerTextCase& c = GetParam();
    const TwString text = Int64ToString(c.value, c.base, c.width, c.pad);
    EXPECT_EQ(Utf8(text), c.expected);
    EXPECT_FALSE(text.IsLiteral());
}

// The sign goes in front of the padding, so a blank pad leaves a gap after it: "-  5". A width
// below the digit count, zero or negative, pads nothing. The minimum value matters because its
// magnitude, 2 to the power 63, does not fit in a signed 64-bit integer. In bases 2 and 16 a
// negative value is not shown in two's complement: -1 in base 2 is "-1", not 64 ones.
const IntegerTextCase IntegerTextCases[] = {
    {255, 16, 4, u'0', "00FF"},
    {0, 10, 0, u' ', "0"},
    {-7, 10, 0, u' ', "-7"},
    {-5, 10, 3, u'0', "-005"},
    {-5, 10, 3, u' ', "-  5"},
    {12345, 10, 3, u'0', "12345"},
    {42, 10, -3, u'0', "42"},
    {std::numeric_limits<std::int64_t>::min(), 10, 0, u' ', "-9223372036854775808"},
    {std::numeric_limits<std::int64_t>::min(), 16, 0, u' ', "-8000000000000000"},
    {-1, 2, 0, u' ', "-1"},
    {0xABCDEF, 16, 0, u' ', "ABCDEF"},
};
INSTANTIATE_TEST_SUITE_P(Cases, TwInt64ToStringTest, testing::ValuesIn(IntegerTextCases));

TEST(TwConversionTest, UnsignedAndInt32Printers) {
    // All 64 bits set give 16 hexadecimal digits, or 64 binary ones, the longest digit string a
    // 64-bit value can have.
    EXPECT_EQ(Utf8(UInt64ToString(std::numeric_limits<std::uint64_t>::max(), 16, 0, u' ')),
              std::string(16, 'F'));
    EXPECT_EQ(Utf8(UInt64ToString(std::numeric_limits<std::uint64_t>::max(), 2, 0, u' ')),
              std::string(64, '1'));
    EXPECT_EQ(Utf8(UInt64ToString(7, 10, 3, u'0')), "007");
    EXPECT_EQ(Utf8(Int64ToString(std::numeric_limits<std::int64_t>::max(), 2, 0, u' ')),
              std::string(63, '1'));
    // The 32-bit minimum keeps its own magnitude, 80000000 in hexadecimal, with a sign in front.
    EXPECT_EQ(Utf8(Int32ToString(std::numeric_limits<std::int32_t>::min(), 16, 0, u' ')),
              "-80000000");
}

TEST(TwConversionTest, WidestPaddingFitsAndWiderThrows) {
    // The widest pad on the longest number: 61 units of width, 64 binary digits, a sign.
    EXPECT_EQ(Utf8(Int64ToString(-3, 10, TwMaxNumberWidth, u'0')),
              "-" + std::string(TwMaxNumberWidth - 1, '0') + "3");
    // The 64 digits already exceed the greatest width, so no padding is added and the length stays
    // 64.
    EXPECT_EQ(UInt64ToString(~0ull, 2, TwMaxNumberWidth, u'0').GetLength(), 64);
    // The first width lies just past the limit; the others lie further out.
    for (const int width : {TwMaxNumberWidth + 1, 99, 127}) {
        try {
            Int64ToString(1, 10, width, u'0');
            ADD_FAILURE() << "width " << width << " accepted";
        } catch (const TwException& e) {
            EXPECT_EQ(e.GetMessage(), TwString("Number width out of range."));
            EXPECT_EQ(e.GetCode(), 2);
        }
    }
    // Bases 2 and 16 are accepted in the cases above, so 1 and 17 are the nearest neighbours that
    // must be refused.
    for (const int base : {-1, 0, 1, 17, 36}) {
        EXPECT_THROW(UInt64ToString(1, base, 0, u' '), TwException) << "base " << base;
    }
}

struct DoubleTextCase {
    double value;
    int decimals;
    const char* expected;
};

class TwDoubleToStringTest : public testing::TestWithParam<DoubleTextCase> {};

TEST_P(TwDoubleToStringTest, PrintsAsPrintfFixed) {
    const DoubleTextCase& c = GetParam();
    EXPECT_EQ(Utf8(DoubleToString(c.value, c.decimals)), c.expected);
}

// The sign survives rounding to zero: -0.001 with two decimals is "-0.00". Ties that binary holds
// exactly go to the even digit, so -0.25 with one decimal is "-0.2". Infinities and not-a-number
// ignore the number of decimals, and the sign of a not-a-number value is printed too.
const DoubleTextCase DoubleTextCases[] = {
    {2.5, 0, "2"}, // printf rounds the exact half to even
    {3.5, 0, "4"},
    {-0.25, 1, "-0.2"},
    {-0.001, 2, "-0.00"},
    {3.14159, 4, "3.1416"},
    {440.0, 1, "440.0"},
    {1.0, 6, "1.000000"},
    {0.1, 12, "0.100000000000"},
    {1e21, 0, "1000000000000000000000"},
    {123456.789, 2, "123456.79"},
    {std::numeric_limits<double>::infinity(), 2, "inf"},
    {-std::numeric_limits<double>::infinity(), 2, "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
    {-std::numeric_limits<double>::quiet_NaN(), 2, "-nan"},
};
INSTANTIATE_TEST_SUITE_P(Cases, TwDoubleToStringTest, testing::ValuesIn(DoubleTextCases));

TEST(TwConversionTest, DoubleToStringMatchesPrintfOverManyValues) {
    // Both zeros, exact ties such as 0.125, the largest finite magnitude and the smallest
    // subnormal. 2.675 only looks like a tie: the nearest double lies slightly below it, so two
    // decimals give 2.67. 999.9999995 carries into a new leading digit, as in 1000.0000 with four
    // decimals.
    const double values[] = {0.0,    -0.0,      0.5,   1.5,         0.125,
                             2.675,  1e-7,      -1e-7, 1e300,       -1.7976931348623157e308,
                             5e-324, 1234.5678, 0.05,  999.9999995, 1.0 / 3.0,
                             6.02e23};
    for (const double value : values) {
        for (const int decimals : {0, 1, 2, 4, 6, 12, 20, 99}) {
            // The longest text here has a sign, 309 integer digits, a point and 99 decimals: 410
            // characters and a terminator, so snprintf does not cut it short.
            char expected[512];
            std::snprintf(expected, sizeof(expected), "%.*f", decimals, value);
            EXPECT_EQ(Utf8(DoubleToString(value, decimals)), expected)
                << value << " with " << decimals << " decimals";
        }
    }
}

TEST(TwConversionTest, DoubleToStringRejectsDecimalsOutOfRange) {
    EXPECT_THROW(DoubleToString(1.0, -1), TwException);
    EXPECT_THROW(DoubleToString(1.0, TwMaxDecimals + 1), TwException);
    // A digit and a point come before the decimals, hence the 2. The greatest allowed count must
    // still work in full.
    EXPECT_EQ(DoubleToString(1.0, TwMaxDecimals).GetLength(), 2 + TwMaxDecimals);
}

// A host may switch the C locale to one with a decimal comma; texts must not change.
TEST(TwConversionTest, NumbersIgnoreTheCLocale) {
    const char* chosen = nullptr;
    // Locale names differ between systems, so several are tried. setlocale returns null and
    // changes nothing for a name that is not installed; the first one that succeeds stays active
    // for the calls below.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    // Without such a locale the checks would pass even for code that follows the locale, so the
    // test is skipped instead of counted as passed.
    if (chosen == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    // Everything is computed while the comma locale is active. Code that followed it would print
    // "1234,50" and would stop reading "2.5" after the 2.
    const std::string doubleText = Utf8(DoubleToString(1234.5, 2));
    const std::string printfText = Utf8(FormatPrintf("%.1f", 0.5));
    const double parsed = StringToDouble("2.5");
    double finite = 0.0;
    const int read = ParseFiniteDouble("0.75", finite);
    // The locale belongs to the whole process, so it is put back before the results are checked.
    // The comparison with snprintf in this file also needs the decimal point.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(doubleText, "1234.50");
    EXPECT_EQ(printfText, "0.5");
    EXPECT_EQ(parsed, 2.5);
    // All four units of "0.75" were read; a reader waiting for a comma would have stopped after
    // the 0.
    EXPECT_EQ(read, 4);
    EXPECT_EQ(finite, 0.75);
}

struct ParseIntegerCase {
    const char* text;
    int base;
    std::int64_t value;
    // Units consumed, with a leading minus included: "-FF" gives 3.
    int count;
};

class TwParseIntegerTest : public testing::TestWithParam<ParseIntegerCase> {};

TEST_P(TwParseIntegerTest, ReadsLeadingDigitsAndCountsThem) {
    const ParseIntegerCase& c = GetParam();
    // The same result from the literal form and from the buffer form.
    for (const TwString& text : {TwString(c.text), TwString::FromChars(c.text)}) {
        // No case expects -1, so a count that was never written shows up as a failure.
        int count = -1;
        EXPECT_EQ(ParseInteger(text, c.base, &count), c.value) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
        // The count is optional, and leaving it out must not change the value.
        EXPECT_EQ(ParseInteger(text, c.base), c.value) << c.text;
    }
}

// A minus is consumed even when no digit follows, so "-" and "--1" give 0 with a count of 1. A
// plus or a leading blank is not accepted and gives a count of 0. Reading stops at the first unit
// that is no digit of the base: "1012" in base 2 reads 101, which is 5, with a count of 3. The
// last text is 2 to the power 64 plus 1, which leaves 1.
const ParseIntegerCase ParseIntegerCases[] = {
    {"12ab", 10, 12, 2},
    {"ff", 16, 255, 2},
    {"-FF", 16, -255, 3},
    {"+5", 10, 0, 0},
    {" 5", 10, 0, 0},
    {"8", 8, 0, 0},
    {"777", 8, 511, 3},
    {"-", 10, 0, 1},
    {"", 10, 0, 0},
    {"--1", 10, 0, 1},
    {"12ab", 16, 0x12AB, 4},
    {"1A", 10, 1, 1},
    {"1012", 2, 5, 3},
    {"9223372036854775807", 10, std::numeric_limits<std::int64_t>::max(), 19},
    {"-9223372036854775808", 10, std::numeric_limits<std::int64_t>::min(), 20},
    {"18446744073709551617", 10, 1, 20}, // wraps silently
};
INSTANTIATE_TEST_SUITE_P(Cases, TwParseIntegerTest, testing::ValuesIn(ParseIntegerCases));

struct DoubleParseCase {
    const char* text;
    double value;
};

class TwStringToDoubleTest : public testing::TestWithParam<DoubleParseCase> {};

// Each text is parsed from both the literal and the buffer form, and must give exactly the same
// double.
TEST_P(TwStringToDoubleTest, FollowsAtofRules) {
    const DoubleParseCase& c = GetParam();
    EXPECT_EQ(StringToDouble(TwString(c.text)), c.value) << c.text;
    EXPECT_EQ(StringToDouble(TwString::FromChars(c.text)), c.value) << c.text;
}

// Leading white space is skipped and the longest valid number is taken. An exponent without digits
// is dropped, so "1e+" is 1. A hexadecimal prefix counts only with digits after it: "0x1p4" is 1
// times 2 to the power 4, or 16, while "0xg" reads just the 0. Too large a number becomes infinity
// and too small a one becomes 0.
const DoubleParseCase StringToDoubleCases[] = {
    {"1.5", 1.5},
    {"  \t1.5e3xyz", 1500.0},
    {"-.5", -0.5},
    {"+2", 2.0},
    {"5.", 5.0},
    {"1e", 1.0},
    {"1e+", 1.0},
    {"2E-2 dB", 0.02},
    {"12 dB", 12.0},
    {"0x1p4", 16.0},
    {"0x", 0.0},
    {"0xg", 0.0},
    {"abc", 0.0},
    {"", 0.0},
    {"-", 0.0},
    {".", 0.0},
    {"1,5", 1.0},
    {"1e999", std::numeric_limits<double>::infinity()},
    {"-1e999", -std::numeric_limits<double>::infinity()},
    {"1e-999", 0.0},
    {"Infinity", std::numeric_limits<double>::infinity()},
    {"-inf", -std::numeric_limits<double>::infinity()},
};
INSTANTIATE_TEST_SUITE_P(Cases, TwStringToDoubleTest, testing::ValuesIn(StringToDoubleCases));

TEST(TwConversionTest, StringToDoubleReadsNotANumberAndNarrowedText) {
    // Not-a-number is unequal even to itself, so it cannot be a row of the table above, which
    // compares with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(StringToDouble("nan")));
    EXPECT_TRUE(std::isnan(StringToDouble("NaN(123)")));
    // Units are narrowed as 8-bit text first: a letter with a diacritic is its base letter.
    EXPECT_EQ(StringToDouble(TwString(u"\u00e91")), 0.0);
    EXPECT_EQ(StringToDouble(TwString(u"3\u00b0")), 3.0);
}

struct FiniteParseCase {
    const char* text;
    // Units consumed, leading blanks included; 0 means that no finite number was found.
    int read;
    double value;
};

class TwParseFiniteDoubleTest : public testing::TestWithParam<FiniteParseCase> {};

TEST_P(TwParseFiniteDoubleTest, ReadsOnlyFiniteDecimals) {
    const FiniteParseCase& c = GetParam();
    // A value that no row produces, so a write to the output after a failed read is noticed.
    constexpr double Untouched = -12345.0;
    double value = Untouched;
    EXPECT_EQ(ParseFiniteDouble(TwString(c.text), value), c.read) << c.text;
    // When nothing is read, the row's own value is ignored and the output must be as it was before
    // the call.
    EXPECT_EQ(value, c.read == 0 ? Untouched : c.value) << c.text;
}

// Stricter than StringToDouble: names of infinity and not-a-number are refused, and so is 1e999,
// which overflows. Underflow is accepted: "1e-999" reads all 6 units as 0. Hexadecimal is not
// known here, so "0x10" reads only its first 0.
const FiniteParseCase ParseFiniteDoubleCases[] = {
    {"1.500000", 8, 1.5}, {"-0.250000000000", 15, -0.25},
    {" 2x", 2, 2.0},      {"1e-5", 4, 1e-5},
    {"1e-999", 6, 0.0},   {"0x10", 1, 0.0},
    {"nan", 0, 0.0},      {"-nan", 0, 0.0},
    {"inf", 0, 0.0},      {"Infinity", 0, 0.0},
    {"1e999", 0, 0.0},    {"", 0, 0.0},
    {"abc", 0, 0.0},
};
INSTANTIATE_TEST_SUITE_P(Cases, TwParseFiniteDoubleTest, testing::ValuesIn(ParseFiniteDoubleCases));

TEST(TwConversionTest, ParseFiniteDoubleStopsAtNonAsciiUnits) {
    double value = 0.0;
    // U+0665 is the Arabic-Indic digit five. It ends the number and is not taken as a digit.
    EXPECT_EQ(ParseFiniteDouble(TwString(u"4\u0665"), value), 1);
    EXPECT_EQ(value, 4.0);
}

TEST(TwConversionTest, HexDigitValue) {
    const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(HexDigitValue(static_cast<char16_t>(digits[i])), i);
    }
    EXPECT_EQ(HexDigitValue(u'a'), 10);
    EXPECT_EQ(HexDigitValue(u'f'), 15);
    // These include the direct neighbours of the valid ranges: '/' and ':' around the digits, '@'
    // and 'G' around the capitals, '`' and 'g' around the small letters. U+FF10 is a full-width
    // zero and must not pass for '0'.
    for (const char16_t unit : {u'g', u'G', u' ', u'/', u':', u'@', u'`', u'\0', u'\uFF10'}) {
        try {
            HexDigitValue(unit);
            ADD_FAILURE() << "unit " << static_cast<int>(unit) << " accepted";
        } catch (const TwException& e) {
            EXPECT_EQ(e.GetMessage(), TwString("Invalid character to be converted to a number."));
            EXPECT_EQ(e.GetContext(), TwString());
            EXPECT_EQ(e.GetCode(), 0);
        }
    }
}

} // namespace
