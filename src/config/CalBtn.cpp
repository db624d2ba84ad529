/*
 * Holds the state of one calendar day cell and paints it. Each setter stores its value and asks
 * the parent window to repaint the cell's rectangle, so the calendar only sets state and lets its
 * own paint call Draw. Draw picks fill, edge and text colour from selection, kind, hover and
 * range, then overlays the note frame, the day number and the pressed focus mark, restoring the
 * context's text colour, background colour, mode and font at the end.
 */
#include "config/CalBtn.h"

#include "platform/Edges.h"
#include "platform/SystemMetrics.h"

CCalBtn::CCalBtn(CWnd* pParent) : m_pParent(pParent) {}

CCalBtn::~CCalBtn() = default;

void CCalBtn::Redraw() {
    // Without a parent, or before its window exists, a setter only stores its value.
    if (m_pParent != nullptr && m_pParent->IsCreated()) {
        // FALSE asks for no erase: the calendar's paint fills its background itself.
        m_pParent->InvalidateRect(&m_rect, FALSE);
    }
}

// Day, note, date, hover and range state are kept; the month layout overwrites them afterwards.
void CCalBtn::Reset() {
    m_bSelected = FALSE;
    m_nKind = kKindOtherMonth;
    m_bPressed = FALSE;
    Redraw();
}

void CCalBtn::SetDay(const std::string& strDay) {
    m_strDay = strDay;
    Redraw();
}

void CCalBtn::SetNote(const std::string& strNote) {
    m_strNote = strNote;
    Redraw();
}

void CCalBtn::SetSelected(BOOL bSelected) {
    m_bSelected = bSelected;
    Redraw();
}

void CCalBtn::SetKind(int nKind) {
    m_nKind = nKind;
    Redraw();
}

void CCalBtn::SetPressed(BOOL bPressed) {
    m_bPressed = bPressed;
    Redraw();
}

void CCalBtn::SetDate(const COleDateTime& date) {
    m_date = date;
    Redraw();
}

void CCalBtn::SetRect(const CRect& rect) {
    m_rect = rect;
    Redraw();
}

void CCalBtn::SetHover(BOOL bHover) {
    m_bHover = bHover;
    Redraw();
}

void CCalBtn::SetOutsideRange(BOOL bOutside) {
    m_bOutsideRange = bOutside;
    Redraw();
}

void CCalBtn::Draw(CDC* pDC, CFont* pFont) const {
    const COLORREF oldText = pDC->GetTextColor();
    const COLORREF oldBk = pDC->GetBkColor();
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(pFont);

    CRect rcText = m_rect;
    if (m_bSelected) {
        CRect rcFill = m_rect;
        // BF_ADJUST shrinks rcFill to inside the sunken edge, so the highlight fill leaves the
        // edge visible.
        DrawEdge(pDC, &rcFill, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        pDC->FillSolidRect(rcFill, GetSysColor(COLOR_HIGHLIGHT));
        pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    } else {
        CRect rcFill = m_rect;
        // Inset one pixel left and right, leaving a thin gap between neighbouring cells.
        rcFill.InflateRect(-1, 0);
        pDC->FillSolidRect(rcFill, kFill);
        if (m_nKind == kKindOtherMonth) {
            // For other-month days hover takes precedence over dimming.
            pDC->SetTextColor(m_bHover          ? kTextOtherHover
                              : m_bOutsideRange ? kTextOtherDim
                                                : kTextOther);
        } else {
            pDC->SetTextColor(m_bOutsideRange ? kTextShownDim : kTextShown);
        }
        // Today's edge is drawn over the fill without adjusting, so the fill keeps its size.
        if (m_nKind == kKindToday) {
            CRect rcEdge = m_rect;
            DrawEdge(pDC, &rcEdge, BDR_SUNKENOUTER, BF_RECT);
        }
    }
    // A note frames the cell; the program sets no notes, so this stays for a caller that does.
    if (!m_strNote.empty()) {
        CRect rcFrame = m_rect;
        // Inset by two when selected so the frame lies inside the sunken edge, otherwise by one;
        // its colour contrasts with the fill underneath.
        rcFrame.InflateRect(m_bSelected ? -2 : -1, m_bSelected ? -2 : -1);
        const COLORREF frame = GetSysColor(m_bSelected ? COLOR_WINDOW : COLOR_HIGHLIGHT);
        pDC->FillSolidRect(CRect(rcFrame.left, rcFrame.top, rcFrame.right, rcFrame.top + 1), frame);
        pDC->FillSolidRect(CRect(rcFrame.left, rcFrame.bottom - 1, rcFrame.right, rcFrame.bottom),
                           frame);
        pDC->FillSolidRect(CRect(rcFrame.left, rcFrame.top, rcFrame.left + 1, rcFrame.bottom),
                           frame);
        pDC->FillSolidRect(CRect(rcFrame.right - 1, rcFrame.top, rcFrame.right, rcFrame.bottom),
                           frame);
    }
    // Two pixels of margin, with the number right-aligned.
    rcText.InflateRect(-2, 0);
    pDC->DrawText(m_strDay, &rcText, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    if (m_bPressed) {
        // Drawn last, over the text.
        DrawFocusRect(pDC, m_rect);
    }

    pDC->SelectObject(pOldFont);
    pDC->SetBkMode(oldMode);
    pDC->SetBkColor(oldBk);
    pDC->SetTextColor(oldText);
}
