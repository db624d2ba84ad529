/*
 * Converts between the recorder's local clock fields and calendar seconds through the C library's
 * localtime_r and mktime, so results follow the process's time zone. It also checks field ranges,
 * formats and parses text, and computes a day number that needs no time zone at all.
 */
#include "dvrsim/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int FIRST_YEAR = 1970;
constexpr int LAST_YEAR = 2105;

bool IsLeapYear(int nYear) {
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int DaysInMonth(int nYear, int nMonth) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return nMonth == 2 && IsLeapYear(nYear) ? 29 : DAYS[nMonth - 1];
}

} // namespace

LocalTime LocalTime::FromCalendar(std::int64_t tCalendar) {
    const std::time_t t = static_cast<std::time_t>(tCalendar);
    std::tm parts{};
    localtime_r(&t, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::int64_t LocalTime::ToCalendar() const {
    std::tm parts{};
    parts.tm_year = nYear - 1900;
    parts.tm_mon = nMonth - 1;
    parts.tm_mday = nDay;
    parts.tm_hour = nHour;
    parts.tm_min = nMinute;
    parts.tm_sec = nSecond;
    // -1 lets mktime decide whether daylight saving applies. Out-of-range fields such as day 32
    // are normalised, which SimArchive::Gaps relies on to step to the next date.
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

bool LocalTime::IsValid() const {
    return nYear >= FIRST_YEAR && nYear <= LAST_YEAR && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
           nDay <= DaysInMonth(nYear, nMonth) && nHour >= 0 && nHour <= 23 && nMinute >= 0 &&
           nMinute <= 59 && nSecond >= 0 && nSecond <= 59;
}

std::int64_t LocalTime::DayNumber() const {
    // Days from civil date, counted in eras of 400 years from 1 March 0000.
    const int y = nYear - (nMonth <= 2 ? 1 : 0);
    const int nEra = (y >= 0 ? y : y - 399) / 400;
    const int nYearOfEra = y - nEra * 400;
    // Months count from March, so the leap day ends the year. For 1 January 1970: y is 1969, day
    // of year 306, day of era 135080, and 4 * 146097 + 135080 - 719468 = 0.
    const int nDayOfYear = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const int nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    return static_cast<std::int64_t>(nEra) * 146097 + nDayOfEra - 719468;
}

std::string LocalTime::Text() const {
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%04d/%02d/%02d %02d:%02d:%02d", nYear, nMonth, nDay,
                  nHour, nMinute, nSecond);
    return szText;
}

bool LocalTime::Parse(const std::string& strText, LocalTime& moment) {
    LocalTime parsed;
    char cEnd = 0;
    // The trailing %c makes sscanf return 7 when anything follows the seconds, so only text of
    // exactly six fields passes.
    if (std::sscanf(strText.c_str(), "%d-%d-%d %d:%d:%d%c", &parsed.nYear, &parsed.nMonth,
                    &parsed.nDay, &parsed.nHour, &parsed.nMinute, &parsed.nSecond, &cEnd) != 6 ||
        !parsed.IsValid()) {
        return false;
    }
    moment = parsed;
    return true;
}
