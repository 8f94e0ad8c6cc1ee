// Calendar arithmetic, the system clock and the text forms of TwDateTime.
#include "foundation/datetime/datetime.h"

#include "foundation/core/exception.h"
#include "foundation/format/format.h"

#include <ctime>

namespace {

constexpr int MonthsPerYear = 12;
constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t SecondsPerHour = 3600;
constexpr std::int64_t SecondsPerMinute = 60;
constexpr std::int64_t MicrosecondsPerSecond = 1000000;
constexpr long NanosecondsPerMillisecond = 1000000;
constexpr int MicrosecondsPerMillisecond = 1000;
constexpr int TmFirstYear = 1900; // struct tm counts years from 1900 and months from 0

// Days before the first day of each month.
constexpr int CommonMonthStart[MonthsPerYear] = {0,   31,  59,  90,  120, 151,
                                                 181, 212, 243, 273, 304, 334};
constexpr int LeapMonthStart[MonthsPerYear] = {0,   31,  60,  91,  121, 152,
                                               182, 213, 244, 274, 305, 335};

constexpr char DatePattern[] = "{0:04}-{1:02}-{2:02}";
constexpr char TimePattern[] = "{0:02}:{1:02}:{2:02}";
constexpr char TimePatternWithMicroseconds[] = "{0:02}:{1:02}:{2:02}.{3}";

TwDateTime FromSystemTime(bool utc) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm fields{};
    if (utc) {
        gmtime_r(&now.tv_sec, &fields);
    } else {
        localtime_r(&now.tv_sec, &fields);
    }
    const int milliseconds = static_cast<int>(now.tv_nsec / NanosecondsPerMillisecond);
    return TwDateTime(fields.tm_year + TmFirstYear, fields.tm_mon + 1, fields.tm_mday,
                      fields.tm_hour, fields.tm_min, fields.tm_sec,
                      milliseconds * MicrosecondsPerMillisecond);
}

// Reads the numbers of a reverse-read pattern into fields, in order. Fields the text does not
// reach keep their values; a field without digits becomes 0 and ends the reading.
void ReadFields(TwFormatReader& reader, int* const* fields, int count) {
    for (int index = 0; index < count; ++index) {
        if (reader.GetCurrent() >= reader.GetFound()) {
            return; // nothing left for this field
        }
        int value = 0;
        reader.ReadInt32(value);
        if (reader.GetFound() <= index) {
            *fields[index] = 0; // the record held no number; the reader stops here
            return;
        }
        *fields[index] = value;
    }
}

} // namespace

TwDateTime TwDateTime::Now() {
    return FromSystemTime(false);
}

TwDateTime TwDateTime::NowUTC() {
    return FromSystemTime(true);
}

bool TwDateTime::IsLeapYear(int year) noexcept {
    return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int TwDateTime::DayOfYear() const noexcept {
    int monthIndex = month - 1;
    if (monthIndex < 0) {
        monthIndex = 0;
    } else if (monthIndex >= MonthsPerYear) {
        monthIndex = MonthsPerYear - 1;
    }
    const int* monthStart = IsLeapYear(year) ? LeapMonthStart : CommonMonthStart;
    return day + monthStart[monthIndex] - 1;
}

std::int64_t TwDateTime::ToSeconds() const noexcept {
    // Days since 0001-01-01: 365 a year plus the leap days of the years before this one.
    const std::int64_t y = year;
    const std::int64_t days =
        DayOfYear() + 365 * y + (y - 1) / 400 + (y - 1) / 4 - (y - 1) / 100 - 365;
    return days * SecondsPerDay + hour * SecondsPerHour + minute * SecondsPerMinute + second;
}

TwDateTime TwDateTime::FromSeconds(std::int64_t seconds) noexcept {
    constexpr std::int64_t LastYear = 32767;
    const auto daysBefore = [](std::int64_t y) {
        return 365 * (y - 1) + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400;
    };
    const std::int64_t last = (daysBefore(LastYear + 1)) * SecondsPerDay - 1;
    seconds = seconds < 0 ? 0 : (seconds > last ? last : seconds);
    const std::int64_t days = seconds / SecondsPerDay;
    const std::int64_t rest = seconds % SecondsPerDay;
    // A year has at most 366 days: start below the answer and step up.
    std::int64_t y = days / 366 + 1;
    while (daysBefore(y + 1) <= days) {
        ++y;
    }
    const int dayOfYear = static_cast<int>(days - daysBefore(y));
    const int* monthStart = IsLeapYear(static_cast<int>(y)) ? LeapMonthStart : CommonMonthStart;
    int monthIndex = MonthsPerYear - 1;
    while (monthStart[monthIndex] > dayOfYear) {
        --monthIndex;
    }
    return TwDateTime(static_cast<int>(y), monthIndex + 1, dayOfYear - monthStart[monthIndex] + 1,
                      static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                      static_cast<int>(rest % 60));
}

std::int64_t TwDateTime::ToMicroseconds() const noexcept {
    return ToSeconds() * MicrosecondsPerSecond + microseconds;
}

TwString TwDateTime::DateToText() const {
    return TwFormat::Format(DatePattern, static_cast<int>(year), static_cast<int>(month),
                            static_cast<int>(day));
}

TwString TwDateTime::TimeToText(bool withMicroseconds) const {
    if (withMicroseconds) {
        return TwFormat::Format(TimePatternWithMicroseconds, static_cast<int>(hour),
                                static_cast<int>(minute), static_cast<int>(second), microseconds);
    }
    return TwFormat::Format(TimePattern, static_cast<int>(hour), static_cast<int>(minute),
                            static_cast<int>(second));
}

TwString TwDateTime::ToString() const {
    TwString text = DateToText();
    text.AppendLiteral(" ");
    text.Append(TimeToText(false));
    return text;
}

TwString TwDateTime::ToShortDateText() const {
    // Arguments year, month, day; the pattern puts them in the order day.month.year.
    return TwFormat::Format("{2}.{1}.{0}", static_cast<int>(year), static_cast<int>(month),
                            static_cast<int>(day));
}

TwString TwDateTime::ToShortTimeText() const {
    return TwFormat::Format("{0}:{1;02}:{2;02}", static_cast<int>(hour), static_cast<int>(minute),
                            static_cast<int>(second));
}

TwString TwDateTime::ToShortText() const {
    TwString text = ToShortDateText();
    text.AppendLiteral(" ");
    text.Append(ToShortTimeText());
    return text;
}

TwDateTime TwDateTime::Parse(const TwString& text) {
    const TwString trimmed = text.Trimmed();
    const int space = trimmed.IndexOf(u' ');
    if (space < 0) {
        TwThrowTranslated("Invalid datetime format.");
    }

    int dateFields[3] = {DefaultYear, 1, 1};
    TwFormatReader dateReader{TwString(DatePattern), trimmed.Substring(0, space)};
    int* const dateTargets[3] = {&dateFields[0], &dateFields[1], &dateFields[2]};
    ReadFields(dateReader, dateTargets, 3);

    int timeFields[4] = {0, 0, 0, 0};
    TwFormatReader timeReader{TwString(TimePatternWithMicroseconds),
                              trimmed.Substring(space + 1, TwString::WholeString)};
    int* const timeTargets[4] = {&timeFields[0], &timeFields[1], &timeFields[2], &timeFields[3]};
    ReadFields(timeReader, timeTargets, 4);

    return TwDateTime(dateFields[0], dateFields[1], dateFields[2], timeFields[0], timeFields[1],
                      timeFields[2], timeFields[3]);
}
