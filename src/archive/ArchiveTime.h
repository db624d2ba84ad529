#pragma once
// The archive window's moments: the first and last recorded moment the recorder reported, the
// moment the next playback starts from, and the picture time last shown. It keeps the calendar
// and the time slider in step with them and encodes them for the link's playback requests.
// The archive window owns one and forwards its range, answers, slider and jump buttons to it.

#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <cstdint>

class CArchiveTimeHost;
class CCalWnd;
class CSliderCtrl;
class CWnd;

class CArchiveTime {
public:
    static constexpr int kSecondsPerDay = 86400;
    // Protocol version whose recorders count time in seconds since 1970.
    static constexpr BYTE kCalendarTimeVersion = 1;

    CArchiveTime();

    // The window that draws the time text, the calendar (may stay null), the time slider and
    // the link's protocol version (null reads as a version other than 1).
    void SetHost(CArchiveTimeHost* pHost) { m_pHost = pHost; }
    void SetCalendar(CCalWnd* pCalendar) { m_pCalendar = pCalendar; }
    void SetSlider(CSliderCtrl* pSlider) { m_pSlider = pSlider; }
    void SetVersionSource(const BYTE* pVerifyVersionInfo) {
        m_pVerifyVersionInfo = pVerifyVersionInfo;
    }

    // The encodings.
    static DWORD PackTime(int nHour, int nMinute, int nSecond);
    static DWORD PackDate(int nYear, int nMonth, int nDay);
    static DWORD PackTime(const COleDateTime& dt);
    static DWORD PackDate(const COleDateTime& dt);
    // Seconds since 1970 of a local time through the C library (year over 1900 and month over 0
    // are taken as calendar numbers); 0xFFFFFFFF when it cannot be represented.
    static DWORD MakeTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);

    // The recorded range from the login reply.
    void SetArchiveRange(DWORD w1, DWORD w2, DWORD w3, DWORD w4);
    // Moves the slider and the time text to a packed time.
    void SetTimePosition(DWORD dwPackedTime);
    // The window's horizontal scroll: TRUE when it came from the time slider and was handled.
    BOOL OnHScroll(CWnd* pScrollBar);
    // Shows the moment the recorder found, or a jump target.
    void ShowPosition(DWORD dwCalendarTime, int nFlag, const COleDateTime& dt);
    // The operator picked a day in the calendar.
    void PickDate(const COleDateTime& date);
    void ShowFoundTime(DWORD dwDateWord, DWORD dwTimeWord);

    // The jump buttons.
    void OnBegin();
    void OnEnd();
    void OnOneHourBack();
    void OnOneHourForward();

    // Fills the start and end words of a playback request; FALSE (nothing filled) without a
    // calendar.
    BOOL FillRequestTimes(DWORD* pdwPlayStart, DWORD* pdwPlayEnd);
    BOOL IsRequestInRange(BOOL bReverse) const;
    // The range part of resetting the pictures: an unreported end follows the clock.
    void ResetRange();

    // Stores the packed time and draws it.
    void DrawTimeText(DWORD dwPackedTime);

    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    COleDateTime m_dtRequest;
    COleDateTime m_dtCalendar;
    DWORD m_dwRequestTime = 0;
    SYSTEMTIME m_stPicture{};
    BOOL m_bRangeValid = FALSE;

    // Makes a moment the request: the calendar and the slider show it.
    void JumpTo(const COleDateTime& dt);

private:
    BOOL IsCalendarTimeVersion() const;

    CArchiveTimeHost* m_pHost = nullptr;
    CCalWnd* m_pCalendar = nullptr;
    CSliderCtrl* m_pSlider = nullptr;
    const BYTE* m_pVerifyVersionInfo = nullptr;
};
