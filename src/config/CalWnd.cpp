#include "config/CalWnd.h"

CCalWnd::CCalWnd() = default;

CCalWnd::~CCalWnd() {
    DeleteCells();
}

BOOL CCalWnd::Create(CWnd* pParent, const CRect& rect) {
    return CWnd::Create(WS_CHILD, rect, pParent, kCalendarId);
}

void CCalWnd::SetDate(const COleDateTime& date) {
    m_dtSelected = date.GetDatePart();
}

void CCalWnd::BuildMonth(const COleDateTime&) {}

BOOL CCalWnd::ClampDate(COleDateTime&) {
    return TRUE;
}

void CCalWnd::ShowYearMonth(int, int) {}

CCalBtn* CCalWnd::HitTestCell(CPoint) const {
    return nullptr;
}

int CCalWnd::OnCreate() {
    return 0;
}

void CCalWnd::OnDestroy() {}

BOOL CCalWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CCalWnd::OnPaint() {
    CWnd::OnPaint();
}

void CCalWnd::OnLButtonDown(UINT, CPoint) {}
void CCalWnd::OnLButtonUp(UINT, CPoint) {}
void CCalWnd::OnMouseMove(UINT, CPoint) {}

BOOL CCalWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}

LRESULT CCalWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::OnMessage(message, wParam, lParam);
}

void CCalWnd::OnMonthListChange() {}
void CCalWnd::OnMonthSpin(int) {}
void CCalWnd::OnYearSpin(int) {}
void CCalWnd::OnMouseLeave() {}
void CCalWnd::DrawHeader(CDC*) {}

void CCalWnd::DeleteCells() {
    for (CCalBtn* pCell : m_listCells) {
        delete pCell;
    }
    m_listCells.clear();
}
