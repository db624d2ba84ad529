/*
 * Builds the site connect dialog from an in-memory template and handles its three commands.
 * OnInitDialog fills the list from the site book. A selection change enables CONNECT, and CONNECT
 * or a double click passes the selected entry's site number to the view and closes the dialog. The
 * hint label shares the list's rectangle and is shown only when the book yields no entries.
 */
#include "monitor/ReportDlg.h"

#include "config/SiteBook.h"
#include "monitor/TavorinView.h"
#include "platform/DataExchange.h"
#include "platform/DialogTemplate.h"

namespace {

using Kind = CDialogTemplate::Kind;

constexpr DWORD kTabStop = WS_VISIBLE | WS_TABSTOP;

// The hint label has the list's exact rectangle and no WS_VISIBLE, so it starts hidden and appears
// only where OnInitDialog hides the list.
CDialogTemplate MakeTemplate() {
    CDialogTemplate t;
    t.dwStyle = WS_POPUP | DS_MODALFRAME;
    t.cx = 187;
    t.cy = 98;
    // The desktop's system font: a bold sans.
    t.strFontFace = "System";
    t.nPointSize = 10;
    t.nFontWeight = FW_BOLD;
    t.items = {
        {Kind::ListBox,
         CReportDlg::IDC_SITE_LIST,
         "",
         15,
         7,
         165,
         66,
         kTabStop | LBS_SORT | LBS_NOTIFY | WS_VSCROLL,
         {}},
        {Kind::Button,
         CReportDlg::IDC_CONNECT,
         "CONNECT",
         33,
         77,
         50,
         14,
         kTabStop | BS_DEFPUSHBUTTON,
         {}},
        {Kind::Button, IDCANCEL, "Cancel", 87, 77, 50, 14, kTabStop | BS_PUSHBUTTON, {}},
        {Kind::Label, CReportDlg::IDC_SITE_HINT, CReportDlg::kEmptyBookHint, 15, 7, 165, 66, 0, {}},
    };
    return t;
}

} // namespace

CReportDlg::CReportDlg(CTavorinView* pView, CWnd* pParent)
    : CDialog(IDD, pParent), m_pView(pView) {}

CReportDlg::~CReportDlg() = default;

const CDialogTemplate* CReportDlg::GetTemplate() const {
    // Built on the first call and shared by every later dialog.
    static const CDialogTemplate dlgTemplate = MakeTemplate();
    return &dlgTemplate;
}

void CReportDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_SITE_LIST, m_listSite);
    DDX_Control(pDX, IDC_CONNECT, m_btnConnect);
}

BOOL CReportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // CONNECT stays disabled until the first selection change; a double click on an entry still
    // reaches OnConnect without it.
    m_btnConnect.EnableWindow(FALSE);
    CSiteBook::FillSiteList(m_listSite);
    // A first start has no site to pick: the dialog says where sites come from.
    if (m_listSite.GetCount() == 0) {
        m_listSite.ShowWindow(SW_HIDE);
        GetDlgItem(IDC_SITE_HINT)->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

BOOL CReportDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_CONNECT && HIWORD(wParam) == BN_CLICKED) {
        OnConnect();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_SITE_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        OnSelchangeSiteList();
        return TRUE;
    }
    // A double click on a site connects to it at once.
    if (LOWORD(wParam) == IDC_SITE_LIST && HIWORD(wParam) == LBN_DBLCLK) {
        OnConnect();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The button stays enabled from the first selection on.
void CReportDlg::OnSelchangeSiteList() {
    m_btnConnect.EnableWindow(TRUE);
}

void CReportDlg::OnConnect() {
    std::string strEntry;
    // An LB_ERR result is taken as no selection, and the dialog stays open.
    if (m_listSite.GetText(m_listSite.GetCurSel(), strEntry) == LB_ERR) {
        return;
    }
    if (m_pView != nullptr) {
        // Without a view the dialog still closes, having copied nothing.
        m_pView->CopySiteToSetting(CSiteBook::SiteNumberFromEntry(strEntry));
    }
    EndDialog(IDCANCEL);
}
