// Tests of the numeric values: every instance's texts, steps and stored forms, and the
// construction, loading, positions and parsing of the double and integer values.
#include "xml/values/value_number.h"

#include "xml/tests/xml_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace {

using TwDouble = TwValueNumber<double, double, 0, 0>;
using TwDoublePositionStep = TwValueNumber<double, double, 0, 1>;
using TwInt32 = TwValueNumber<int, int, 1, 0>;
using TwInt64 = TwValueNumber<std::int64_t, std::int64_t, 1, 0>;
using TwInt16 = TwValueNumber<short, int, 1, 0>;
using TwFloat = TwValueNumber<float, double, 0, 0>;

// What each instance shows, stores and does, value by value.
template <typename V>
struct Expected;
// The primary template has no definition, so an instance added to the type list without its own
// expectations fails to compile.
template <>
struct Expected<TwDouble> {
    static constexpr const char* textOfMinusSeven = "-7.000000";
    // Storing keeps twelve decimals where the plain text shows six, so less precision is lost
    // between Store and Load.
    static constexpr const char* storedMinusSeven = "-7.000000000000";
    // The range 0 to 100 gives an inc of 0.1, and floating values multiply it by the count: 50 + 3
    // x 0.1.
    static constexpr double afterStepThreeFromFifty = 50.3;
    static constexpr bool lettersReadAsZero = true;
};
// The last template argument changes none of the results listed here, so the expectations are
// inherited whole.
template <>
struct Expected<TwDoublePositionStep> : Expected<TwDouble> {};
template <>
struct Expected<TwFloat> {
    static constexpr const char* textOfMinusSeven = "-7.000000";
    // A float is stored with six decimals, not with the twelve of a double.
    static constexpr const char* storedMinusSeven = "-7.000000";
    static constexpr double afterStepThreeFromFifty = 50.3;
    static constexpr bool lettersReadAsZero = true;
};
template <>
struct Expected<TwInt32> {
    static constexpr const char* textOfMinusSeven = "-7";
    static constexpr const char* storedMinusSeven = "-7";
    // Integers move one inc per call whatever the count.
    static constexpr double afterStepThreeFromFifty = 51;
    // A stored text without a digit is refused and the old value stays.
    static constexpr bool lettersReadAsZero = false;
};
template <>
struct Expected<TwInt16> : Expected<TwInt32> {};
// Redeclaring the flag hides the inherited one; the other expectations stay those of the 32-bit
// integer.
template <>
struct Expected<TwInt64> : Expected<TwInt32> {
    // A 64-bit argument without a digit reads as 0.
    static constexpr bool lettersReadAsZero = true;
};

template <typename V>
class TwValueNumberInstanceTest : public ::testing::Test {};

using TwNumberInstances =
    ::testing::Types<TwDouble, TwDoublePositionStep, TwInt32, TwInt64, TwInt16, TwFloat>;
TYPED_TEST_SUITE(TwValueNumberInstanceTest, TwNumberInstances);

TYPED_TEST(TwValueNumberInstanceTest, ShowsAndStoresItsPlainText) {
    using V = TypeParam;
    V value(-7, -100, 100);
    value.name = "n";
    // A converter changes the display text, never the stored one.
    value.converter = [](TwValue&, const TwString&) { return TwString("shown"); };
    EXPECT_EQ(Utf8(value.GetDisplayText()), "shown");
    EXPECT_EQ(Utf8(value.GetText()), Expected<V>::textOfMinusSeven);
    TwXMLItem item("settings");
    EXPECT_TRUE(value.Store(item));
    EXPECT_EQ(Utf8(item.GetAttribute("n")), Expected<V>::storedMinusSeven);

    // Starts from 0, so -7 can come from the stored attribute alone.
    V loaded(0, -100, 100);
    loaded.name = "n";
    loaded.Load(item);
    EXPECT_EQ(loaded.GetValue(), -7);
    EXPECT_TRUE(loaded.IsDefined());
}

TYPED_TEST(TwValueNumberInstanceTest, StepsAsItsTableSays) {
    using V = TypeParam;
    V value(50, 0, 100);
    EXPECT_TRUE(value.Step(3));
    // Floats near 50 lie about 0.000004 apart, so 50.3 cannot be met exactly; the tolerance leaves
    // room for that and still tells 50.3 from 50.2.
    EXPECT_NEAR(static_cast<double>(value.GetValue()), Expected<V>::afterStepThreeFromFifty, 1e-5);
    V top(100, 0, 100);
    EXPECT_FALSE(top.Step(1));
    EXPECT_EQ(top.GetValue(), 100);
}

TYPED_TEST(TwValueNumberInstanceTest, CountsItemsOverTheRange) {
    using V = TypeParam;
    V value(0, 0, 100);
    // Items are whole numbers from min to max with both ends included: 100 - 0 + 1. The inc of 0.1
    // in the floating instances does not enter.
    EXPECT_EQ(value.GetItemCount(), 101);
    // Item 40 is min + 40, so it must read like a value of 40 formatted by itself.
    EXPECT_EQ(Utf8(value.GetItemContent(40).GetText()), Utf8(V(40, 0, 100).FormatText()));
    V negative(0, -5, 5);
    EXPECT_EQ(negative.GetItemCount(), 11);
}

TYPED_TEST(TwValueNumberInstanceTest, LoadsBadStoredTextsAsTheTableSays) {
    using V = TypeParam;
    // 30 is also the default, which the last step of this test returns to.
    V value(30, 0, 100);
    value.name = "n";
    TwXMLItem item("settings");

    // An attribute that is present but empty is a different case from a missing one: the first
    // changes nothing, the second resets.
    item.SetAttribute("n", "");
    value.Load(item);
    EXPECT_EQ(value.GetValue(), 30) << "an empty attribute keeps the state";

    item.SetAttribute("n", "abc");
    value.Load(item);
    EXPECT_EQ(value.GetValue(), Expected<V>::lettersReadAsZero ? 0 : 30);

    // Out of range stays out of range until something validates.
    item.SetAttribute("n", "250");
    value.Load(item);
    EXPECT_EQ(value.GetValue(), 250);

    item.RemoveAttribute("n");
    value.Load(item);
    EXPECT_EQ(value.GetValue(), 30) << "a missing attribute resets";
}

TYPED_TEST(TwValueNumberInstanceTest, ParsesItsOwnDisplayText) {
    using V = TypeParam;
    V shown(42, 0, 100);
    V parsed(0, 0, 100);
    EXPECT_TRUE(parsed.SetDisplayText(shown.GetDisplayText()));
    EXPECT_EQ(parsed.GetValue(), 42);
    // Parsing the same text again finds 42 in place and reports no change.
    EXPECT_FALSE(parsed.SetDisplayText(shown.GetDisplayText()));
}

// Extreme positions, counts, levels and texts never leave the range once validated (and, under
// the sanitizers, never overflow).
TYPED_TEST(TwValueNumberInstanceTest, ExtremeInputsStayInRange) {
    using V = TypeParam;
    // Besides huge and infinite positions the list holds NaN, for which each ordinary range
    // comparison is false.
    const double positions[] = {-1e300, -1.5, 0, 0.49, 1, 7, 1e300, INFINITY, -INFINITY, NAN};
    const int counts[] = {INT_MIN, -1000, -1, 0, 1, 1000, INT_MAX};
    // The step doubles with each level, so 62 and 64 sit around the width of a 64-bit integer,
    // where doubling or shifting without a limit would overflow.
    const int levels[] = {INT_MIN, -3, 0, 5, 62, 64, INT_MAX};
    // Among these are bare signs, numbers too large for any of the integer types, a lone byte that
    // is not valid UTF-8, and a decimal comma.
    const char* texts[] = {"",        "-",
                           "+",       "1e308",
                           "-1e308",  "99999999999999999999",
                           "0x7fff",  "-9223372036854775808",
                           "12.5e-3", "\xff",
                           "   ",     "1,5"};
    // A fixed seed repeats the same sequence on each run, so the round number printed on a failure
    // is enough to find the failing call.
    std::mt19937 random(20261219);
    // One object goes through all rounds, so each call starts from the state the previous one
    // left.
    V value(0, -1000, 1000);
    for (int round = 0; round < 500; ++round) {
        switch (random() % 5) {
        case 0:
            value.SetPosition(positions[random() % std::size(positions)]);
            break;
        case 1:
            value.Step(counts[random() % std::size(counts)]);
            break;
        case 2:
            value.Increment(counts[random() % std::size(counts)],
                            levels[random() % std::size(levels)]);
            break;
        case 3:
            value.SetDisplayText(texts[random() % std::size(texts)]);
            break;
        default:
            value.SetText(texts[random() % std::size(texts)]);
            // SetText assigns without clamping, so the range checks below hold only after this
            // call. The other branches call methods that validate by themselves.
            value.Validate();
            break;
        }
        // A NaN would also fail here, since it is not greater than or equal to anything.
        ASSERT_GE(value.GetValue(), -1000) << round;
        ASSERT_LE(value.GetValue(), 1000) << round;
        ASSERT_GE(value.GetPosition(), 0.0);
        ASSERT_LE(value.GetPosition(), 1.0);
    }
}

// Stored and typed numbers that are not finite are refused; the value keeps what it had.
template <typename V>
class TwValueNumberFloatingTest : public ::testing::Test {};
using TwFloatingInstances = ::testing::Types<TwDouble, TwFloat>;
TYPED_TEST_SUITE(TwValueNumberFloatingTest, TwFloatingInstances);

TYPED_TEST(TwValueNumberFloatingTest, RefusesNonFiniteNumbers) {
    using V = TypeParam;
    // "1e999" is written as an ordinary number but exceeds the range of a double and turns into
    // infinity, so the check has to look at the result and not just at the spelling.
    for (const char* text : {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999"}) {
        SCOPED_TRACE(text);
        // 25 differs from 0 and from both ends of the range, so a refused text cannot be confused
        // with one read as 0 or clamped.
        V value(25, 0, 100);
        value.name = "n";
        TwXMLItem item("settings");
        item.SetAttribute("n", text);
        value.Load(item);
        EXPECT_EQ(value.GetValue(), 25);
        value.SetText(text);
        EXPECT_EQ(value.GetValue(), 25);
        EXPECT_FALSE(value.SetDisplayText(text));
        EXPECT_EQ(value.GetValue(), 25);

        TwXMLItem layout("double");
        // A NaN taken as min would make the comparisons of later clamping false and so switch the
        // lower limit off.
        layout.SetAttribute("min", text);
        layout.SetAttribute("value", text);
        value.LoadAttributes(layout);
        EXPECT_EQ(value.min, 0);
        EXPECT_EQ(value.GetValue(), 25);
    }
}

TEST(TwValueNumberTest, FloatRefusesNumbersBeyondItsRange) {
    TwFloat value(25, 0, 100);
    value.name = "n";
    TwXMLItem item("settings");
    // 1e39 is finite as a double but above the largest float, about 3.4e38, so the limit has to be
    // that of the stored type.
    item.SetAttribute("n", "1e39");
    value.Load(item);
    EXPECT_EQ(value.GetValue(), 25.0f);
    EXPECT_FALSE(value.SetDisplayText("-1e300"));
    EXPECT_EQ(value.GetValue(), 25.0f);
}

TEST(TwValueNumberTest, StoredNumbersIgnoreTheCLocale) {
    // A null argument only queries the locale. The name is copied because later setlocale calls
    // may overwrite the returned text.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool active = false;
    // Locale names differ between systems, so several are tried. Setting one is not enough: the
    // test counts as active only if the decimal point really is a comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            active = std::localeconv()->decimal_point[0] == ',';
            break;
        }
    }
    if (!active) {
        // The skip leaves the test function at once, so the locale has to be put back first.
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    }
    TwDouble value(2.5, 0, 100);
    TwXMLItem item("settings");
    value.Store(item);
    // Results are gathered in locals while the comma locale is set and compared after it has been
    // restored, so the checks run in the former locale.
    const std::string stored = Utf8(item.GetAttribute("value"));
    const std::string text = Utf8(value.GetText());
    // A reader that follows the locale would stop at the point and return 12.
    item.SetAttribute("value", "12.75");
    value.Load(item);
    const double loaded = value.GetValue();
    value.SetText("3.5");
    const double fromText = value.GetValue();
    // The locale belongs to the whole process; leaving it changed would affect the tests that run
    // afterwards.
    std::setlocale(LC_NUMERIC, saved.c_str());

    EXPECT_EQ(stored, "2.500000000000");
    EXPECT_EQ(text, "2.500000");
    EXPECT_EQ(loaded, 12.75);
    EXPECT_EQ(fromText, 3.5);
}

TEST(TwValueNumberTest, ConstructorClampsAndKeepsTheGivenDefault) {
    // The default keeps the 150 as given, although the value itself is cut to 100.
    TwDouble own(150, 0, 100);
    EXPECT_EQ(own.GetValue(), 100);
    EXPECT_EQ(own.defaultValue, 150);
    // Reset assigns 150, which Validate brings back to 100: still a change.
    EXPECT_TRUE(own.Reset());
    EXPECT_EQ(own.GetValue(), 100);

    double variable = 150;
    // A bound value takes its default from the variable after clamping, so here it is 100 and not
    // 150.
    TwDouble bound(TwValueStorage<double>(&variable), 0, 100);
    EXPECT_EQ(variable, 100) << "the external variable is clamped in place";
    EXPECT_EQ(bound.defaultValue, 100);
    EXPECT_TRUE(bound.IsDefined());
    bound.SetPosition(0.25);
    EXPECT_EQ(variable, 25);
    variable = 60;
    // The pattern used for display gives four decimals by default, while GetText gives six.
    EXPECT_EQ(Utf8(bound.FormatText()), "60.0000");

    // Without a variable the value starts from 0. That lies below 10, so the constructor has to
    // move it, which marks it as defined.
    TwDouble unbound(TwValueStorage<double>(nullptr), 10, 20);
    EXPECT_EQ(unbound.GetValue(), 10);
    EXPECT_TRUE(unbound.IsDefined()) << "the clamping move defines the value";
    // 0 already lies between -1 and 1, so nothing is moved and the value stays undefined.
    TwDouble inRange(TwValueStorage<double>(nullptr), -1, 1);
    EXPECT_FALSE(inRange.IsDefined());
    // A step of 0 assigns the same number again, and that alone is enough to define the value.
    inRange.Step(0);
    EXPECT_TRUE(inRange.IsDefined()) << "every assignment defines the value";
}

TEST(TwValueNumberTest, IncAndMaxincComeFromTheRange) {
    const TwDouble layoutDouble(0, 0, 100);
    // For 0 to 100, inc is a thousandth of the range and maxinc ten times inc.
    EXPECT_DOUBLE_EQ(layoutDouble.inc, 0.1);
    EXPECT_DOUBLE_EQ(layoutDouble.maxinc, 1);
    const TwInt32 defaults;
    EXPECT_EQ(defaults.GetValue(), 0);
    EXPECT_EQ(defaults.max, 100);
    // A thousandth of 100 would be 0 in whole numbers and would block all steps, so an integer's
    // inc is at least 1; with 5000 the division gives 5.
    EXPECT_EQ(defaults.inc, 1);
    EXPECT_EQ(defaults.maxinc, 10);
    const TwInt32 wide(0, 0, 5000);
    EXPECT_EQ(wide.inc, 5);
    // An empty or reversed range gives inc 1 and maxinc 10.
    const TwDouble reversed(5, 10, 0);
    EXPECT_EQ(reversed.inc, 1);
    EXPECT_EQ(reversed.maxinc, 10);
    EXPECT_EQ(reversed.GetValue(), 10) << "min above max leaves the value at min";
    // The range is not positive here, so the position is 0 instead of the result of a division by
    // it.
    EXPECT_EQ(reversed.GetPosition(), 0);
}

TEST(TwValueNumberTest, IncrementAcceleratesUpToMaxinc) {
    struct Case {
        int level;
        double moved;
    };
    // The step is inc doubled once per level and capped at maxinc: level 3 gives 0.1 x 8 = 0.8,
    // level 4 would give 1.6 and is cut to 1.0. Level 5000 must reach the same cap without
    // overflowing.
    for (const Case& c :
         {Case{0, 0.1}, Case{1, 0.2}, Case{3, 0.8}, Case{4, 1.0}, Case{10, 1.0}, Case{5000, 1.0}}) {
        TwDouble value(50, 0, 100);
        EXPECT_TRUE(value.Increment(1, c.level));
        EXPECT_NEAR(value.GetValue() - 50, c.moved, 1e-12) << "level " << c.level;
    }
    TwDouble down(50, 0, 100);
    // Two steps down at level 1: -2 x 0.1 x 2 = -0.4.
    down.Increment(-2, 1);
    EXPECT_NEAR(down.GetValue(), 49.6, 1e-12);

    TwInt32 integer(50, 0, 100);
    // Level 2 gives a step of 4, and 3 x 4 = 12. Unlike Step, which moves an integer by one inc,
    // Increment does use the count.
    EXPECT_TRUE(integer.Increment(3, 2));
    EXPECT_EQ(integer.GetValue(), 62) << "integers move count x step";
    // 1 x 2^-1 is a half, which is 0 in whole numbers.
    EXPECT_FALSE(integer.Increment(1, -1)) << "a negative level gives a step of 0";
    EXPECT_EQ(integer.GetValue(), 62);
}

TEST(TwValueNumberTest, PositionsMapLinearly) {
    TwInt32 integer(0, 0, 3);
    EXPECT_TRUE(integer.SetPosition(0.5));
    EXPECT_EQ(integer.GetValue(), 2) << "1.5 + 0.5 truncated";
    EXPECT_EQ(Utf8(integer.GetContentAt(0.5).GetText()), "2");
    EXPECT_EQ(integer.GetContentAt(0.5).GetLayout(), TwValue::ContentLayout);
    // 0.6 x 3 + 0.5 = 2.3 truncates to the 2 already set.
    EXPECT_FALSE(integer.SetPosition(0.6));
    EXPECT_DOUBLE_EQ(integer.GetPosition(), 2.0 / 3);
    // The product is a double: 5 x 0.3 is 1.5, a half, which goes up.
    TwInt32 five(0, 0, 5);
    EXPECT_TRUE(five.SetPosition(0.3));
    EXPECT_EQ(five.GetValue(), 2);
    EXPECT_EQ(Utf8(five.GetContentAt(0.3).GetText()), "2");
    // The short instance has to round the half in the same way: 1.5 + 0.5 = 2.
    TwInt16 shortFive(0, 0, 5);
    EXPECT_TRUE(shortFive.SetPosition(0.3));
    EXPECT_EQ(shortFive.GetValue(), 2);

    TwDouble value(0, 0, 100);
    EXPECT_TRUE(value.SetPosition(1.5));
    EXPECT_EQ(value.GetValue(), 100) << "the position is not limited, Validate is";
    // GetContentAt only describes a position and does not clamp, so 1.5 x 100 shows 150 although
    // SetPosition ended at 100.
    EXPECT_EQ(Utf8(value.GetContentAt(1.5).GetText()), "150.0000");
    // SetText leaves -20 below min, which would give a position of -0.2 without the limit.
    value.SetText("-20");
    EXPECT_EQ(value.GetPosition(), 0) << "the position is limited to 0 to 1";

    TwDouble narrow(0.5, 0.2, 0.8);
    // No whole number lies between 0.2 and 0.8, so there are no items.
    EXPECT_EQ(narrow.GetItemCount(), 0);
    // min equals max, so the position must not be computed by dividing by the width of the range.
    TwDouble point(3, 3, 3);
    EXPECT_EQ(point.GetPosition(), 0);
}

TEST(TwValueNumberTest, ExtremeIntegerRangesStayDefined) {
    TwInt32 full(0, INT_MIN, INT_MAX);
    EXPECT_EQ(full.GetItemCount(), 0) << "2^32 cut to its low 32 bits";
    // The width of this range does not fit an int, so the product has to be formed in a wider type
    // to end exactly at INT_MAX.
    EXPECT_TRUE(full.SetPosition(1));
    EXPECT_EQ(full.GetValue(), INT_MAX);
    EXPECT_FALSE(full.Increment(1, 40));
    EXPECT_TRUE(full.SetPosition(0));
    EXPECT_EQ(full.GetValue(), INT_MIN);
    EXPECT_FALSE(full.Step(-1));
    EXPECT_DOUBLE_EQ(full.GetPosition(), 0);

    TwInt64 wide(0, INT64_MIN, INT64_MAX);
    // As a double, INT64_MAX rounds up to 2^63, which no longer fits the type, so the conversion
    // has to be limited to reach the exact maximum.
    EXPECT_TRUE(wide.SetPosition(1));
    EXPECT_EQ(wide.GetValue(), INT64_MAX);
    // Already at the largest 64-bit number: the sum must be limited instead of wrapping round to a
    // negative value.
    EXPECT_FALSE(wide.Step(1));

    TwInt16 small(0, -32768, 32767);
    // The count exceeds the value's own type, so it cannot be computed as a short.
    EXPECT_EQ(small.GetItemCount(), 65536);
    small.SetPosition(1);
    EXPECT_EQ(small.GetValue(), 32767);
    // A stored number is cut to the type's width, as the reader cuts it.
    small.name = "n";
    TwXMLItem item("settings");
    // 65537 is 65536 + 1, and its low 16 bits are 1.
    item.SetAttribute("n", "65537");
    small.Load(item);
    EXPECT_EQ(small.GetValue(), 1);
}

TEST(TwValueNumberTest, LoadAttributesReadsTheLayoutElement) {
    TwDouble value(0, 0, 100);
    TwXMLItem layout("double");
    layout.SetAttribute("id", "gain");
    layout.SetAttribute("min", "0");
    layout.SetAttribute("max", "1000");
    layout.SetAttribute("value", "40");
    layout.SetAttribute("format", "{0;.1} dB");
    value.LoadAttributes(layout);
    EXPECT_EQ(Utf8(value.name), "gain");
    EXPECT_EQ(value.max, 1000);
    EXPECT_DOUBLE_EQ(value.inc, 0.1) << "inc is not recomputed from a new range";
    EXPECT_EQ(value.GetValue(), 40);
    EXPECT_EQ(value.defaultValue, 40) << "without a default the value is the default";
    EXPECT_EQ(Utf8(value.FormatText()), "40.0 dB");

    // The range 0 to 1 gives a maxinc of 0.01, far below the inc of 5 that is loaded next.
    TwDouble stepped(0, 0, 1);
    EXPECT_DOUBLE_EQ(stepped.maxinc, 0.01);
    TwXMLItem incOnly("double");
    incOnly.SetAttribute("inc", "5");
    incOnly.SetAttribute("default", "3");
    incOnly.SetAttribute("value", "4");
    // If maxinc stayed at 0.01, the cap would make accelerated steps smaller than a single inc, so
    // it is raised to 5.
    stepped.LoadAttributes(incOnly);
    EXPECT_EQ(stepped.inc, 5);
    EXPECT_EQ(stepped.maxinc, 5) << "without maxinc it becomes at least inc";
    EXPECT_EQ(stepped.defaultValue, 3);
    // 4 lies above the max of 1; loading leaves it there until something validates.
    EXPECT_EQ(stepped.GetValue(), 4) << "nothing is clamped";
    EXPECT_EQ(Utf8(stepped.name), "value");

    TwInt32 integer(0, 0, 100);
    TwXMLItem integerLayout("int32");
    // A limit without a digit becomes 0, whereas a stored value without one is refused by this
    // type.
    integerLayout.SetAttribute("max", "x");
    integerLayout.SetAttribute("maxinc", "3");
    integer.LoadAttributes(integerLayout);
    EXPECT_EQ(integer.max, 0) << "no digit gives 0";
    EXPECT_EQ(integer.maxinc, 3);
}

TEST(TwValueNumberTest, FormatsAndParsesThroughThePattern) {
    TwDouble value(12.5, 0, 100);
    EXPECT_EQ(Utf8(value.FormatText()), "12.5000");
    EXPECT_TRUE(value.ParseText("20.2500"));
    EXPECT_EQ(value.GetValue(), 20.25);
    value.SetText("12.5");
    // "12.5000" is the same number as the 12.5 already held, so parsing succeeds without a change.
    EXPECT_FALSE(value.ParseText("12.5000"));

    value.format = "{0;.1} dB";
    value.SetText("3.2");
    EXPECT_EQ(Utf8(value.FormatText()), "3.2 dB");
    value.SetText("0");
    // The text around the placeholder has to match before the number is taken from it.
    EXPECT_TRUE(value.SetDisplayText("3.2 dB"));
    EXPECT_EQ(value.GetValue(), 3.2);
    // Typed texts follow atof: no number is 0, and the result is validated.
    EXPECT_TRUE(value.SetDisplayText("loud dB"));
    EXPECT_EQ(value.GetValue(), 0);
    // 250 is read first and then clamped to 100, which differs from the previous 0.
    EXPECT_TRUE(value.SetDisplayText("250 dB"));
    EXPECT_EQ(value.GetValue(), 100);
    value.format = "{0}:{1}";
    EXPECT_FALSE(value.ParseText("1:2")) << "a second placeholder never parses back";

    TwInt32 integer(12, 0, 1000);
    EXPECT_EQ(Utf8(integer.FormatText()), "12");
    // An integer refuses a text without a number and keeps 12, while a double takes it as 0.
    EXPECT_FALSE(integer.ParseText("twelve"));
    EXPECT_EQ(integer.GetValue(), 12);
    integer.format = "{0x}";
    integer.SetText("255");
    EXPECT_EQ(Utf8(integer.FormatText()), "FF");
    // Parsing follows the pattern's base and accepts lower case: 1 x 16 + 15 = 31.
    EXPECT_TRUE(integer.ParseText("1f"));
    EXPECT_EQ(integer.GetValue(), 31);
    integer.format = "{+0}";
    EXPECT_EQ(Utf8(integer.FormatText()), "+31");
}

TEST(TwValueNumberTest, SetTextAssignsWithoutClampingOrDefining) {
    TwDouble value(TwValueStorage<double>(nullptr), 0, 10);
    // Leading blanks are skipped and reading stops at the first character that is not part of the
    // number. The 42.5 lies above the max of 10 and stays.
    value.SetText("  42.5xyz");
    EXPECT_EQ(value.GetValue(), 42.5);
    // Unlike Step, this assignment leaves the defined flag as it was.
    EXPECT_FALSE(value.IsDefined());
    value.SetText("none");
    EXPECT_EQ(value.GetValue(), 0);
    TwInt32 integer(5, 0, 10);
    integer.SetText("-12abc");
    EXPECT_EQ(integer.GetValue(), -12);
    integer.Validate();
    EXPECT_EQ(integer.GetValue(), 0);
}

TEST(TwValueNumberTest, LayoutTypesCreateTheirInstances) {
    EXPECT_STREQ(TwDouble::GetLayoutTypeName(), "double");
    // Null means that this instance has no layout type name.
    EXPECT_EQ(TwDoublePositionStep::GetLayoutTypeName(), nullptr);
    EXPECT_STREQ(TwInt32::GetLayoutTypeName(), "int32");
    EXPECT_STREQ(TwInt64::GetLayoutTypeName(), "int64");
    EXPECT_STREQ(TwInt16::GetLayoutTypeName(), "int16");
    EXPECT_STREQ(TwFloat::GetLayoutTypeName(), "float");

    struct Case {
        const char* name;
        const char* stepped; // the text after one Step from 0 over 0 to 100
    };
    // The mixed spellings show that type names are matched without regard to case.
    for (const Case& c : {Case{"double", "0.100000"}, Case{"Float", "0.100000"}, Case{"int32", "1"},
                          Case{"INT64", "1"}, Case{"int16", "1"}}) {
        std::unique_ptr<TwValue> value = TwCreateLayoutValueNumber(c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->GetItemCount(), 101) << c.name;
        // One step from 0 shows the inc of the created type: 0.1 for floating values, 1 for
        // integers.
        value->Step(1);
        EXPECT_EQ(Utf8(value->GetText()), c.stepped) << c.name;
    }
    EXPECT_EQ(TwCreateLayoutValueNumber("int8"), nullptr);
    EXPECT_EQ(TwCreateLayoutValueNumber(""), nullptr);
}

TEST(TwValueNumberTest, ParseIntegerPairReadsCommaOrSemicolon) {
    struct Case {
        const char* text;
        int x;
        int y;
    };
    for (const Case& c : {Case{"640,480", 640, 480}, Case{"640;480", 640, 480}, Case{"500", 500, 0},
                          Case{"", 0, 0}, Case{"-3,7", -3, 7}}) {
        // Both start from -1, so a missing second number shows up as a written 0 and not as an
        // untouched variable: "500" gives 500 and 0.
        int x = -1;
        int y = -1;
        ParseIntegerPair(c.text, x, y);
        EXPECT_EQ(x, c.x) << c.text;
        EXPECT_EQ(y, c.y) << c.text;
        // The form that returns a vector has to agree with the one that fills two variables.
        EXPECT_EQ(ParseIntegerPair(c.text), (TwVector2DT<int>{c.x, c.y})) << c.text;
    }
}

} // namespace
