/*
 * Paints a bitmap face stretched over the client area and turns mouse presses into clicks. A press
 * captures the mouse and sets m_bTracking. While tracking, moves show the pressed face only when
 * the pointer is inside. The release lets go of the mouse and sends BN_CLICKED to the parent if it
 * ends inside. SetPressed repaints only when the face changes, and OnPaint greys every pixel while
 * the button is disabled.
 */
#include "platform/BitmapButton.h"

namespace {

// A disabled face: its grey levels, halved in contrast towards a mid grey.
COLORREF Greyed(COLORREF colour) {
    const int level =
        (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
    // Grey levels 0 to 255 map to 64 to 191: white gives 64 + 255 / 2 = 191, and black gives 64.
    const BYTE grey = static_cast<BYTE>(64 + level / 2);
    return RGB(grey, grey, grey);
}

} // namespace

BOOL CBitmapButton::LoadBitmaps(UINT nNormalId, UINT nPressedId) {
    // Only the normal face decides success. If the pressed face fails to load, OnPaint keeps
    // showing the normal one.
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
    if (!IsWindowEnabled()) {
        for (int y = 0; y < rect.Height(); ++y) {
            for (int x = 0; x < rect.Width(); ++x) {
                dc.SetPixel(x, y, Greyed(dc.GetPixel(x, y)));
            }
        }
    }
}

// A disabled button hears no more input: a held press is let go, and the face shows it.
void CBitmapButton::OnEnable(BOOL bEnable) {
    if (!bEnable && m_bTracking) {
        m_bTracking = false;
        ReleaseCapture();
        m_bShownPressed = false;
    }
    Invalidate(FALSE);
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

void CBitmapButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
    OnLButtonDown(nFlags, point);
}

void CBitmapButton::OnMouseMove(UINT, CPoint point) {
    if (m_bTracking) {
        CRect rect;
        GetClientRect(&rect);
        // Dragging out shows the normal face and dragging back in shows the pressed one; the
        // capture keeps the moves coming while the pointer is outside.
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
    // A release outside the button ends the press without a click. The parent gets the button
    // itself as lParam.
    if (rect.PtInRect(point) && GetParent() != nullptr) {
        GetParent()->SendMessage(WM_COMMAND,
                                 MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(this));
    }
}
