#pragma once
// Local time and calendar time, with a pinned "now" for tests.

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

void GetLocalTime(SYSTEMTIME* pTime);

namespace platform {

// Seconds since 1 January 1970 for a local date and time (the C library's local conversion);
// -1 when the moment cannot be represented.
std::int64_t LocalToCalendarTime(const SYSTEMTIME& local);
// The local date and time of a calendar time.
SYSTEMTIME CalendarTimeToLocal(std::int64_t calendarTime);

// Tests pin the local "now"; an empty value returns to the real clock.
void PinLocalTime(std::optional<SYSTEMTIME> pinned);

// Tests pin the local time zone (a TZ rule such as "CET-1CEST,M3.5.0,M10.5.0/3"); an empty value
// returns to the zone the process started with.
void PinTimeZone(std::optional<std::string> rule);

} // namespace platform
