// The archive window's moments: the recorded range from both protocol versions, the slider and
// the recorder's answers moving the displays, the hour jumps, the request words and the range
// check, in a pinned time zone with daylight saving and a pinned "now".
#include "archive/ArchiveTime.h"
#include "archive/ArchiveTimeHost.h"
#include "config/CalWnd.h"
#include "platform/MessageLoop.h"
#include "platform/SliderCtrl.h"
#include "support/OleDateTimePrint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// POSIX TZ rule: one hour ahead of UTC, with summer time from the last Sunday of March to the last
// Sunday of October, ending at 03:00. This gives the daylight-saving cases fixed answers.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// Records each drawn packed time and counts invalidations, so tests see what the model asked to
// redraw.
class HostRecorder : public CArchiveTimeHost {
public:
    void DrawTimeText(DWORD dwPackedTime) override { drawn.push_back(dwPackedTime); }
    void InvalidateTimeView() override { ++invalidated; }
    std::vector<DWORD> drawn;
    int invalidated = 0;
};

// A local wall-clock moment; fields left out default to midnight.
COleDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return COleDateTime(year, month, day, hour, minute, second);
}

SYSTEMTIME Local(const COleDateTime& dt) {
    SYSTEMTIME st;
    dt.GetAsSystemTime(st);
    return st;
}

// Seconds since midnight, the unit of the slider position: 12:34:56 gives 45296.
int SecondOfDay(const COleDateTime& dt) {
    return dt.GetHour() * 3600 + dt.GetMinute() * 60 + dt.GetSecond();
}

class ArchiveTimeTest : public testing::Test {
protected:
    void SetUp() override {
        platform::MessageLoop::Instance().UseVirtualTime();
        platform::PinTimeZone(kZone);
        // Pins the clock to now, so every value that falls back to the current time equals now.
        platform::PinLocalTime(Local(now));
        ASSERT_TRUE(parent.Create(WS_POPUP, CRect(0, 0, 1024, 300), nullptr, 0));
        // One slider position per second of the day.
        ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 250, 800, 273), &parent, 1085));
        slider.SetRange(0, CArchiveTime::kSecondsPerDay - 1);
        // A second slider on the same parent, used to show that scroll events from other controls
        // are ignored.
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 280, 800, 300), &parent, 1086));
        // The calendar is created with no size; its dates and cells are still read.
        ASSERT_TRUE(cal.Create(&parent, CRect(805, 55, 805, 55)));
        model.SetHost(&host);
        model.SetSlider(&slider);
        model.SetCalendar(&cal);
        model.SetVersionSource(&version);
    }
    void TearDown() override {
        // Unpinning restores the real clock and zone for later tests.
        platform::PinLocalTime(std::nullopt);
        platform::PinTimeZone(std::nullopt);
    }

    // The recorded range 10 February 08:30:15 to 1 March 17:00:00 2026, as version 2 sends it.
    void SetRange() {
        model.SetArchiveRange(CArchiveTime::PackDate(2026, 2, 10),
                              CArchiveTime::PackTime(8, 30, 15), CArchiveTime::PackDate(2026, 3, 1),
                              CArchiveTime::PackTime(17, 0, 0));
    }

    // The displays show the moment: calendar day, slider, request time and drawn text.
    void ExpectShown(const COleDateTime& dt) {
        EXPECT_EQ(cal.GetDate(), dt.GetDatePart());
        EXPECT_EQ(slider.GetPos(), SecondOfDay(dt));
        EXPECT_EQ(model.m_dwRequestTime, CArchiveTime::PackTime(dt));
        ASSERT_FALSE(host.drawn.empty());
        EXPECT_EQ(host.drawn.back(), CArchiveTime::PackTime(dt));
    }

    // Pinned clock value; bad or missing range words fall back to it.
    const COleDateTime now = At(2026, 3, 3, 10, 0, 0);
    // The model reads this through SetVersionSource, so changing it mid-test switches the protocol
    // the model applies.
    BYTE version = 2;
    CWnd parent;
    CSliderCtrl slider;
    CSliderCtrl other;
    CCalWnd cal;
    HostRecorder host;
    CArchiveTime model;
};

TEST_F(ArchiveTimeTest, StartsAtTheLocalTime) {
    // Built after SetUp pinned the clock, so all three moments equal now, and no range is set yet.
    const CArchiveTime fresh;
    EXPECT_EQ(fresh.m_dtStart, now);
    EXPECT_EQ(fresh.m_dtEnd, now);
    EXPECT_EQ(fresh.m_dtRequest, now);
    EXPECT_EQ(fresh.m_dwRequestTime, 0u);
    EXPECT_FALSE(fresh.m_bRangeValid);
}

TEST_F(ArchiveTimeTest, SliderAndTimePosition) {
    // OnHScroll returns false for a control other than its slider and leaves the request alone.
    // For its own slider it returns true: 45296 s is 12:34:56, packed as 12<<24|34<<16|56<<8 =
    // 203569152.
    slider.SetPos(45296);
    EXPECT_FALSE(model.OnHScroll(&other));
    EXPECT_EQ(model.m_dwRequestTime, 0u);
    EXPECT_TRUE(model.OnHScroll(&slider));
    EXPECT_EQ(model.m_dwRequestTime, 203569152u);
    EXPECT_EQ(host.drawn, std::vector<DWORD>{203569152u});

    struct Case {
        DWORD time;
        bool moves;
    };
    // A moment already shown, hour 24 and minute 60 leave the slider and the drawn texts alone.
    // Each valid moment moves the slider and request time and adds one drawn text and one
    // invalidation.
    const Case cases[] = {
        {CArchiveTime::PackTime(7, 5, 3), true},
        {CArchiveTime::PackTime(7, 5, 3), false}, // already shown
        {CArchiveTime::PackTime(24, 0, 0), false},
        {CArchiveTime::PackTime(23, 60, 0), false},
        {CArchiveTime::PackTime(23, 59, 59), true},
        {CArchiveTime::PackTime(0, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const int before = slider.GetPos();
        const std::size_t drawn = host.drawn.size();
        const int invalidated = host.invalidated;
        model.SetTimePosition(c.time);
        if (c.moves) {
            // Position recomputed from the packed bytes: 7:05:03 gives 25503.
            EXPECT_EQ(slider.GetPos(),
                      static_cast<int>((c.time >> 24) * 3600 + ((c.time >> 16) & 0xFF) * 60 +
                                       ((c.time >> 8) & 0xFF)));
            EXPECT_EQ(model.m_dwRequestTime, c.time);
            EXPECT_EQ(host.drawn.size(), drawn + 1);
            EXPECT_EQ(host.invalidated, invalidated + 1);
        } else {
            EXPECT_EQ(slider.GetPos(), before);
            EXPECT_EQ(host.drawn.size(), drawn);
        }
    }
}

TEST_F(ArchiveTimeTest, RangeFromEitherProtocolVersion) {
    // The start becomes both the request and the calendar day, and every display shows it.
    SetRange();
    EXPECT_EQ(model.m_dtStart, At(2026, 2, 10, 8, 30, 15));
    EXPECT_EQ(model.m_dtEnd, At(2026, 3, 1, 17, 0, 0));
    EXPECT_EQ(model.m_dtRequest, model.m_dtStart);
    EXPECT_EQ(model.m_dtCalendar, At(2026, 2, 10));
    EXPECT_TRUE(model.m_bRangeValid);
    ExpectShown(model.m_dtStart);

    // Version 1 sends seconds since 1970, read in the local zone (CET in February).
    version = 1;
    // A separate model. Under version 1 the start and end words are each a seconds count, and the
    // time words, all ones here, do not change the result.
    CArchiveTime v1;
    v1.SetCalendar(&cal);
    v1.SetSlider(&slider);
    v1.SetVersionSource(&version);
    // The start is one day before SetRange's, 10 February's count minus 86400.
    v1.SetArchiveRange(1770708615u - 86400u, 1772380800u, 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(v1.m_dtStart, At(2026, 2, 9, 8, 30, 15));
    EXPECT_EQ(v1.m_dtEnd, At(2026, 3, 1, 17, 0, 0));
    EXPECT_EQ(cal.GetDate(), At(2026, 2, 9));
    EXPECT_EQ(slider.GetPos(), SecondOfDay(v1.m_dtStart));
}

TEST_F(ArchiveTimeTest, BadRangeWordsBecomeNow) {
    const DWORD goodDate = CArchiveTime::PackDate(2026, 2, 10);
    const DWORD goodTime = CArchiveTime::PackTime(8, 30, 15);
    struct Case {
        const char* what;
        DWORD date;
        DWORD time;
    };
    // The field checks reject years 1994 and 2096, months 0 and 13, days 0 and 32, minute 60 and
    // second 60.
    const Case cases[] = {
        {"year 1994", CArchiveTime::PackDate(1994, 5, 1), goodTime},
        {"year 2096", CArchiveTime::PackDate(2096, 5, 1), goodTime},
        {"month 0", CArchiveTime::PackDate(2026, 0, 1), goodTime},
        {"month 13", CArchiveTime::PackDate(2026, 13, 1), goodTime},
        {"day 0", CArchiveTime::PackDate(2026, 5, 0), goodTime},
        {"day 32", CArchiveTime::PackDate(2026, 5, 32), goodTime},
        {"minute 60", goodDate, CArchiveTime::PackTime(8, 60, 0)},
        {"second 60", goodDate, CArchiveTime::PackTime(8, 0, 60)},
        // Pass the field checks but name no moment.
        {"31 April", CArchiveTime::PackDate(2026, 4, 31), goodTime},
        {"hour 24", goodDate, CArchiveTime::PackTime(24, 0, 0)},
        {"all zero", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArchiveTime badStart;
        badStart.SetVersionSource(&version);
        // A bad start falls back to now for the start and the request, keeps the end, and still
        // counts as a valid range.
        badStart.SetArchiveRange(c.date, c.time, goodDate, goodTime);
        EXPECT_EQ(badStart.m_dtStart, now);
        EXPECT_EQ(badStart.m_dtRequest, now);
        EXPECT_EQ(badStart.m_dtEnd, At(2026, 2, 10, 8, 30, 15));
        EXPECT_TRUE(badStart.m_bRangeValid);

        CArchiveTime badEnd;
        badEnd.SetVersionSource(&version);
        // A bad end falls back to now and clears m_bRangeValid.
        badEnd.SetArchiveRange(goodDate, goodTime, c.date, c.time);
        EXPECT_EQ(badEnd.m_dtStart, At(2026, 2, 10, 8, 30, 15));
        EXPECT_EQ(badEnd.m_dtEnd, now);
        EXPECT_FALSE(badEnd.m_bRangeValid);
    }

    // Without a reported end, the end follows the clock whenever the pictures are reset.
    CArchiveTime open;
    open.SetVersionSource(&version);
    // End words 0 and 0 leave the end open.
    open.SetArchiveRange(goodDate, goodTime, 0, 0);
    const COleDateTime later = At(2026, 3, 4, 9, 15, 0);
    platform::PinLocalTime(Local(later));
    // ResetRange moves an open end to the current clock, 4 March 09:15.
    open.ResetRange();
    EXPECT_EQ(open.m_dtEnd, later);
    SetRange();
    // A reported end stays put on ResetRange.
    model.ResetRange();
    EXPECT_EQ(model.m_dtEnd, At(2026, 3, 1, 17, 0, 0));
    // Under version 1, ResetRange leaves the end where it was, with the clock still at 4 March.
    version = 1;
    open.m_dtEnd = now;
    open.ResetRange();
    EXPECT_EQ(open.m_dtEnd, now);
}

// The calendar dims the days outside the recorded range; an end the recorder did not report
// follows the clock.
TEST_F(ArchiveTimeTest, CalendarDimsTheDaysOutsideTheRange) {
    // Finds the day's cell among those the calendar shows; a day that is not shown fails the test.
    auto dimmed = [this](const COleDateTime& day) {
        for (const CCalBtn* pCell : cal.GetCells()) {
            if (pCell->GetDate() == day) {
                return pCell->IsOutsideRange() != FALSE;
            }
        }
        ADD_FAILURE() << "not shown: " << testing::PrintToString(day);
        return false;
    };
    SetRange();
    // Both ends of the range show normally; the days just outside are dimmed.
    EXPECT_TRUE(dimmed(At(2026, 2, 9)));
    EXPECT_FALSE(dimmed(At(2026, 2, 10)));
    EXPECT_FALSE(dimmed(At(2026, 3, 1)));
    EXPECT_TRUE(dimmed(At(2026, 3, 2)));

    CArchiveTime open;
    open.SetCalendar(&cal);
    open.SetVersionSource(&version);
    // The open end runs to the pinned now, 3 March, so the 4th stays dimmed until the clock
    // reaches it.
    open.SetArchiveRange(CArchiveTime::PackDate(2026, 2, 10), CArchiveTime::PackTime(8, 30, 15), 0,
                         0);
    EXPECT_FALSE(dimmed(At(2026, 3, 3)));
    EXPECT_TRUE(dimmed(At(2026, 3, 4)));
    platform::PinLocalTime(Local(At(2026, 3, 4, 9, 15, 0)));
    open.ResetRange();
    EXPECT_FALSE(dimmed(At(2026, 3, 4)));
    EXPECT_TRUE(dimmed(At(2026, 3, 5)));
}

TEST_F(ArchiveTimeTest, HourJumps) {
    enum Jump { kBack, kForward };
    struct Case {
        COleDateTime from;
        Jump jump;
        COleDateTime to;
    };
    // Back goes to the whole hour before the current one and forward to the next whole hour,
    // crossing day, month and year boundaries.
    const Case cases[] = {
        {At(2026, 3, 1, 0, 30), kBack, At(2026, 2, 28, 23)},
        {At(2026, 3, 1, 1, 30), kBack, At(2026, 3, 1, 0)},
        {At(2005, 1, 1, 0, 10), kBack, At(2004, 12, 31, 23)},
        {At(2026, 5, 1, 0, 0), kBack, At(2026, 4, 30, 23)},
        // February always has 28 days for the jumps, leap year or not.
        {At(2024, 3, 1, 0, 30), kBack, At(2024, 2, 28, 23)},
        {At(2025, 12, 31, 23, 10), kForward, At(2026, 1, 1, 0)},
        {At(2026, 2, 28, 23, 10), kForward, At(2026, 3, 1, 0)},
        {At(2024, 2, 28, 23, 10), kForward, At(2024, 3, 1, 0)},
        {At(2026, 4, 30, 23, 10), kForward, At(2026, 5, 1, 0)},
        {At(2026, 4, 30, 23, 59, 59), kForward, At(2026, 5, 1, 0)},
        {At(2026, 5, 17, 8, 59), kForward, At(2026, 5, 17, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.GetYear() << "-" << c.from.GetMonth() << "-"
                                        << c.from.GetDay() << " " << c.from.GetHour());
        // The calendar supplies the start's day and SetTimePosition its time.
        cal.SetDate(c.from);
        model.SetTimePosition(CArchiveTime::PackTime(c.from));
        if (c.jump == kBack) {
            model.OnOneHourBack();
        } else {
            model.OnOneHourForward();
        }
        EXPECT_EQ(model.m_dtRequest, c.to);
        ExpectShown(c.to);
        // m_stPicture moves to the same moment.
        EXPECT_EQ(COleDateTime(model.m_stPicture), c.to);
    }

    SetRange();
    // End and Begin jump to the range's two ends, time of day included.
    model.OnEnd();
    EXPECT_EQ(model.m_dtRequest, At(2026, 3, 1, 17, 0, 0));
    ExpectShown(model.m_dtEnd);
    model.OnBegin();
    EXPECT_EQ(model.m_dtRequest, model.m_dtStart);
    ExpectShown(model.m_dtStart);

    // Without a calendar the hour jumps do nothing and no request is filled.
    CArchiveTime bare;
    bare.SetVersionSource(&version);
    const COleDateTime before = bare.m_dtRequest;
    bare.OnOneHourBack();
    bare.OnOneHourForward();
    EXPECT_EQ(bare.m_dtRequest, before);
    DWORD start = 7;
    DWORD end = 7;
    // FillRequestTimes fails and leaves both outputs at 7.
    EXPECT_FALSE(bare.FillRequestTimes(&start, &end));
    EXPECT_EQ(start + end, 14u);
}

TEST_F(ArchiveTimeTest, RequestRangeCheck) {
    SetRange();
    struct Case {
        COleDateTime request;
        BOOL reverse;
        BOOL inRange;
    };
    // Forward compares only the date against the start, so 06:00 on the first day passes. Reverse
    // also needs a time after the start, so 08:30:15 itself fails and 08:30:16 passes.
    const Case cases[] = {
        {At(2026, 2, 10, 6, 0), FALSE, TRUE},
        {At(2026, 2, 10, 6, 0), TRUE, FALSE},
        {At(2026, 2, 10, 8, 30, 15), TRUE, FALSE},
        {At(2026, 2, 10, 8, 30, 16), TRUE, TRUE},
        {At(2026, 2, 20, 0, 0), TRUE, TRUE},
        // The last recorded time of day is never compared.
        {At(2026, 3, 1, 23, 0), FALSE, TRUE},
        {At(2026, 3, 1, 23, 0), TRUE, TRUE},
        {At(2026, 3, 2, 0, 0), FALSE, FALSE},
        {At(2026, 2, 9, 23, 59, 59), FALSE, FALSE},
        {At(2025, 2, 20, 12, 0), FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.request.GetMonth() << "-" << c.request.GetDay() << " "
                                        << c.request.GetHour() << " reverse " << c.reverse);
        model.m_dtRequest = c.request;
        EXPECT_EQ(model.IsRequestInRange(c.reverse), c.inRange);
    }
}

TEST_F(ArchiveTimeTest, RequestWordsForEitherVersion) {
    SetRange();
    // The request moment comes from the calendar's day and the slider's seconds: 6*3600+45*60+30 =
    // 24330.
    cal.SetDate(At(2026, 2, 20));
    slider.SetPos(6 * 3600 + 45 * 60 + 30);
    model.OnHScroll(&slider);
    DWORD start = 0;
    DWORD end = 0;
    ASSERT_TRUE(model.FillRequestTimes(&start, &end));
    EXPECT_EQ(model.m_dtRequest, At(2026, 2, 20, 6, 45, 30));
    // Under version 2, 0x07EA0214 is 2026, 2, 20 and 0x062D1E00 is 06:45:30.
    EXPECT_EQ(start, 0x07EA0214u);
    EXPECT_EQ(end, 0x062D1E00u);

    // Version 1 sends the request moment and the range end as seconds counts.
    version = 1;
    ASSERT_TRUE(model.FillRequestTimes(&start, &end));
    EXPECT_EQ(start, 1771566330u);
    EXPECT_EQ(end, 1772380800u);
}

TEST_F(ArchiveTimeTest, MakeTimeInAZoneWithDaylightSaving) {
    struct Case {
        const char* what;
        int year, month, day, hour, minute;
        DWORD expected;
    };
    const Case cases[] = {
        {"winter", 2026, 1, 15, 12, 0, 1768474800u},
        {"summer", 2026, 7, 15, 12, 0, 1784109600u},
        // The skipped hour counts as summer time an hour on: 02:30 is 03:30.
        {"skipped 02:30", 2026, 3, 29, 2, 30, 1774747800u},
        {"03:30 after the skip", 2026, 3, 29, 3, 30, 1774747800u},
        // The repeated hour gives its first, summer-time occurrence.
        {"repeated 02:30", 2026, 10, 25, 2, 30, 1792888200u},
        // A year up to 1900 and a month 0 are taken as already counted from 1900 and from 0.
        {"year 126 month 0", 126, 0, 15, 12, 0, 1768474800u},
    };
    // Winter and summer noon differ by the one-hour offset. The skipped and repeated cases fix how
    // wall times that the zone rules make missing or double are resolved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CArchiveTime::MakeTime(c.year, c.month, c.day, c.hour, c.minute, 0), c.expected);
    }
}

TEST_F(ArchiveTimeTest, AnswersMoveTheDisplays) {
    SetRange();
    // 2026-03-04 13:05:09 in the answer packing: year<<8|month, then
    // day<<24|hour<<16|minute<<8|second.
    model.ShowFoundTime(2026u << 8 | 3u, 4u << 24 | 13u << 16 | 5u << 8 | 9u);
    EXPECT_EQ(model.m_dtCalendar, At(2026, 3, 4));
    EXPECT_EQ(COleDateTime(model.m_stPicture), At(2026, 3, 4, 13, 5, 9));
    ExpectShown(At(2026, 3, 4, 13, 5, 9));

    struct Bad {
        const char* what;
        DWORD date;
        DWORD time;
    };
    // Answers whose year, month or day fail the checks, or that name 31 April, change nothing.
    const Bad bad[] = {
        {"year 1995", 1995u << 8 | 3u, 4u << 24 | 1u << 16},
        {"year 2096", 2096u << 8 | 3u, 4u << 24 | 1u << 16},
        {"month 13", 2026u << 8 | 13u, 4u << 24 | 1u << 16},
        {"day 0", 2026u << 8 | 3u, 0u << 24 | 1u << 16},
        {"day 32", 2026u << 8 | 3u, 32u << 24 | 1u << 16},
        {"31 April", 2026u << 8 | 4u, 31u << 24 | 1u << 16},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        model.ShowFoundTime(b.date, b.time);
        EXPECT_EQ(model.m_dtCalendar, At(2026, 3, 4));
        ExpectShown(At(2026, 3, 4, 13, 5, 9));
    }

    // A calendar time from the recorder, read in the local zone.
    model.ShowPosition(1771566330u, 0, model.m_dtRequest);
    EXPECT_EQ(COleDateTime(model.m_stPicture), At(2026, 2, 20, 6, 45, 30));
    // The same seconds count that RequestWordsForEitherVersion produced for 06:45:30 on 20
    // February.
    ExpectShown(At(2026, 2, 20, 6, 45, 30));
    // The calendar is set only when the day changes, so a month the operator browsed to stays.
    cal.GetMonthSpin().ClickDown();
    const COleDateTime browsed = cal.GetShownMonth();
    // The same day as the one shown, so only the slider moves, to 7*3600 = 25200.
    model.ShowPosition(0, 1, At(2026, 2, 20, 7, 0, 0));
    EXPECT_EQ(cal.GetShownMonth(), browsed);
    EXPECT_EQ(slider.GetPos(), 7 * 3600);
}

} // namespace
