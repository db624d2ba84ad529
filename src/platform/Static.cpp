/*
 * Draws its window text as transparent, word-wrapped black text in its font, over the face colour
 * set as its background.
 */
#include "platform/Static.h"

namespace {

// The desktop's face colour behind dialog controls, and their text colour.
constexpr COLORREF kFaceColor = RGB(240, 240, 240);
constexpr COLORREF kTextColor = RGB(0, 0, 0);

} // namespace

CStatic::CStatic() {
    SetBackgroundColor(kFaceColor);
}

BOOL CStatic::Create(const std::string& text, DWORD dwStyle, const CRect& rect, CWnd* pParent,
                     UINT nID) {
    return CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID, text);
}

void CStatic::SetWindowText(const std::string& text) {
    CWnd::SetWindowText(text);
    // Redraws with the background erased, so none of the old text is left behind.
    Invalidate(TRUE);
}

void CStatic::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.SelectObject(GetFont());
    // The background colour set in the constructor shows through behind the glyphs.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTextColor);
    dc.DrawText(GetWindowText(), &rect, DT_LEFT | DT_WORDBREAK);
}
