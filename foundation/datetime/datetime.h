// TwDateTime: calendar date and time from the system clock, with its arithmetic and text forms.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

// A plain record in the proleptic Gregorian calendar, copied by value. No time zone is stored:
// a value is local time or UTC as its producer decided. No operation checks field ranges: the
// arithmetic is applied to whatever the fields hold (years below 1 have no defined meaning).
//
// Text form: "YYYY-MM-DD hh:mm:ss" (four-digit year, two-digit fields), optionally followed by
// ".u" with the microseconds as a plain decimal number.
struct TwDateTime {
    std::uint8_t hour = 0;         // 0-23
    std::uint8_t minute = 0;       // 0-59
    std::uint8_t second = 0;       // 0-59
    std::int32_t microseconds = 0; // 0-999,999; the system clock gives milliseconds x 1,000
    std::int16_t year = DefaultYear;
    std::uint8_t month = 1; // 1-12
    std::uint8_t day = 1;   // 1-31

    // The default value is 1980-01-01 00:00:00.
    static constexpr std::int16_t DefaultYear = 1980;

    constexpr TwDateTime() = default;
    constexpr TwDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int microseconds = 0) noexcept
        : hour(static_cast<std::uint8_t>(hour)), minute(static_cast<std::uint8_t>(minute)),
          second(static_cast<std::uint8_t>(second)), microseconds(microseconds),
          year(static_cast<std::int16_t>(year)), month(static_cast<std::uint8_t>(month)),
          day(static_cast<std::uint8_t>(day)) {}

    // The local time, to the millisecond.
    static TwDateTime Now();
    // The current time in UTC, to the millisecond.
    static TwDateTime NowUTC();

    // A year above 0, divisible by 4 and not by 100 unless by 400; years 0 and below are common.
    static bool IsLeapYear(int year) noexcept;

    // Days since 1 January of the record's year (0 for 1 January). A month above 12 counts as
    // December, one below 1 as January.
    int DayOfYear() const noexcept;
    // Seconds since 0001-01-01 00:00:00.
    std::int64_t ToSeconds() const noexcept;
    // ToSeconds() x 1,000,000 + microseconds.
    std::int64_t ToMicroseconds() const noexcept;
    // The inverse of ToSeconds: the date and time that many seconds after 0001-01-01 00:00:00,
    // microseconds 0. Counts below 0 give that first second, counts beyond the year 32767 its
    // last one.
    static TwDateTime FromSeconds(std::int64_t seconds) noexcept;

    // "2011-03-09".
    TwString DateToText() const;
    // "07:05:00"; with microseconds "07:05:00.250" (the microseconds as a plain number).
    TwString TimeToText(bool withMicroseconds) const;
    // DateToText, one space, TimeToText without microseconds.
    TwString ToString() const;

    // Short forms for display lists; nothing reads them back.
    // Day.month.year without padding: "7.3.2011".
    TwString ToShortDateText() const;
    // Hours unpadded, minutes and seconds two digits: "9:05:03".
    TwString ToShortTimeText() const;
    // "7.3.2011 9:05:03".
    TwString ToShortText() const;

    // Reads the text form. Leading and trailing units up to U+0020 are ignored; a text without a
    // space throws TwException "Invalid datetime format." (code 0). The date part fills year,
    // month and day (from 1980, 1, 1), the time part hour, minute, second and microseconds (from
    // 0) in order: fields the text does not reach keep those values; a field without a number
    // becomes 0 and the fields after it keep theirs. Parts that do not fit do not fail.
    static TwDateTime Parse(const TwString& text);

    friend constexpr bool operator==(const TwDateTime& a, const TwDateTime& b) = default;
};
