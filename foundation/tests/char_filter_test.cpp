// Tests of the character filters and of FilterString.
#include "foundation/text/char_filter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks character filters in two steps: first which UTF-16 units each filter lets through, then
// what filtering a whole string leaves behind. Each row of the parameter table pairs a filter with
// its kind number, units it must accept and units it must reject. The string tests then pass a
// filter to FilterString, which edits its argument in place.
struct FilterCase {
    const char* name;
    std::shared_ptr<const TwCharFilter::Interface> filter;
    int kind;
    std::u16string accepted;
    std::u16string rejected;
};

class TwCharFilterTest : public ::testing::TestWithParam<FilterCase> {};

// The rejected units do the sharper work, as many of them sit just outside an accepted range or
// share a low byte with an accepted unit.
TEST_P(TwCharFilterTest, AcceptsExactlyItsUnits) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(c.filter->Kind(), c.kind);
    for (char16_t unit : c.accepted) {
        EXPECT_TRUE(c.filter->IsAllowed(unit)) << std::hex << static_cast<int>(unit);
    }
    for (char16_t unit : c.rejected) {
        EXPECT_FALSE(c.filter->IsAllowed(unit)) << std::hex << static_cast<int>(unit);
    }
}

// The zero unit for the All filter is appended separately because a string built from a literal
// would stop there. For Letters, the signs `, {, @ and [ are the direct neighbours of a-z and A-Z,
// and U+0161 has the low byte of 'a', so a filter that looked at the low byte alone would fail.
// The names become part of the test names, where the test library permits no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Filters, TwCharFilterTest,
    ::testing::Values(FilterCase{"All", std::make_shared<TwCharFilter::AllFilter>(), 23,
                                 std::u16string(u"a+ \u00e9\uffff") + u'\0', u""},
                      FilterCase{"Letters", std::make_shared<TwCharFilter::LettersFilter>(), 1,
                                 u"azAZ", u"09 -.\u00e9\u0161`{@["},
                      FilterCase{"AlphaStrict", std::make_shared<TwCharFilter::AlphaStrictFilter>(),
                                 3, u"azAZ09", u" -._/:\u00e9"},
                      FilterCase{"Alpha", std::make_shared<TwCharFilter::AlphaFilter>(), 7,
                                 u"azAZ09-. ", u"_,+\t\u00e9"},
                      FilterCase{"Integer", std::make_shared<TwCharFilter::IntegerFilter>(), 2,
                                 u"0189-", u"+.e \u0130"},
                      FilterCase{"Float", std::make_shared<TwCharFilter::FloatFilter>(), 6,
                                 u"0189-.", u"+eE,"},
                      // Letters are judged on the low byte only (U+0141, U+FF66 pass); digits on
                      // the whole unit (U+0130 does not).
                      FilterCase{"IntegerHexa", std::make_shared<TwCharFilter::IntegerHexaFilter>(),
                                 10, u"09afAF\u0141\uff66", u"gG-x\u0130\u0100"}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST(TwCharFilterStringTest, FilterKeepsAllowedUnitsInOrder) {
    const TwCharFilter::IntegerFilter integers;
    // Each unit is judged alone, without regard to its position: the second minus sign stays, and
    // the result need not be a valid number.
    TwString text("-1-2 x3");
    FilterString(text, &integers);
    EXPECT_EQ(text, TwString("-1-23"));

    const TwCharFilter::LettersFilter letters;
    TwString nothingLeft("123");
    FilterString(nothingLeft, &letters);
    EXPECT_TRUE(nothingLeft.IsEmpty());

    TwString unchanged("abc");
    // A null filter means no filtering, so the text passes through whole.
    FilterString(unchanged, nullptr);
    EXPECT_EQ(unchanged, TwString("abc"));
}

TEST(TwCharFilterStringTest, FilterCopiesASharedBuffer) {
    const TwCharFilter::FloatFilter floats;
    const TwString original = TwString::FromChars("+1.5e3");
    TwString filtered = original;
    // Drops the plus sign and the 'e', which joins the 3 to the fraction: "1.53". The original was
    // the source of the copy and must keep its own text.
    FilterString(filtered, &floats);
    EXPECT_EQ(filtered, TwString("1.53"));
    EXPECT_EQ(original, TwString("+1.5e3"));
}

} // namespace
