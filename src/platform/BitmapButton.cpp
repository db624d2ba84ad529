#include "platform/BitmapButton.h"

BOOL CBitmapButton::LoadBitmaps(UINT nNormalId, UINT nPressedId) {
    const BOOL normal = m_bmpNormal.LoadBitmap(nNormalId);
    m_bmpPressed.LoadBitmap(nPressedId);
    Invalidate(TRUE);
    return normal;
}

BOOL CBitmapButton::Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID) {
    return CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID);
}

void CBitmapButton::OnPaint() {
    CPaintDC dc(this);
    CBitmap& face = m_bShownPressed && m_bmpPressed.IsLoaded() ? m_bmpPressed : m_bmpNormal;
    CRect rect;
    GetClientRect(&rect);
    dc.DrawBitmap(0, 0, rect.Width(), rect.Height(), &face);
}

void CBitmapButton::SetPressed(bool pressed) {
    if (pressed != m_bShownPressed) {
        m_bShownPressed = pressed;
        Invalidate(FALSE);
    }
}

void CBitmapButton::OnLButtonDown(UINT, CPoint) {
    if (!IsWindowEnabled()) {
        return;
    }
    m_bTracking = true;
    SetCapture();
    SetPressed(true);
}

void CBitmapButton::OnMouseMove(UINT, CPoint point) {
    if (m_bTracking) {
        CRect rect;
        GetClientRect(&rect);
        SetPressed(rect.PtInRect(point));
    }
}

void CBitmapButton::OnLButtonUp(UINT, CPoint point) {
    if (!m_bTracking) {
        return;
    }
    m_bTracking = false;
    ReleaseCapture();
    SetPressed(false);
    CRect rect;
    GetClientRect(&rect);
    if (rect.PtInRect(point) && GetParent() != nullptr) {
        GetParent()->SendMessage(WM_COMMAND,
                                 MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(this));
    }
}
