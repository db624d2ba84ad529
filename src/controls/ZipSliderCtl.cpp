/*
 * Replaces a trackbar's painting with a track bitmap and a transparent thumb bitmap, placing the
 * thumb at GetThumbLeft. It repaints on button-down, button-up and dragging moves, and otherwise
 * leaves the mouse to the base. Key messages are dropped.
 */
#include "controls/ZipSliderCtl.h"

BOOL CZipSliderCtl::SetBitmaps(UINT nTrackId, UINT nThumbId, UINT nSystemCursorId) {
    m_pBmpTrack = std::make_unique<CZipBitmap>();
    m_pBmpThumb = std::make_unique<CZipBitmap>();
    // The thumb is loaded only when the track loaded; the cursor is loaded either way.
    const BOOL loaded = m_pBmpTrack->LoadBitmap(nTrackId) && m_pBmpThumb->LoadBitmap(nThumbId);
    m_hCursor = LoadStandardCursor(nSystemCursorId);
    platform::SetWindowCursor(this, m_hCursor);
    Invalidate(FALSE);
    return loaded;
}

void CZipSliderCtl::SetRangeAndPos(int nMin, int nMax, BOOL bRedraw) {
    SetRange(nMin, nMax, bRedraw);
    SetPos(nMin);
}

int CZipSliderCtl::OnCreate() {
    if (CSliderCtrl::OnCreate() == -1) {
        return -1;
    }
    // A cursor chosen by SetBitmaps before the window existed is applied here.
    platform::SetWindowCursor(this, m_hCursor);
    return 0;
}

void CZipSliderCtl::OnPaint() {
    CPaintDC dc(this);
    if (m_pBmpTrack) {
        m_pBmpTrack->Draw(&dc, 0, 0);
    }
    if (m_pBmpThumb) {
        m_pBmpThumb->DrawTransparent(&dc, GetThumbLeft(), 0);
    }
}

void CZipSliderCtl::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bDragging = TRUE;
    // Invalidate only marks the control; the later paint draws the thumb where the base handler
    // left it.
    Invalidate(FALSE);
    CSliderCtrl::OnLButtonDown(nFlags, point);
}

void CZipSliderCtl::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bDragging = FALSE;
    Invalidate(FALSE);
    CSliderCtrl::OnLButtonUp(nFlags, point);
}

void CZipSliderCtl::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bDragging) {
        Invalidate(FALSE);
    }
    CSliderCtrl::OnMouseMove(nFlags, point);
}

// The time of day is chosen with the mouse only.
void CZipSliderCtl::OnKeyDown(UINT, UINT, UINT) {}
void CZipSliderCtl::OnKeyUp(UINT, UINT, UINT) {}
