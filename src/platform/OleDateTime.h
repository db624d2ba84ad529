#pragma once
// A date and time of day with a validity status, counted in whole seconds from the platform's
// zero moment (30 December 1899, 00:00:00). Calendar arithmetic is in whole days and seconds.

#include "platform/Clock.h"
#include "platform/Types.h"

#include <compare>
#include <cstdint>
#include <string>

// A length of time in whole seconds.
class COleDateTimeSpan {
public:
    constexpr COleDateTimeSpan() = default;
    constexpr COleDateTimeSpan(long lDays, int nHours, int nMins, int nSecs)
        : m_nSeconds(((static_cast<std::int64_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {
    }
    constexpr std::int64_t GetTotalSeconds() const { return m_nSeconds; }
    constexpr long GetDays() const { return static_cast<long>(m_nSeconds / kSecondsPerDay); }
    constexpr auto operator<=>(const COleDateTimeSpan&) const = default;

    static constexpr std::int64_t kSecondsPerDay = 86400;

private:
    friend class COleDateTime;
    std::int64_t m_nSeconds = 0;
};

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    // The zero moment, valid.
    COleDateTime() = default;
    // Invalid when a field is out of its range (years 100 to 9999).
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    explicit COleDateTime(const SYSTEMTIME& st);

    // The local date and time of seconds since 1970.
    static COleDateTime FromCalendarTime(std::int64_t calendarTime);
    // The local time now (the pinned one in tests).
    static COleDateTime GetCurrentTime();

    // Both return 0 on success; on failure the value becomes invalid.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) {
        return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
    }

    DateTimeStatus GetStatus() const { return m_status; }
    // The zero moment: what a date-time holds before anything is put into it.
    BOOL IsZero() const { return m_nSeconds == 0 ? TRUE : FALSE; }

    // -1 when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 for Sunday to 7 for Saturday.
    int GetDayOfWeek() const;

    // The same day at 00:00:00.
    COleDateTime GetDatePart() const;
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;

    // "January" to "December" whatever the desktop's language; empty outside 1 to 12.
    static std::string GetMonthName(int nMonth);
    static int GetDaysInMonth(int nYear, int nMonth);

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    bool operator==(const COleDateTime& other) const { return m_nSeconds == other.m_nSeconds; }
    std::strong_ordering operator<=>(const COleDateTime& other) const {
        return m_nSeconds <=> other.m_nSeconds;
    }

private:
    struct Fields {
        int year, month, day, hour, minute, second;
    };
    Fields Split() const;

    std::int64_t m_nSeconds = 0;
    DateTimeStatus m_status = valid;
};
