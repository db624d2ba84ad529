#pragma once
// A moment as the recorder's clock shows it (local time), and its conversions to and from
// calendar time (seconds since 1970).

#include <cstdint>
#include <string>

struct LocalTime {
    int nYear = 1970;
    int nMonth = 1;
    int nDay = 1;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;

    static LocalTime FromCalendar(std::int64_t tCalendar);
    // The calendar time of a valid moment.
    std::int64_t ToCalendar() const;
    // Fields within their ranges (day within its month, years 1970 to 2105).
    bool IsValid() const;
    // Days since 1 January 1970 of this date, whatever the clock time or daylight saving.
    std::int64_t DayNumber() const;
    // "YYYY/MM/DD HH:MM:SS"
    std::string Text() const;
    // Parses "YYYY-MM-DD HH:MM:SS"; false for any other text or an invalid moment.
    static bool Parse(const std::string& strText, LocalTime& moment);
};
