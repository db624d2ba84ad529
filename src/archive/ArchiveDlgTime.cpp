// The archive window's moments: the time model keeps them; the window hands it the link's
// answers, the slider and the jump keys, and draws what it asks for.
#include "archive/ArchiveDlg.h"

#include "config/CalWnd.h"

// Forwards the login reply's four words unchanged; their meaning depends on the link version
// inside the time model.
void CArchiveDlg::OnArchiveRange(DWORD w1, DWORD w2, DWORD w3, DWORD w4) {
    m_time.SetArchiveRange(w1, w2, w3, w4);
}

// The model updates its picture time first and NoteLastShown reads it, so these two calls must
// stay in this order.
void CArchiveDlg::OnFoundTime(DWORD dwDateWord, DWORD dwTimeWord) {
    m_time.ShowFoundTime(dwDateWord, dwTimeWord);
    NoteLastShown();
}

// With flag 0 the recorder's seconds since 1970 are shown, unless the request moment is zero,
// which is then shown as it is.
void CArchiveDlg::OnPlaybackPosition(DWORD dwCalendarTime) {
    m_time.ShowPosition(dwCalendarTime, 0, m_time.m_dtRequest);
    NoteLastShown();
}

// A picture time that names no real moment (hour 24, say) leaves m_lastShown and m_bLastShownKnown
// as they were.
void CArchiveDlg::NoteLastShown() {
    const SYSTEMTIME& t = m_time.m_stPicture;
    const COleDateTime shown(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    if (shown.GetStatus() == COleDateTime::valid) {
        m_lastShown = shown;
        m_bLastShownKnown = TRUE;
    }
}

// Scrolls from any control other than the time slider get the dialog's default handling.
void CArchiveDlg::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    if (!m_time.OnHScroll(pScrollBar)) {
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    }
}

void CArchiveDlg::OnJumpButton(UINT nID) {
    switch (nID) {
    case IDC_JUMP_BEGIN:
        m_time.OnBegin();
        break;
    case IDC_HOUR_BACK:
        m_time.OnOneHourBack();
        break;
    case IDC_HOUR_FORWARD:
        m_time.OnOneHourForward();
        break;
    case IDC_JUMP_END:
        m_time.OnEnd();
        break;
    default:
        break;
    }
}

void CArchiveDlg::DrawTimeText(DWORD dwTime) {
    DrawTimeText(dwTime, nullptr);
}

void CArchiveDlg::InvalidateTimeView() {
    Invalidate(FALSE);
}

// An invalid date leaves the model's day unchanged; the text is redrawn with the request's
// unchanged clock.
void CArchiveDlg::OnDatePicked() {
    if (m_pCalendar != nullptr) {
        m_time.PickDate(m_pCalendar->GetDate());
        DrawTimeText(m_time.m_dwRequestTime, nullptr);
    }
}
