/*
 * Draws the About box. OnInitDialog creates the bold Tahoma font and the OK button, OnPaint draws
 * the product line and description in the text area, and OnCommand closes the box on IDOK.
 */
#include "app/AboutDlg.h"

namespace {

constexpr COLORREF kTextColor = RGB(20, 24, 30);
constexpr CRect kTextArea{16, 16, 304, 64};
constexpr CRect kOkButton{232, 88, 304, 114};

} // namespace

BOOL CAboutDlg::OnInitDialog() {
    m_font.CreateFont(13, 0, FW_BOLD, "Tahoma");
    m_btnOk.Create("OK", WS_VISIBLE, kOkButton, this, IDOK);
    return TRUE;
}

void CAboutDlg::OnPaint() {
    CPaintDC dc(this);
    CRect text = kTextArea;
    // The previous font is put back after drawing, so the paint DC is left as it was found.
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTextColor);
    dc.DrawText(std::string(kProductLine) + "\n" + kDescription, &text, DT_LEFT | DT_WORDBREAK);
    dc.SelectObject(old);
}

BOOL CAboutDlg::OnCommand(WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == IDOK) {
        OnOK();
        return TRUE;
    }
    return FALSE;
}
