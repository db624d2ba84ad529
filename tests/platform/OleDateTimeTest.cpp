// The date-time value: which dates exist, weekdays, whole-day arithmetic across month and year
// ends, and the local reading of calendar time in a zone with daylight saving.
#include "platform/OleDateTime.h"
#include "support/OleDateTimePrint.h"

#include <gtest/gtest.h>

namespace {

TEST(OleDateTimeTest, ValidDatesAndWeekdays) {
    // Each case gives the constructor's inputs, whether it must accept them, and the expected
    // GetDayOfWeek, where Sunday is 1 and Saturday is 7.
    struct Case {
        int year, month, day, hour;
        bool valid;
        int dayOfWeek;
    };
    // Rejected: 2023 and 1900 have no February 29 (1900 is a century year; 2000 is a leap year),
    // April has no 31st, month 13, hour 24 and year 99.
    const Case cases[] = {
        {1899, 12, 30, 0, true, 7}, {1900, 12, 1, 0, true, 7},  {2026, 2, 1, 0, true, 1},
        {2024, 2, 29, 23, true, 5}, {2023, 2, 29, 0, false, 0}, {1900, 2, 29, 0, false, 0},
        {2000, 2, 29, 0, true, 3},  {2026, 4, 31, 0, false, 0}, {2026, 13, 1, 0, false, 0},
        {2026, 1, 1, 24, false, 0}, {2200, 1, 31, 0, true, 6},  {99, 1, 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        const COleDateTime dt(c.year, c.month, c.day, c.hour, 0, 0);
        ASSERT_EQ(dt.GetStatus() == COleDateTime::valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(dt.GetDayOfWeek(), c.dayOfWeek);
            // Year, month and day are packed into one number so a single assertion compares all
            // three; 2024-02-29 becomes 20240229.
            EXPECT_EQ(dt.GetYear() * 10000 + dt.GetMonth() * 100 + dt.GetDay(),
                      c.year * 10000 + c.month * 100 + c.day);
            EXPECT_EQ(dt.GetHour(), c.hour);
        } else {
            // An invalid value reports -1 for its year.
            EXPECT_EQ(dt.GetYear(), -1);
        }
    }
    EXPECT_TRUE(COleDateTime().IsZero());
    // The default value is zero, the same as midnight at the start of 1899-12-30.
    EXPECT_EQ(COleDateTime(), COleDateTime(1899, 12, 30, 0, 0, 0));
    EXPECT_EQ(COleDateTime::GetMonthName(1), "January");
    EXPECT_EQ(COleDateTime::GetMonthName(12), "December");
    EXPECT_EQ(COleDateTime::GetMonthName(13), "");
}

// A one-day span crosses the year end and keeps the time of day; going back from March 1 lands on
// February 29 in 2024 but on February 28 in 1900. Adding 30 days to March 15 uses the 16 days left
// in March and 14 in April.
TEST(OleDateTimeTest, WholeDayArithmetic) {
    const COleDateTimeSpan day(1, 0, 0, 0);
    EXPECT_EQ(COleDateTime(2025, 12, 31, 23, 10, 0) + day, COleDateTime(2026, 1, 1, 23, 10, 0));
    EXPECT_EQ(COleDateTime(2024, 3, 1, 0, 0, 0) - day, COleDateTime(2024, 2, 29, 0, 0, 0));
    EXPECT_EQ(COleDateTime(1900, 3, 1, 0, 0, 0) - day, COleDateTime(1900, 2, 28, 0, 0, 0));
    EXPECT_EQ(COleDateTime(2026, 3, 15, 0, 0, 0) + COleDateTimeSpan(30, 0, 0, 0),
              COleDateTime(2026, 4, 14, 0, 0, 0));
    EXPECT_EQ(COleDateTime(2026, 5, 17, 13, 45, 59).GetDatePart(),
              COleDateTime(2026, 5, 17, 0, 0, 0));
    // February 2026 has 28 days.
    EXPECT_EQ((COleDateTime(2026, 3, 1, 0, 0, 0) - COleDateTime(2026, 2, 1, 0, 0, 0)).GetDays(),
              28);
    EXPECT_LT(COleDateTime(2026, 2, 28, 23, 59, 59), COleDateTime(2026, 3, 1, 0, 0, 0));
}

TEST(OleDateTimeTest, CalendarTimeReadInTheLocalZone) {
    // The POSIX zone is one hour east of UTC, with summer time from the last Sunday of March to
    // the last Sunday of October at 03:00; calendar time 0 therefore reads as 01:00.
    platform::PinTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(COleDateTime::FromCalendarTime(0), COleDateTime(1970, 1, 1, 1, 0, 0));
    EXPECT_EQ(COleDateTime::FromCalendarTime(1784109600), COleDateTime(2026, 7, 15, 12, 0, 0));
    // Both instants of the repeated hour read as 02:30.
    EXPECT_EQ(COleDateTime::FromCalendarTime(1792888200), COleDateTime(2026, 10, 25, 2, 30, 0));
    // This instant is 3600 seconds after the one above: the first falls in summer time, this one
    // after the clocks go back.
    EXPECT_EQ(COleDateTime::FromCalendarTime(1792891800), COleDateTime(2026, 10, 25, 2, 30, 0));
    // Unpinning gives the default zone back to the tests that follow.
    platform::PinTimeZone(std::nullopt);
}

} // namespace
