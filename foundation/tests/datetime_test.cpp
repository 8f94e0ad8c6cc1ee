// Tests of the calendar arithmetic, text forms, parsing and clocks of TwDateTime.
#include "foundation/datetime/datetime.h"
#include "foundation/datetime/millisecond_clock.h"

#include "foundation/core/exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>

namespace {

// Checks date arithmetic based on seconds counted from the start of year 1, where Day is the
// length of one day in seconds. Table values go through ToSeconds and back through FromSeconds,
// and printed texts go back through Parse, so each direction confirms the other. Fields outside
// their normal range are tested too, since a TwDateTime can hold them: some are clamped and others
// simply run through the formula. The clock tests compare readings with the system clock in a
// fixed order, which decides the sign of the allowed difference.
constexpr std::int64_t Day = 86400;

struct SecondsCase {
    TwDateTime value;
    std::int64_t seconds;
};

TEST(TwDateTimeTest, ToSecondsTable) {
    // The counts can be worked out by hand. Before 2000-03-01 lie 1999 full years, which is 1999 *
    // 365 = 729635 days, plus 484 leap days (499 - 19 + 4), plus 31 + 29 days of the year 2000:
    // 730179.
    const SecondsCase cases[] = {
        {TwDateTime(1, 1, 1), 0},
        {TwDateTime(1, 1, 2), Day},
        {TwDateTime(1, 12, 31, 23, 59, 59), 365 * Day - 1},
        {TwDateTime(2, 1, 1), 365 * Day},
        {TwDateTime(5, 1, 1), (4 * 365 + 1) * Day}, // year 4 is a leap year
        {TwDateTime(1980, 1, 1), 722814 * Day},
        {TwDateTime(2000, 3, 1), 730179 * Day},
        {TwDateTime(2000, 2, 29), 730178 * Day},
        {TwDateTime(1970, 1, 1), 719162 * Day}, // the Unix epoch
        {TwDateTime(2011, 3, 9, 7, 5, 3), 734204 * Day + 7 * 3600 + 5 * 60 + 3},
    };
    for (const SecondsCase& test : cases) {
        EXPECT_EQ(test.value.ToSeconds(), test.seconds) << test.value.ToString();
        EXPECT_EQ(TwDateTime::FromSeconds(test.seconds), test.value) << test.value.ToString();
    }
    // The last second of day 0, and counts outside the calendar held at its ends.
    EXPECT_EQ(TwDateTime::FromSeconds(86399), TwDateTime(1, 1, 1, 23, 59, 59));
    // A negative count gives the first moment of the calendar, and a huge one gives the last
    // second of year 32767, with no wrap-around.
    EXPECT_EQ(TwDateTime::FromSeconds(-5), TwDateTime(1, 1, 1));
    EXPECT_EQ(TwDateTime::FromSeconds(INT64_MAX), TwDateTime(32767, 12, 31, 23, 59, 59));
}

TEST(TwDateTimeTest, DefaultAndMicroseconds) {
    const TwDateTime value;
    EXPECT_EQ(value.ToString(), TwString("1980-01-01 00:00:00"));
    EXPECT_EQ(value.microseconds, 0);

    const TwDateTime precise(2000, 3, 1, 0, 0, 1, 999999);
    // Whole seconds are scaled by a million and the microseconds added. With 999999 the sum stays
    // one short of the next second.
    EXPECT_EQ(precise.ToMicroseconds(), (730179 * Day + 1) * 1000000 + 999999);
}

TEST(TwDateTimeTest, DayOfYearLeapYearsAndClampedMonths) {
    // Days are counted from 0, so the last day is 365 in a leap year and 364 in a common one. In
    // 2004, 1 March comes after 31 + 29 days and is day 60.
    EXPECT_EQ(TwDateTime(2000, 12, 31).DayOfYear(), 365);
    EXPECT_EQ(TwDateTime(1900, 12, 31).DayOfYear(), 364); // 1900 is not a leap year
    EXPECT_EQ(TwDateTime(2004, 3, 1).DayOfYear(), 60);
    EXPECT_EQ(TwDateTime(2003, 3, 1).DayOfYear(), 59);
    EXPECT_EQ(TwDateTime(2011, 1, 1).DayOfYear(), 0);
    // A month of 13 counts as December, 0 as January.
    EXPECT_EQ(TwDateTime(2011, 13, 5).DayOfYear(), TwDateTime(2011, 12, 5).DayOfYear());
    EXPECT_EQ(TwDateTime(2011, 0, 5).DayOfYear(), 4);
    // A month of 255 is also held at December, whose first day in a common year is day 334.
    EXPECT_EQ(TwDateTime(2011, 255, 1).DayOfYear(), 334);
    // Years 0 and below are common years.
    EXPECT_FALSE(TwDateTime::IsLeapYear(0));
    EXPECT_FALSE(TwDateTime::IsLeapYear(-4));
    // 2400 is divisible by 400 and is a leap year; 2100 is divisible by 100 but not by 400 and is
    // not.
    EXPECT_TRUE(TwDateTime::IsLeapYear(2400));
    EXPECT_FALSE(TwDateTime::IsLeapYear(2100));
}

TEST(TwDateTimeTest, OutOfRangeFieldsUseTheSameFormula) {
    // Unlike months, days and hours are not clamped. Day 0 of March is the last day of February,
    // and hour 99 adds 99 full hours, which reaches into later days.
    EXPECT_EQ(TwDateTime(2011, 3, 0).ToSeconds(), TwDateTime(2011, 3, 1).ToSeconds() - Day);
    EXPECT_EQ(TwDateTime(2011, 3, 9, 99).ToSeconds(),
              TwDateTime(2011, 3, 9).ToSeconds() + 99 * 3600);
}

TEST(TwDateTimeTest, TextForms) {
    const TwDateTime value(2011, 3, 9, 7, 5, 0, 250);
    EXPECT_EQ(value.DateToText(), TwString("2011-03-09"));
    EXPECT_EQ(value.TimeToText(false), TwString("07:05:00"));
    // The number after the point is the microsecond count itself: 250 microseconds print as .250,
    // and Parse reads .250 back as 250.
    EXPECT_EQ(value.TimeToText(true), TwString("07:05:00.250"));
    EXPECT_EQ(value.ToString(), TwString("2011-03-09 07:05:00"));
    EXPECT_EQ(TwDateTime(987, 11, 23, 13, 45, 59).ToString(), TwString("0987-11-23 13:45:59"));

    const TwDateTime shortValue(2011, 3, 7, 9, 5, 3);
    // The short forms drop the leading zero of day, month and hour, but minutes and seconds keep
    // two digits: "9:05:03".
    EXPECT_EQ(shortValue.ToShortDateText(), TwString("7.3.2011"));
    EXPECT_EQ(shortValue.ToShortTimeText(), TwString("9:05:03"));
    EXPECT_EQ(shortValue.ToShortText(), TwString("7.3.2011 9:05:03"));
    EXPECT_EQ(TwDateTime(2011, 12, 24, 23, 59, 0).ToShortText(), TwString("24.12.2011 23:59:00"));
}

struct ParseCase {
    const char* text;
    TwDateTime expected;
};

TEST(TwDateTimeTest, ParseTable) {
    // White space around the text is ignored, and a blank splits it into a date and a time that
    // are read separately, so a date that stops early does not keep the time from being read. The
    // starting values are month 1, day 1 and midnight. In "2011-xx-09" the month becomes 0 and the
    // 09 is not reached, so the day stays 1.
    const ParseCase cases[] = {
        {"2011-03-09 07:05:00", TwDateTime(2011, 3, 9, 7, 5, 0)},
        {"  \t2011-03-09 07:05:00.250 \n", TwDateTime(2011, 3, 9, 7, 5, 0, 250)},
        {"1999-12-31 23:59:59.999000", TwDateTime(1999, 12, 31, 23, 59, 59, 999000)},
        // Fields the text does not reach keep their starting values.
        {"2011 07", TwDateTime(2011, 1, 1, 7, 0, 0)},
        {"2011-05 07:30", TwDateTime(2011, 5, 1, 7, 30, 0)},
        // A field without a number becomes 0 and ends the reading of its part.
        {"2011-xx-09 07:05:00", TwDateTime(2011, 0, 1, 7, 5, 0)},
        {"abc-03-09 07:xx:30", TwDateTime(0, 1, 1, 7, 0, 0)},
        // Separators that do not match stop the reading without failing.
        {"2011/03/09 07.05.00", TwDateTime(2011, 1, 1, 7, 0, 0)},
    };
    for (const ParseCase& test : cases) {
        const TwDateTime parsed = TwDateTime::Parse(TwString(test.text));
        // ToString leaves out the microseconds, so the message adds them to explain a mismatch
        // that would otherwise be invisible.
        EXPECT_EQ(parsed, test.expected)
            << test.text << " -> " << parsed.ToString() << "." << parsed.microseconds;
    }
}

TEST(TwDateTimeTest, ParseRoundTrip) {
    // None of these values has microseconds, which ToString would lose on the way.
    const TwDateTime values[] = {TwDateTime(2011, 3, 9, 7, 5, 0), TwDateTime(1, 1, 1),
                                 TwDateTime(9999, 12, 31, 23, 59, 59), TwDateTime()};
    for (const TwDateTime& value : values) {
        EXPECT_EQ(TwDateTime::Parse(value.ToString()), value) << value.ToString();
        // Joins the date of each value with the time 01:02:03 and 4567 microseconds, because
        // ToString has no form with a fraction.
        TwString withMicroseconds = value.DateToText();
        withMicroseconds.AppendLiteral(" ");
        withMicroseconds.Append(TwDateTime(2000, 1, 1, 1, 2, 3, 4567).TimeToText(true));
        EXPECT_EQ(TwDateTime::Parse(withMicroseconds).microseconds, 4567);
    }
}

TEST(TwDateTimeTest, ParseWithoutSpaceFails) {
    // Blanks at the ends do not count as the separator between date and time, so the last text
    // fails although it contains some.
    const char* texts[] = {"2011-03-09", "", "   ", "  2011-03-09\t"};
    for (const char* text : texts) {
        try {
            TwDateTime::Parse(TwString(text));
            ADD_FAILURE() << "no exception for \"" << text << "\"";
        } catch (const TwException& exception) {
            EXPECT_EQ(exception.GetMessage(), TwString("Invalid datetime format."));
            EXPECT_EQ(exception.GetCode(), 0);
            EXPECT_TRUE(exception.GetContext().IsEmpty());
        }
    }
}

// The system clock readings agree with the C library's view of the same moment.
TEST(TwDateTimeTest, NowMatchesTheSystemClock) {
    // The fine real-time clock: std::time may read a coarse one that lags it by a tick, which
    // made "after" a second early now and then.
    const auto fineNow = [] {
        return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    };
    const TwDateTime utc = TwDateTime::NowUTC();
    // Read after utc, so utc may be earlier but not later. The five seconds below leave room for a
    // slow machine.
    const std::time_t after = fineNow();
    // Taking away the count at the start of 1970 turns seconds since year 1 into Unix seconds.
    const std::int64_t unixSeconds = utc.ToSeconds() - TwDateTime(1970, 1, 1).ToSeconds();
    EXPECT_LE(unixSeconds, after);
    EXPECT_GE(unixSeconds, after - 5);
    // The clock reading carries whole milliseconds only.
    EXPECT_EQ(utc.microseconds % 1000, 0);
    EXPECT_LT(utc.microseconds, 1000000);

    const TwDateTime local = TwDateTime::Now();
    std::tm expected{};
    const std::time_t now = fineNow();
    localtime_r(&now, &expected);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The C library is read
    // second, so the difference is zero or negative.
    const std::int64_t drift =
        local.ToSeconds() - TwDateTime(expected.tm_year + 1900, expected.tm_mon + 1,
                                       expected.tm_mday, expected.tm_hour, expected.tm_min,
                                       expected.tm_sec)
                                .ToSeconds();
    EXPECT_LE(drift, 0);
    EXPECT_GE(drift, -5);
}

TEST(TwDateTimeTest, MillisecondClockAdvances) {
    const std::uint32_t start = TwGetMillisecondClock();
    // Zero seconds and 20 million nanoseconds, which is 20 milliseconds.
    timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    // Unsigned subtraction gives the right distance even if the 32-bit clock wraps between the two
    // readings.
    const std::uint32_t elapsed = TwGetMillisecondClock() - start;
    // One millisecond less than the pause is allowed because the clock counts whole milliseconds.
    // The upper limit would catch a clock that counts microseconds.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 2000u);
}

} // namespace
