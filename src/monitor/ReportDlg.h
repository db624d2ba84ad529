#pragma once
// The site connect dialog: the operator picks a site of the site book, and CONNECT copies it
// into the settings store through the view. Either button ends it with the cancel result; the
// view connects afterwards with whatever the store then holds.

#include "platform/Button.h"
#include "platform/Dialog.h"
#include "platform/ListBox.h"

class CTavorinView;

class CReportDlg : public CDialog {
public:
    static constexpr UINT IDD = 301;

    static constexpr UINT IDC_CONNECT = 1117;
    static constexpr UINT IDC_SITE_LIST = 1118;
    // Shown in the list's place while the site book is empty.
    static constexpr UINT IDC_SITE_HINT = 1119;
    static constexpr const char* kEmptyBookHint =
        "No sites yet. Sites are added in Setting: enter the recorder's site name, IP address, "
        "port, ID and password there and press SAVE.";

    explicit CReportDlg(CTavorinView* pView, CWnd* pParent = nullptr);
    ~CReportDlg() override;

    CListBox m_listSite;
    CButton m_btnConnect;

protected:
    const CDialogTemplate* GetTemplate() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnConnect();
    void OnSelchangeSiteList();

private:
    CTavorinView* m_pView;
};
