#include "monitor/TavorinView.h"

namespace {

// Drawn while the skin bitmap is not available.
constexpr COLORREF kPlaceholderPanel = RGB(30, 34, 40);
constexpr COLORREF kPlaceholderVideo = RGB(0, 0, 0);
constexpr CRect kPlaceholderVideoArea{35, 21, 635, 476};

} // namespace

CTavorinView::CTavorinView() : CFormView(IDD) {}

CTavorinView::~CTavorinView() = default;

void CTavorinView::OnInitialUpdate() {
    m_bmpSkin.LoadBitmap(IDB_SKIN);
    Invalidate(TRUE);
}

void CTavorinView::OnPaint() {
    CPaintDC dc(this);
    if (m_bmpSkin.IsLoaded()) {
        CDC memDC;
        memDC.CreateCompatibleDC(&dc);
        CBitmap* old = memDC.SelectObject(&m_bmpSkin);
        dc.BitBlt(0, 0, kSkinWidth, kSkinHeight, &memDC, 0, 0, SRCCOPY);
        memDC.SelectObject(old);
        return;
    }
    dc.FillSolidRect(CRect(0, 0, kSkinWidth, kSkinHeight), kPlaceholderPanel);
    dc.FillSolidRect(kPlaceholderVideoArea, kPlaceholderVideo);
}
