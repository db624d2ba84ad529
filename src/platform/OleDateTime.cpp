/*
 * Holds a moment as whole seconds since 1899-12-30 00:00 plus a validity status, converting to and
 * from calendar fields with day-number arithmetic on the proleptic Gregorian calendar. SetDateTime
 * checks and encodes the fields, and Split decodes them. Each field getter and GetDayOfWeek
 * returns -1 for an invalid value. Spans add or subtract raw seconds and keep the status as it
 * was.
 */
#include "platform/OleDateTime.h"

#include <array>

namespace {

// Dates are accepted only in years 100 to 9999.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;
constexpr std::int64_t kSecondsPerDay = COleDateTimeSpan::kSecondsPerDay;
// Days from 1970-01-01 back to the zero moment, 1899-12-30.
constexpr std::int64_t kZeroToUnixEpochDays = 25569;

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Counting years from March puts the leap day last. For 1970-01-01: y = 1969, era = 4, yoe =
    // 369, mp = 10, doy = 306, doe = 135080, and 4 × 146097 + 135080 − 719468 = 0.
    const int y = year - (month <= 2 ? 1 : 0);
    // Floors the division for negative years so that era stays correct before year 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = month > 2 ? month - 3 : month + 9;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, working on eras of 146097 days shifted to start in March.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(yoe + era * 400) + (month <= 2 ? 1 : 0);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Rounds toward negative infinity, unlike /, so moments before the zero moment fall in the
    // previous day: −1 s gives day −1 and second of day 86399.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(const SYSTEMTIME& st) {
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime COleDateTime::FromCalendarTime(std::int64_t calendarTime) {
    return COleDateTime(platform::CalendarTimeToLocal(calendarTime));
}

COleDateTime COleDateTime::GetCurrentTime() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return COleDateTime(st);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    if (nYear < kMinYear || nYear > kMaxYear || nMonth < 1 || nMonth > 12 || nDay < 1 ||
        nDay > GetDaysInMonth(nYear, nMonth) || nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 ||
        nSec < 0 || nSec > 59) {
        // An invalid date stores 0 seconds and returns 1; a valid one returns 0.
        m_nSeconds = 0;
        m_status = invalid;
        return 1;
    }
    const std::int64_t days = DaysFromCivil(nYear, nMonth, nDay) + kZeroToUnixEpochDays;
    // For example, 1900-01-01 12:00:00 is day 2, so the value is 2 × 86400 + 43200 = 216000.
    m_nSeconds = days * kSecondsPerDay + nHour * 3600 + nMin * 60 + nSec;
    m_status = valid;
    return 0;
}

COleDateTime::Fields COleDateTime::Split() const {
    Fields f{};
    const std::int64_t days = FloorDiv(m_nSeconds, kSecondsPerDay);
    const auto secondOfDay = static_cast<int>(m_nSeconds - days * kSecondsPerDay);
    CivilFromDays(days - kZeroToUnixEpochDays, f.year, f.month, f.day);
    f.hour = secondOfDay / 3600;
    f.minute = secondOfDay % 3600 / 60;
    f.second = secondOfDay % 60;
    return f;
}

int COleDateTime::GetYear() const {
    return m_status == valid ? Split().year : -1;
}
int COleDateTime::GetMonth() const {
    return m_status == valid ? Split().month : -1;
}
int COleDateTime::GetDay() const {
    return m_status == valid ? Split().day : -1;
}
int COleDateTime::GetHour() const {
    return m_status == valid ? Split().hour : -1;
}
int COleDateTime::GetMinute() const {
    return m_status == valid ? Split().minute : -1;
}
int COleDateTime::GetSecond() const {
    return m_status == valid ? Split().second : -1;
}

int COleDateTime::GetDayOfWeek() const {
    if (m_status != valid) {
        return -1;
    }
    // The zero moment was a Saturday.
    const std::int64_t days = FloorDiv(m_nSeconds, kSecondsPerDay);
    // Day 0, a Saturday, gives 7; day 1 gives 1 for Sunday. The second modulo keeps negative days
    // in the range 0 to 6.
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

COleDateTime COleDateTime::GetDatePart() const {
    COleDateTime date(*this);
    // Keeps the status and floors to midnight, which is correct before the zero moment too.
    date.m_nSeconds = FloorDiv(m_nSeconds, kSecondsPerDay) * kSecondsPerDay;
    return date;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
    if (m_status != valid) {
        return FALSE;
    }
    const Fields f = Split();
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(f.year);
    st.wMonth = static_cast<WORD>(f.month);
    // wDayOfWeek counts from 0 for Sunday, one less than GetDayOfWeek.
    st.wDayOfWeek = static_cast<WORD>(GetDayOfWeek() - 1);
    st.wDay = static_cast<WORD>(f.day);
    st.wHour = static_cast<WORD>(f.hour);
    st.wMinute = static_cast<WORD>(f.minute);
    st.wSecond = static_cast<WORD>(f.second);
    return TRUE;
}

std::string COleDateTime::GetMonthName(int nMonth) {
    if (nMonth < 1 || nMonth > 12) {
        return std::string();
    }
    return kMonthNames[static_cast<std::size_t>(nMonth - 1)];
}

int COleDateTime::GetDaysInMonth(int nYear, int nMonth) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of range gives 0 days.
    if (nMonth < 1 || nMonth > 12) {
        return 0;
    }
    return kDays[static_cast<std::size_t>(nMonth - 1)] + (nMonth == 2 && IsLeapYear(nYear) ? 1 : 0);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    COleDateTime result(*this);
    result += span;
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
    COleDateTime result(*this);
    result -= span;
    return result;
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) {
    // Adds raw seconds; neither the status nor the year range is checked again.
    m_nSeconds += span.m_nSeconds;
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) {
    m_nSeconds -= span.m_nSeconds;
    return *this;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    COleDateTimeSpan span;
    // The difference in seconds; the status of neither value is consulted.
    span.m_nSeconds = m_nSeconds - other.m_nSeconds;
    return span;
}
