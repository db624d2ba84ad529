/*
 * Declares the About dialog. It reports its fixed 320x130 size and title through CDialog
 * overrides, and holds the strings the paint code draws together with the OK button and font that
 * OnInitDialog creates.
 */
#pragma once
// The About box: the program's name and version.

#include "platform/Button.h"
#include "platform/Dialog.h"

class CAboutDlg : public CDialog {
public:
    static constexpr UINT IDD = 100;
    static constexpr const char* kTitle = "About Tavorin4";
    static constexpr const char* kProductLine = "Tavorin4  Q 2.2 4ch";
    static constexpr const char* kDescription = "Four-channel DVR client";

    CAboutDlg() : CDialog(IDD, nullptr) {}

protected:
    CSize GetDialogSize() const override { return CSize(kWidth, kHeight); }
    std::string GetDialogTitle() const override { return kTitle; }
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 130;
    CButton m_btnOk;
    CFont m_font;
};
