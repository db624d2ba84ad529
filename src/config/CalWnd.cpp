/*
 * Shows a month as a grid of day cells under a header with a month list, a year box with its spin,
 * and a month spin at the right edge. SetDate or the controls choose a month; BuildMonth then lays
 * the cells out from the Sunday on or before its 1st and keeps the controls showing that year and
 * month. m_dtMonth holds the shown month, m_nShownYear and m_nShownMonth what the controls
 * currently display (0 forces a refresh), and the pressed, selected and hover pointers point into
 * m_listCells, so DeleteCells clears them first. A click on a cell selects its date, brings its
 * month up when needed, and posts kMsgDatePicked to the parent.
 */
#include "config/CalWnd.h"

#include "platform/Cursor.h"
#include "platform/MouseTracking.h"
#include "platform/SystemMetrics.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int kMonthListLeftFromEdge = 32;
constexpr int kMonthListRight = 114;
constexpr int kControlTop = 4;
constexpr int kControlHeight = 20;
constexpr int kMonthListItems = 14;
constexpr int kYearBoxLeft = 130;
constexpr int kYearBoxRight = 166;
constexpr int kYearSpinRight = 180;
constexpr int kMonthSpinTop = 48;
constexpr int kMonthSpinWidth = 16;
constexpr int kMonthSpinStepDays = 30;
constexpr int kMiddleOfMonth = 15;

constexpr std::array<const char*, 7> kWeekdayNames = {"Sun", "Mon", "Tue", "Wed",
                                                      "Thr", "Fri", "Sat"};

std::string FormatNumber(const char* format, int n) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

COleDateTime FirstOfMonth(const COleDateTime& d) {
    return COleDateTime(d.GetYear(), d.GetMonth(), 1, 0, 0, 0);
}

} // namespace

// The bounds used by ClampDate: 1 December of kMinYear and 31 January of kMaxYear.
CCalWnd::CCalWnd()
    : m_nEdge(GetSystemMetrics(SM_CXEDGE)), m_dtMax(kMaxYear, 1, 31, 0, 0, 0),
      m_dtMin(kMinYear, 12, 1, 0, 0, 0) {
    m_font.CreateDefaultGuiFont();
}

CCalWnd::~CCalWnd() {
    // The window is destroyed before the cells it paints are deleted.
    DestroyWindow();
    DeleteCells();
}

BOOL CCalWnd::Create(CWnd* pParent, const CRect& rect) {
    // Only the top-left of rect is used; the size comes from GetClientWidth and kClientHeight.
    const CRect rcWindow(rect.left, rect.top, rect.left + GetClientWidth(),
                         rect.top + kClientHeight);
    return CWnd::Create(WS_CHILD, rcWindow, pParent, kCalendarId);
}

int CCalWnd::OnCreate() {
    const int nWidth = GetClientWidth();
    platform::SetWindowCursor(this, LoadStandardCursor(IDC_CROSS));
    SetBackgroundColor(kBackground);
    m_rcLine = CRect(m_nEdge, kLineY, nWidth - m_nEdge, kLineY);

    // A control that cannot be made leaves the calendar without the rest, but still a window.
    if (!m_spinMonth.Create(
            WS_CHILD | WS_VISIBLE | UDS_WRAP,
            CRect(nWidth - kMonthSpinWidth - 1, kMonthSpinTop, nWidth - 1, kClientHeight - 1), this,
            kIdSpinMonth)) {
        return 0;
    }
    if (m_comboMonth.Create(
            WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
            CRect(m_nEdge + kMonthListLeftFromEdge, kControlTop, kMonthListRight, kClientHeight),
            this, kIdComboMonth)) {
        m_comboMonth.SetFont(&m_font, FALSE);
        // Months are added in order, so list index = month - 1, which SetCurSel(nMonth - 1) and
        // OnMonthListChange (nSel + 1) rely on.
        for (int nMonth = 1; nMonth <= 12; ++nMonth) {
            m_comboMonth.AddString(COleDateTime::GetMonthName(nMonth));
        }
        m_comboMonth.SetCurSel(0);
        m_comboMonth.SetMinVisibleItems(kMonthListItems);
        FitMonthList();
    }
    // A missing month list is tolerated: the year controls and cells are still made.
    if (!m_editYear.Create(
            WS_CHILD | WS_VISIBLE,
            CRect(kYearBoxLeft, kControlTop, kYearBoxRight, kControlTop + kControlHeight), this,
            kIdEditYear)) {
        return 0;
    }
    if (!m_spinYear.Create(
            WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS,
            CRect(kYearBoxRight, kControlTop, kYearSpinRight, kControlTop + kControlHeight), this,
            kIdSpinYear)) {
        return 0;
    }
    m_spinYear.SetBuddy(&m_editYear);
    // With UDS_SETBUDDYINT the spin writes the year into the edit box, between kMinYear and
    // kMaxYear.
    m_spinYear.SetRange32(kMinYear, kMaxYear);

    for (int i = 0; i < kCellCount; ++i) {
        auto* pCell = new CCalBtn(this);
        // Cells are laid out row by row: cell i sits in column i % kColumns and row i / kColumns
        // below kCellsTop.
        const int nLeft = m_nCellWidth * (i % kColumns);
        const int nTop = kCellsTop + m_nCellHeight * (i / kColumns);
        pCell->SetRect(CRect(nLeft, nTop, nLeft + m_nCellWidth, nTop + m_nCellHeight));
        m_listCells.push_back(pCell);
    }
    // The cells must exist before this, since BuildMonth only fills existing cells.
    SetDate(COleDateTime::GetCurrentTime());
    return 0;
}

// The platform's font and field frame may need more room than the month list's place gives;
// the list then grows to the left, keeping its gap to the year box, so every name shows whole.
void CCalWnd::FitMonthList() {
    CRect rect;
    m_comboMonth.GetWindowRect(&rect);
    CPoint origin(rect.left, rect.top);
    ScreenToClient(&origin);
    const int nRight = origin.x + rect.Width();
    // The right edge stays put and the left never passes m_nEdge: with edge 2, left 34, right 114
    // and ideal width 100, left becomes max(2, min(34, 14)) = 14.
    const int nLeft = std::max(m_nEdge, std::min(origin.x, nRight - m_comboMonth.GetIdealWidth()));
    m_comboMonth.MoveWindow(nLeft, origin.y, nRight - nLeft, rect.Height(), FALSE);
}

void CCalWnd::OnDestroy() {
    platform::SetWindowCursor(this, 0);
    CWnd::OnDestroy();
}

void CCalWnd::DeleteCells() {
    // The pointers are cleared before the cells are freed, so none is left pointing at a deleted
    // cell.
    m_pPressedCell = nullptr;
    m_pSelectedCell = nullptr;
    m_pHoverCell = nullptr;
    for (CCalBtn* pCell : m_listCells) {
        delete pCell;
    }
    m_listCells.clear();
}

void CCalWnd::SetDate(const COleDateTime& date) {
    // Dropping the time lets the selected date compare equal to the midnight dates of the cells.
    m_dtSelected = date.GetDatePart();
    m_dtInitial = m_dtSelected;
    // Zeroing these makes ShowYearMonth rewrite both controls.
    m_nShownYear = 0;
    m_nShownMonth = 0;
    m_dtMonth = FirstOfMonth(m_dtSelected);
    BuildMonth(m_dtMonth);
}

void CCalWnd::SetRange(const COleDateTime& dtFirst, const COleDateTime& dtLast) {
    // Without two valid ends IsInRange accepts every day, so nothing is dimmed.
    m_bRangeKnown =
        dtFirst.GetStatus() == COleDateTime::valid && dtLast.GetStatus() == COleDateTime::valid;
    m_dtRangeFirst = dtFirst.GetDatePart();
    m_dtRangeLast = dtLast.GetDatePart();
    for (CCalBtn* pCell : m_listCells) {
        pCell->SetOutsideRange(!IsInRange(pCell->GetDate()));
    }
}

BOOL CCalWnd::IsInRange(const COleDateTime& date) const {
    const COleDateTime day = date.GetDatePart();
    // Both ends are inclusive.
    return !m_bRangeKnown || (day >= m_dtRangeFirst && day <= m_dtRangeLast) ? TRUE : FALSE;
}

void CCalWnd::BuildMonth(const COleDateTime& d) {
    const COleDateTime today = COleDateTime::GetCurrentTime().GetDatePart();
    COleDateTime s = FirstOfMonth(d);
    if (s.GetStatus() != COleDateTime::valid) {
        return;
    }
    // The grid starts on a Sunday; a 1st that is a Sunday leaves the whole first row before it.
    int w = s.GetDayOfWeek();
    if (w == 1) {
        w = 8;
    }
    s -= COleDateTimeSpan(w - 1, 0, 0, 0);
    // Set again below only if the selected date appears in the grid.
    m_pSelectedCell = nullptr;
    for (CCalBtn* pCell : m_listCells) {
        pCell->Reset();
        int nKind = CCalBtn::kKindOtherMonth;
        if (s.GetYear() == d.GetYear() && s.GetMonth() == d.GetMonth()) {
            nKind = CCalBtn::kKindShownMonth;
            // Called for each cell of the shown month, but it touches the controls only when a
            // value changes.
            ShowYearMonth(d.GetYear(), d.GetMonth());
        }
        // Today overrides either kind, so today's cell may also lie in a neighbouring month.
        if (s == today) {
            nKind = CCalBtn::kKindToday;
        }
        const auto note = m_mapNotes.find(s.GetDatePart() - COleDateTime());
        pCell->SetNote(note != m_mapNotes.end() ? note->second : std::string());
        pCell->SetKind(nKind);
        pCell->SetDay(FormatNumber("%d", s.GetDay()));
        pCell->SetDate(s);
        pCell->SetOutsideRange(!IsInRange(s));
        if (s == m_dtSelected) {
            pCell->SetSelected(TRUE);
            m_pSelectedCell = pCell;
        }
        s += COleDateTimeSpan(1, 0, 0, 0);
    }
}

BOOL CCalWnd::ClampDate(COleDateTime& date) {
    if (date < m_dtMin) {
        date = m_dtMin;
    } else if (date > m_dtMax) {
        date = m_dtMax;
    } else {
        // TRUE when the date is within bounds; otherwise it is replaced by the bound, the month
        // list shows that month, and FALSE is returned.
        return TRUE;
    }
    m_nShownMonth = date.GetMonth();
    if (m_comboMonth.IsCreated()) {
        m_comboMonth.SetCurSel(m_nShownMonth - 1);
    }
    return FALSE;
}

void CCalWnd::ShowYearMonth(int nYear, int nMonth) {
    if (nYear != m_nShownYear) {
        m_nShownYear = nYear;
        if (m_editYear.IsCreated()) {
            // Four digits, zero-padded.
            m_editYear.SetWindowText(FormatNumber("%04d", nYear));
        }
    }
    if (nMonth != m_nShownMonth) {
        m_nShownMonth = nMonth;
        if (m_comboMonth.IsCreated()) {
            m_comboMonth.SetCurSel(nMonth - 1);
        }
    }
}

CCalBtn* CCalWnd::HitTestCell(CPoint point) const {
    for (CCalBtn* pCell : m_listCells) {
        if (pCell->GetRect().PtInRect(point)) {
            return pCell;
        }
    }
    return nullptr;
}

BOOL CCalWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kIdComboMonth && HIWORD(wParam) == CBN_SELCHANGE) {
        OnMonthListChange();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CCalWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* pNotify = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (pNotify != nullptr && pNotify->hdr.code == UDN_DELTAPOS) {
            if (pNotify->hdr.idFrom == kIdSpinMonth) {
                OnMonthSpin(pNotify->iDelta);
            } else if (pNotify->hdr.idFrom == kIdSpinYear) {
                OnYearSpin(pNotify->iDelta);
            }
            // Returning 0 lets the spin apply its change; the spin's own value is not used, only
            // the direction or delta.
            return 0;
        }
    } else if (message == WM_MOUSELEAVE) {
        OnMouseLeave();
        return 0;
    }
    return CWnd::OnMessage(message, wParam, lParam);
}

void CCalWnd::OnMonthListChange() {
    const int nSel = m_comboMonth.GetCurSel();
    if (nSel == CB_ERR) {
        return;
    }
    // Keeps the year and takes the month from the list, on its 1st.
    m_dtMonth = COleDateTime(m_dtMonth.GetYear(), nSel + 1, 1, 0, 0, 0);
    ClampDate(m_dtMonth);
    BuildMonth(m_dtMonth);
}

void CCalWnd::OnMonthSpin(int nDelta) {
    const COleDateTime middle(m_dtMonth.GetYear(), m_dtMonth.GetMonth(), kMiddleOfMonth, 0, 0, 0);
    const COleDateTimeSpan step(kMonthSpinStepDays, 0, 0, 0);
    // Starting from the 15th and stepping 30 days always lands in the adjacent month: 15 March -
    // 30 days = 13 February, 15 March + 30 days = 14 April. A delta of 0 counts as back.
    m_dtMonth = nDelta < 1 ? middle - step : middle + step;
    ClampDate(m_dtMonth);
    BuildMonth(m_dtMonth);
}

void CCalWnd::OnYearSpin(int nDelta) {
    int nYear = m_dtMonth.GetYear() + nDelta;
    // A year below kMinYear ends up as December of kMinYear, one above kMaxYear as January of
    // kMaxYear, because the month is taken from the bound date.
    if (nYear < kMinYear) {
        nYear = kMinYear;
        m_dtMonth = m_dtMin;
    } else if (nYear > kMaxYear) {
        nYear = kMaxYear;
        m_dtMonth = m_dtMax;
    }
    ClampDate(m_dtMonth);
    // Forces the year box to be rewritten, since the spin may already have changed its text.
    m_nShownYear = 0;
    m_dtMonth = COleDateTime(nYear, m_dtMonth.GetMonth(), 1, 0, 0, 0);
    BuildMonth(m_dtMonth);
}

void CCalWnd::OnLButtonDown(UINT, CPoint point) {
    m_bLButtonDown = TRUE;
    // Capture sends the button-up here even when it happens outside the window.
    SetCapture();
    if (m_pPressedCell != nullptr) {
        m_pPressedCell->SetPressed(FALSE);
    }
    m_pPressedCell = HitTestCell(point);
    if (m_pPressedCell != nullptr) {
        m_pPressedCell->SetPressed(TRUE);
    }
}

void CCalWnd::OnMouseMove(UINT, CPoint point) {
    // Leave tracking is requested once and armed again only after OnMouseLeave clears the flag.
    if (!m_bTrackingMouse) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = this;
        m_bTrackingMouse = TrackMouseEvent(&track);
    }
    CCalBtn* pCell = HitTestCell(point);
    // While the button is down the pressed mark follows the pointer; moving off the cells keeps
    // the last one pressed.
    if (m_bLButtonDown && pCell != nullptr) {
        if (pCell != m_pPressedCell && m_pPressedCell != nullptr) {
            m_pPressedCell->SetPressed(FALSE);
        }
        pCell->SetPressed(TRUE);
        m_pPressedCell = pCell;
    }
    // Hover changes only when the pointer enters a different cell, so each move does not trigger a
    // repaint.
    if (pCell != m_pHoverCell) {
        if (m_pHoverCell != nullptr) {
            m_pHoverCell->SetHover(FALSE);
        }
        if (pCell != nullptr) {
            pCell->SetHover(TRUE);
        }
        m_pHoverCell = pCell;
    }
}

void CCalWnd::OnMouseLeave() {
    if (m_pHoverCell != nullptr) {
        m_pHoverCell->SetHover(FALSE);
    }
    m_bTrackingMouse = FALSE;
}

void CCalWnd::OnLButtonUp(UINT, CPoint point) {
    m_bLButtonDown = FALSE;
    ReleaseCapture();
    // Both marks are cleared first: a release over no cell leaves nothing selected and posts
    // nothing.
    if (m_pPressedCell != nullptr) {
        m_pPressedCell->SetPressed(FALSE);
        m_pPressedCell = nullptr;
    }
    if (m_pSelectedCell != nullptr) {
        m_pSelectedCell->SetSelected(FALSE);
        m_pSelectedCell = nullptr;
    }
    m_pPressedCell = HitTestCell(point);
    if (m_pPressedCell == nullptr) {
        return;
    }
    m_dtSelected = m_pPressedCell->GetDate();
    // A date outside the bounds is replaced by the bound, the month list is moved to it, and
    // nothing is selected or posted.
    if (!ClampDate(m_dtSelected)) {
        return;
    }
    m_dtMonth = FirstOfMonth(m_dtSelected);
    m_pPressedCell->SetSelected(TRUE);
    m_pSelectedCell = m_pPressedCell;
    // Today's cell may lie in a neighbouring month too: any day outside the shown month
    // brings its month up.
    if (m_pPressedCell->GetKind() == CCalBtn::kKindOtherMonth ||
        m_dtMonth.GetYear() != m_nShownYear || m_dtMonth.GetMonth() != m_nShownMonth) {
        BuildMonth(m_dtMonth);
    }
    if (GetParent() != nullptr) {
        // Posted rather than sent, so the parent reads the date after this handler returns.
        GetParent()->PostMessage(kMsgDatePicked, kCalendarId, 0);
    }
}

BOOL CCalWnd::OnEraseBkgnd(CDC* pDC) {
    if (pDC == nullptr) {
        return FALSE;
    }
    CRect rect;
    GetClientRect(&rect);
    // Fills the whole client area, which OnPaint also relies on.
    pDC->FillSolidRect(rect, kBackground);
    return TRUE;
}

void CCalWnd::OnPaint() {
    CPaintDC dc(this);
    // Every paint starts from the background, so the inverting focus rectangle is drawn once.
    OnEraseBkgnd(&dc);
    DrawHeader(&dc);
    for (const CCalBtn* pCell : m_listCells) {
        pCell->Draw(&dc, &m_font);
    }
}

void CCalWnd::DrawHeader(CDC* pDC) {
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->GetTextColor();
    CFont* pOldFont = pDC->SelectObject(&m_font);
    for (int nDay = 0; nDay < kColumns; ++nDay) {
        // One header cell per column, as wide as the day cells, at kHeaderTop.
        CRect rect(nDay * m_nCellWidth, kHeaderTop, (nDay + 1) * m_nCellWidth,
                   kHeaderTop + m_nCellHeight);
        COLORREF color = kWeekdayText;
        // The first column is Sunday and the last Saturday, matching the grid's Sunday start.
        if (nDay == 0) {
            color = kSundayText;
        } else if (nDay == kColumns - 1) {
            color = kSaturdayText;
        }
        pDC->SetTextColor(color);
        pDC->DrawText(kWeekdayNames[static_cast<std::size_t>(nDay)], &rect,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
}
