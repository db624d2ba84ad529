/*
 * Keeps the archive's moments (recorded range, requested moment, calendar day, packed request
 * clock and last picture time) and keeps an optional calendar, slider and host in step with them,
 * skipping any that is null. Two encodings meet here: packed words (date year<<16|month<<8|day,
 * time hour<<24|minute<<16|second<<8) and, when the link reports version 1, seconds since 1970.
 * The range, the recorder's answers, slider scrolls and jump buttons all pass through
 * SetTimePosition or DrawTimeText, and the latter stores the clock in m_dwRequestTime before the
 * host draws it. FillRequestTimes later joins the calendar's day with that clock to build a
 * playback request.
 */
#include "archive/ArchiveTime.h"

#include "archive/ArchiveTimeHost.h"
#include "config/CalWnd.h"
#include "platform/SliderCtrl.h"

namespace {

constexpr int kFirstRangeYear = 1995;
constexpr int kFirstFoundYear = 1996;
constexpr int kLastYear = 2095;
// Month lengths of the hour jumps: February always has 28 days there.
constexpr int kJumpMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// nMonth must be 1 to 12, and both hour jumps pass only months in that range.
int JumpMonthDays(int nMonth) {
    return kJumpMonthDays[nMonth - 1];
}

struct Moment {
    int year, month, day, hour, minute, second;
};

// These are field bounds only: hour 24 and day 31 of any month pass, so a stored range moment also
// needs IsRealMoment.
bool IsRangeMomentValid(const Moment& m) {
    return m.year >= kFirstRangeYear && m.year <= kLastYear && m.month >= 1 && m.month <= 12 &&
           m.day >= 1 && m.day <= 31 && m.hour <= 24 && m.minute <= 59 && m.second <= 59;
}

// A moment that passes the field checks can still name no real time (31 April, hour 24).
bool IsRealMoment(const Moment& m) {
    return COleDateTime(m.year, m.month, m.day, m.hour, m.minute, m.second).GetStatus() ==
           COleDateTime::valid;
}

// This is the inverse of PackDate and PackTime, and the time word's low byte is ignored: time word
// 0x0D2D0A00 gives 13:45:10.
Moment FromPacked(DWORD dwDate, DWORD dwTime) {
    return Moment{static_cast<int>(dwDate >> 16),          static_cast<int>((dwDate >> 8) & 0xFF),
                  static_cast<int>(dwDate & 0xFF),         static_cast<int>(dwTime >> 24),
                  static_cast<int>((dwTime >> 16) & 0xFF), static_cast<int>((dwTime >> 8) & 0xFF)};
}

COleDateTime ToDateTime(const Moment& m) {
    return COleDateTime(m.year, m.month, m.day, m.hour, m.minute, m.second);
}

bool SameDate(const COleDateTime& a, const COleDateTime& b) {
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

// Unlike PackTime this is hour<<16|minute<<8|second, used only to order two clocks of one day:
// 10:05:30 gives 0x0A051E.
DWORD ClockOfDay(const COleDateTime& dt) {
    return static_cast<DWORD>(dt.GetHour() << 16 | dt.GetMinute() << 8 | dt.GetSecond());
}

} // namespace

CArchiveTime::CArchiveTime()
    : m_dtStart(COleDateTime::GetCurrentTime()), m_dtEnd(m_dtStart), m_dtRequest(m_dtStart),
      m_dtCalendar(m_dtStart) {
    m_dtStart.GetAsSystemTime(m_stPicture);
}

// For valid fields, numeric order follows clock order: 13:45:10 packs to 0x0D2D0A00, with a zero
// low byte.
DWORD CArchiveTime::PackTime(int nHour, int nMinute, int nSecond) {
    return static_cast<DWORD>(nHour) << 24 | static_cast<DWORD>(nMinute) << 16 |
           static_cast<DWORD>(nSecond) << 8;
}

DWORD CArchiveTime::PackDate(int nYear, int nMonth, int nDay) {
    return static_cast<DWORD>(nYear) << 16 | static_cast<DWORD>(nMonth) << 8 |
           static_cast<DWORD>(nDay);
}

DWORD CArchiveTime::PackTime(const COleDateTime& dt) {
    return PackTime(dt.GetHour(), dt.GetMinute(), dt.GetSecond());
}

DWORD CArchiveTime::PackDate(const COleDateTime& dt) {
    return PackDate(dt.GetYear(), dt.GetMonth(), dt.GetDay());
}

DWORD CArchiveTime::MakeTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
    // The broken-down year counts from 1900 and the month from 0, but only for numbers that
    // are plainly calendar ones; the conversion decides daylight saving itself.
    SYSTEMTIME local;
    // Year 99 becomes 1999 and month 0 becomes 1, while a four-digit year and any positive month
    // pass unchanged.
    local.wYear = static_cast<WORD>(nYear > 1900 ? nYear : nYear + 1900);
    local.wMonth = static_cast<WORD>(nMonth > 0 ? nMonth : nMonth + 1);
    local.wDay = static_cast<WORD>(nDay);
    local.wHour = static_cast<WORD>(nHour);
    local.wMinute = static_cast<WORD>(nMinute);
    local.wSecond = static_cast<WORD>(nSecond);
    return static_cast<DWORD>(platform::LocalToCalendarTime(local));
}

BOOL CArchiveTime::IsCalendarTimeVersion() const {
    return m_pVerifyVersionInfo != nullptr && *m_pVerifyVersionInfo == kCalendarTimeVersion ? TRUE
                                                                                            : FALSE;
}

// Version 1 sends start and end as seconds since 1970 in w1 and w2, leaving w3 and w4 unused;
// otherwise w1/w2 and w3/w4 are packed date/time pairs.
void CArchiveTime::SetArchiveRange(DWORD w1, DWORD w2, DWORD w3, DWORD w4) {
    if (IsCalendarTimeVersion()) {
        m_dtStart = COleDateTime::FromCalendarTime(w1);
        m_dtEnd = COleDateTime::FromCalendarTime(w2);
    } else {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        const Moment start = FromPacked(w1, w2);
        const Moment end = FromPacked(w3, w4);
        // A start or end that fails either check becomes now; only a good end sets m_bRangeValid,
        // and nothing here clears it.
        m_dtStart = IsRangeMomentValid(start) && IsRealMoment(start) ? ToDateTime(start) : now;
        if (IsRangeMomentValid(end) && IsRealMoment(end)) {
            m_dtEnd = ToDateTime(end);
            m_bRangeValid = TRUE;
        } else {
            m_dtEnd = now;
        }
    }
    m_dtRequest = m_dtStart;
    m_dtCalendar = m_dtRequest.GetDatePart();
    if (m_pCalendar != nullptr) {
        m_pCalendar->SetRange(m_dtStart, m_dtEnd);
        m_pCalendar->SetDate(m_dtCalendar);
    }
    // SetTimePosition must run before the store, because it skips a time equal to m_dwRequestTime;
    // the store then covers every time it rejects.
    const DWORD dwPacked = PackTime(m_dtRequest);
    SetTimePosition(dwPacked);
    m_dwRequestTime = dwPacked;
}

void CArchiveTime::SetTimePosition(DWORD dwPackedTime) {
    const int nHour = static_cast<int>(dwPackedTime >> 24);
    const int nMinute = static_cast<int>((dwPackedTime >> 16) & 0xFF);
    const int nSecond = static_cast<int>((dwPackedTime >> 8) & 0xFF);
    if (dwPackedTime == m_dwRequestTime || nHour >= 24 || nMinute >= 60) {
        return;
    }
    if (m_pSlider != nullptr) {
        // The slider counts seconds of the day: 13:45:10 gives 13*3600+45*60+10 = 49510.
        m_pSlider->SetPos(nHour * 3600 + nMinute * 60 + nSecond);
    }
    if (m_pHost != nullptr) {
        m_pHost->InvalidateTimeView();
    }
    DrawTimeText(dwPackedTime);
}

// Only scrolls of the time slider are taken, and the slider is not moved again; just the text
// follows it.
BOOL CArchiveTime::OnHScroll(CWnd* pScrollBar) {
    if (pScrollBar == nullptr || m_pSlider == nullptr ||
        pScrollBar != static_cast<CWnd*>(m_pSlider)) {
        return FALSE;
    }
    const int nPos = m_pSlider->GetPos();
    const int nHour = nPos / 3600;
    const int nMinute = nPos % 3600 / 60;
    const int nSecond = nPos - nHour * 3600 - nMinute * 60;
    DrawTimeText(PackTime(nHour, nMinute, nSecond));
    return TRUE;
}

void CArchiveTime::DrawTimeText(DWORD dwPackedTime) {
    m_dwRequestTime = dwPackedTime;
    if (m_pHost != nullptr) {
        m_pHost->DrawTimeText(dwPackedTime);
    }
}

void CArchiveTime::ShowPosition(DWORD dwCalendarTime, int nFlag, const COleDateTime& dt) {
    // Jumps pass nFlag 1 and their moment; the recorder passes 0 and seconds since 1970. The
    // request moment is never changed here.
    const COleDateTime m =
        nFlag != 0 || dt.IsZero() ? dt : COleDateTime::FromCalendarTime(dwCalendarTime);
    if (m_pCalendar != nullptr && !SameDate(m_pCalendar->GetDate(), m)) {
        m_pCalendar->SetDate(m);
    }
    m_dtCalendar = m.GetDatePart();
    m.GetAsSystemTime(m_stPicture);
    SetTimePosition(PackTime(m));
}

void CArchiveTime::ShowFoundTime(DWORD dwDateWord, DWORD dwTimeWord) {
    // This layout differs from FromPacked: the date word holds the year in bits 8 to 23 and the
    // month in its low byte, and the time word's top byte holds the day, followed by hour, minute
    // and second.
    const Moment m{
        static_cast<int>((dwDateWord >> 8) & 0xFFFF), static_cast<int>(dwDateWord & 0xFF),
        static_cast<int>(dwTimeWord >> 24),           static_cast<int>((dwTimeWord >> 16) & 0xFF),
        static_cast<int>((dwTimeWord >> 8) & 0xFF),   static_cast<int>(dwTimeWord & 0xFF)};
    if (m.year < kFirstFoundYear || m.year > kLastYear || m.month < 1 || m.month > 12 ||
        m.day < 1 || m.day > 31) {
        return;
    }
    const COleDateTime date(m.year, m.month, m.day, 0, 0, 0);
    if (date.GetStatus() != COleDateTime::valid) {
        return;
    }
    // The day is kept even when the clock fields fail. The picture time needs them to pass, and
    // SetTimePosition still drops hour 24.
    m_dtCalendar = date;
    if (IsRangeMomentValid(m)) {
        m_stPicture = SYSTEMTIME{};
        m_stPicture.wYear = static_cast<WORD>(m.year);
        m_stPicture.wMonth = static_cast<WORD>(m.month);
        m_stPicture.wDay = static_cast<WORD>(m.day);
        m_stPicture.wHour = static_cast<WORD>(m.hour);
        m_stPicture.wMinute = static_cast<WORD>(m.minute);
        m_stPicture.wSecond = static_cast<WORD>(m.second);
    }
    if (m_pCalendar != nullptr && !SameDate(m_pCalendar->GetDate(), date)) {
        m_pCalendar->SetDate(date);
    }
    SetTimePosition(PackTime(m.hour, m.minute, m.second));
}

// Only the day is kept here; FillRequestTimes later joins it with the clock.
void CArchiveTime::PickDate(const COleDateTime& date) {
    if (date.GetStatus() == COleDateTime::valid) {
        m_dtCalendar = date.GetDatePart();
    }
}

void CArchiveTime::OnBegin() {
    m_dtRequest = m_dtStart;
    ShowPosition(0, 1, m_dtStart);
}

void CArchiveTime::OnEnd() {
    m_dtRequest = m_dtEnd;
    ShowPosition(0, 1, m_dtEnd);
}

// This works from the calendar's day and the request's hour only: 13:45:10 goes to 12:00:00, and
// hour 0 goes to 23:00 of the previous day, wrapping month and year.
void CArchiveTime::OnOneHourBack() {
    if (m_pCalendar == nullptr) {
        return;
    }
    const COleDateTime d = m_pCalendar->GetDate();
    if (d.GetStatus() != COleDateTime::valid) {
        return;
    }
    const int h = static_cast<int>(m_dwRequestTime >> 24);
    int nYear = d.GetYear();
    int nMonth = d.GetMonth();
    int nDay = d.GetDay();
    int nHour = h - 1;
    if (h == 0) {
        nHour = 23;
        if (--nDay < 1) {
            if (--nMonth < 1) {
                nMonth = 12;
                --nYear;
            }
            nDay = JumpMonthDays(nMonth);
        }
    }
    JumpTo(COleDateTime(nYear, nMonth, nDay, nHour, 0, 0));
}

// 13:45:10 goes to 14:00:00, and hour 23 goes to 0:00 of the next day, rolling month and year past
// the table's last day.
void CArchiveTime::OnOneHourForward() {
    if (m_pCalendar == nullptr) {
        return;
    }
    const COleDateTime d = m_pCalendar->GetDate();
    if (d.GetStatus() != COleDateTime::valid) {
        return;
    }
    const int h = static_cast<int>(m_dwRequestTime >> 24);
    int nYear = d.GetYear();
    int nMonth = d.GetMonth();
    int nDay = d.GetDay();
    int nHour = h + 1;
    if (h == 23) {
        nHour = 0;
        if (++nDay > JumpMonthDays(nMonth)) {
            nDay = 1;
            if (++nMonth > 12) {
                nMonth = 1;
                ++nYear;
            }
        }
    }
    JumpTo(COleDateTime(nYear, nMonth, nDay, nHour, 0, 0));
}

void CArchiveTime::JumpTo(const COleDateTime& dt) {
    m_dtRequest = dt;
    ShowPosition(0, 1, m_dtRequest);
}

BOOL CArchiveTime::FillRequestTimes(DWORD* pdwPlayStart, DWORD* pdwPlayEnd) {
    if (m_pCalendar == nullptr) {
        return FALSE;
    }
    const COleDateTime d = m_pCalendar->GetDate();
    // The calendar's day is joined with the clock in m_dwRequestTime, so a picked day and a slider
    // move both reach the request.
    m_dtRequest =
        COleDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), static_cast<int>(m_dwRequestTime >> 24),
                     static_cast<int>((m_dwRequestTime >> 16) & 0xFF),
                     static_cast<int>((m_dwRequestTime >> 8) & 0xFF));
    // Version 1 fills both words as seconds since 1970 (request and recorded end); otherwise they
    // hold the request's packed date and packed clock.
    if (IsCalendarTimeVersion()) {
        *pdwPlayStart =
            MakeTime(m_dtRequest.GetYear(), m_dtRequest.GetMonth(), m_dtRequest.GetDay(),
                     m_dtRequest.GetHour(), m_dtRequest.GetMinute(), m_dtRequest.GetSecond());
        *pdwPlayEnd = MakeTime(m_dtEnd.GetYear(), m_dtEnd.GetMonth(), m_dtEnd.GetDay(),
                               m_dtEnd.GetHour(), m_dtEnd.GetMinute(), m_dtEnd.GetSecond());
    } else {
        *pdwPlayStart = PackDate(m_dtRequest);
        *pdwPlayEnd = m_dwRequestTime;
    }
    return TRUE;
}

// Packed dates compare whole days, so any request day after the start day, up to the end day,
// passes whatever its clock; the end's clock is not checked.
BOOL CArchiveTime::IsRequestInRange(BOOL bReverse) const {
    const DWORD dwRequest = PackDate(m_dtRequest);
    const DWORD dwStart = PackDate(m_dtStart);
    const DWORD dwEnd = PackDate(m_dtEnd);
    if (dwRequest > dwStart && dwRequest <= dwEnd) {
        return TRUE;
    }
    // On the start day forward play always passes, but reverse needs a clock strictly after the
    // start's, so equal clocks fail.
    if (dwRequest == dwStart && dwRequest <= dwEnd) {
        return !bReverse || ClockOfDay(m_dtRequest) > ClockOfDay(m_dtStart) ? TRUE : FALSE;
    }
    return FALSE;
}

void CArchiveTime::ResetRange() {
    // This applies only to versions above 1 with no good end reported; a null version pointer
    // changes nothing.
    if (m_pVerifyVersionInfo != nullptr && *m_pVerifyVersionInfo > kCalendarTimeVersion &&
        !m_bRangeValid) {
        m_dtEnd = COleDateTime::GetCurrentTime();
        if (m_pCalendar != nullptr) {
            m_pCalendar->SetRange(m_dtStart, m_dtEnd);
        }
    }
}
