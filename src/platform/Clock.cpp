/*
 * Serves the local time from the system clock, or from a value tests pin instead. Converts between
 * local dates and calendar seconds through the C library, whose results follow the TZ variable.
 * PinTimeZone rewrites TZ and keeps the zone found at the first call so it can restore it later.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

// The zone the process started with, read once before any test pins another.
const std::optional<std::string>& StartZone() {
    static const std::optional<std::string> zone = [] {
        const char* tz = std::getenv("TZ");
        return tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    }();
    return zone;
}

std::optional<SYSTEMTIME>& Pinned() {
    static std::optional<SYSTEMTIME> pinned;
    return pinned;
}

SYSTEMTIME FromTm(const std::tm& t, int milliseconds) {
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(t.tm_year + 1900);
    st.wMonth = static_cast<WORD>(t.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    st.wMilliseconds = static_cast<WORD>(milliseconds);
    return st;
}

} // namespace

void GetLocalTime(SYSTEMTIME* pTime) {
    if (Pinned()) {
        *pTime = *Pinned();
        return;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // This is the whole milliseconds past the last second: 1234567 ms since the epoch gives 567.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    *pTime = FromTm(local, static_cast<int>(ms.count()));
}

namespace platform {

std::int64_t LocalToCalendarTime(const SYSTEMTIME& local) {
    std::tm t{};
    t.tm_year = local.wYear - 1900;
    t.tm_mon = local.wMonth - 1;
    t.tm_mday = local.wDay;
    t.tm_hour = local.wHour;
    t.tm_min = local.wMinute;
    t.tm_sec = local.wSecond;
    // -1 lets mktime decide from the zone whether daylight saving applies. wDayOfWeek and
    // wMilliseconds are not read.
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

SYSTEMTIME CalendarTimeToLocal(std::int64_t calendarTime) {
    const auto seconds = static_cast<std::time_t>(calendarTime);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Calendar seconds carry no fraction, so the milliseconds are 0.
    return FromTm(local, 0);
}

void PinLocalTime(std::optional<SYSTEMTIME> pinned) {
    Pinned() = pinned;
}

void PinTimeZone(std::optional<std::string> rule) {
    // This is called first so the starting TZ is captured before setenv below replaces it.
    StartZone();
    const std::optional<std::string>& zone = rule ? rule : StartZone();
    if (zone) {
        setenv("TZ", zone->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // tzset makes the C library read TZ again, so later conversions use the new zone.
    tzset();
}

} // namespace platform
