/*
 * Builds the System Setting dialog from an in-memory template and moves values between its
 * controls and the view's MonitorSettings. OnInitDialog fills the site list, then
 * SyncWithView(TRUE) loads the controls from a copy of the view's settings. OK validates the edits
 * through DoDataExchange, and SyncWithView(FALSE) writes the controls into a fresh copy, hands it
 * to the view and has the view store it. SAVE and DELETE work on the site book directly and refill
 * the list. Combo positions and stored values meet through PositionFromValue and
 * ValueFromPosition, with the rotate list's last entry mapped apart.
 */
#include "monitor/SettingDlg.h"

#include "config/SiteBook.h"
#include "monitor/TavorinView.h"
#include "platform/DataExchange.h"
#include "platform/DialogTemplate.h"
#include "platform/FolderPicker.h"
#include "platform/MemberText.h"
#include "platform/Static.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using Kind = CDialogTemplate::Kind;

// Every label and group box shares this one id, so none of them can be reached by id.
constexpr UINT kNoId = CStatic::kStaticId;
constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kTabStop = WS_VISIBLE | WS_TABSTOP;
// Controls nothing ever shows or enables.
constexpr DWORD kHiddenDisabled = WS_DISABLED | WS_TABSTOP;
// Only a list position counts, so no text can be typed into a list's field.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | kTabStop;

// The widest texts the settings hold, so that nothing typed is ever cut.
constexpr int kMaxUserIdChars = sizeof(MonitorSettings::szUserID) - 1;
// sizeof minus one leaves room for the terminating zero: szPassword[32] allows 31 typed
// characters, and szRecordPath[260] allows 259.
constexpr int kMaxPasswordChars = sizeof(MonitorSettings::szPassword) - 1;
constexpr int kMaxPathChars = sizeof(MonitorSettings::szRecordPath) - 1;
constexpr int kMaxSiteChars = sizeof(MonitorSettings::szIpLabel) - 1;

// Wraps the item's aggregate initialisation so that initData can default to empty; for a combo box
// it lists the entries in order, so a list position is an index into it.
CDialogTemplate::Item Control(Kind kind, UINT nID, const char* szText, int x, int y, int cx, int cy,
                              DWORD dwStyle, std::vector<std::string> initData = {}) {
    return CDialogTemplate::Item{kind, nID, szText, x, y, cx, cy, dwStyle, std::move(initData)};
}

// IP load, Display PlayTime and Receive Events are created hidden and disabled; SyncWithView still
// writes and reads the two check boxes, so their stored values pass through OK unchanged. The
// rotate and reconnect lists carry CBS_SORT, and their entries already sort in the order shown (01
// SEC to 05 SEC, then 10 SEC), so sorting moves no position the mappings rely on. The scan rate
// list is left unsorted.
CDialogTemplate MakeTemplate() {
    CDialogTemplate t;
    t.strCaption = "System Setting";
    t.dwStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.cx = 291;
    t.cy = 207;
    t.strFontFace = "Microsoft Sans Serif";
    t.nPointSize = 9;
    t.items = {
        Control(Kind::GroupBox, kNoId, "CONNECTION", 4, 1, 136, 114, kShown),
        Control(Kind::Label, kNoId, "SITE                :", 10, 14, 48, 9, kShown),
        Control(Kind::Edit, CSettingDlg::IDC_SITE, "", 59, 14, 76, 12, kTabStop),
        Control(Kind::Label, kNoId, "IP Address     :", 10, 28, 43, 9, kShown),
        Control(Kind::IPAddress, CSettingDlg::IDC_IP_ADDRESS, "", 59, 28, 77, 11, kTabStop),
        Control(Kind::Label, kNoId, "PORT             :", 10, 42, 48, 9, kShown),
        Control(Kind::Edit, CSettingDlg::IDC_PORT, "", 59, 41, 30, 12, kTabStop | ES_NUMBER),
        Control(Kind::Label, kNoId, "ID                    :", 10, 56, 48, 9, kShown),
        Control(Kind::Edit, CSettingDlg::IDC_USER_ID, "", 59, 55, 51, 12, kTabStop),
        Control(Kind::Label, kNoId, "PASSWORD :", 10, 70, 45, 9, kShown),
        Control(Kind::Edit, CSettingDlg::IDC_PASSWORD, "", 59, 69, 51, 12, kTabStop | ES_PASSWORD),
        Control(Kind::Label, kNoId, "PT TYPE        :", 10, 84, 48, 9, kShown),
        Control(Kind::ComboBox, CSettingDlg::IDC_PT_TYPE, "", 59, 83, 53, 159, kDropList,
                {"User Define", "PELCO-D"}),
        Control(Kind::Button, CSettingDlg::IDC_SAVE_SITE, "SAVE", 20, 100, 40, 13, kTabStop),
        Control(Kind::Button, CSettingDlg::IDC_DELETE_SITE, "DELETE", 67, 100, 41, 14, kTabStop),
        Control(Kind::Button, CSettingDlg::IDC_IP_LOAD, "IP load", 153, 7, 28, 11, kHiddenDisabled),
        Control(Kind::ListBox, CSettingDlg::IDC_SITE_LIST, "", 145, 7, 142, 108,
                kTabStop | LBS_SORT | LBS_NOTIFY | WS_VSCROLL),
        Control(Kind::Button, CSettingDlg::IDC_DISPLAY_PB_TIME, "Display PlayTime On Image", 170,
                52, 102, 9, kHiddenDisabled | BS_AUTOCHECKBOX),
        Control(Kind::Button, CSettingDlg::IDC_ALERT_MODE, "Receive Events", 165, 80, 102, 9,
                kHiddenDisabled | BS_AUTOCHECKBOX),
        Control(Kind::GroupBox, kNoId, "SAVE OPTION", 4, 117, 135, 69, kShown),
        Control(Kind::Label, kNoId, "Set Path to Save Recorded  Images", 10, 126, 117, 9, kShown),
        Control(Kind::Edit, CSettingDlg::IDC_PATH, "", 10, 138, 84, 12, kTabStop),
        Control(Kind::Button, CSettingDlg::IDC_BROWSE, "Browse", 99, 139, 29, 14, kTabStop),
        Control(Kind::Label, CSettingDlg::IDC_REC_DURATION_LABEL, "Record Duration", 10, 154, 61, 8,
                kShown),
        Control(Kind::ComboBox, CSettingDlg::IDC_REC_DURATION, "", 10, 169, 46, 74, kDropList,
                {"03SEC", "05SEC", "10SEC", "15SEC", "20SEC", "25SEC", "30SEC", "35SEC", "40SEC",
                 "45SEC", "50SEC"}),
        Control(Kind::GroupBox, kNoId, "OPTION", 146, 116, 141, 68, kShown),
        Control(Kind::Label, kNoId, "Circular Monitoring Interval", 153, 124, 92, 9, kShown),
        Control(Kind::ComboBox, CSettingDlg::IDC_ROTATE, "", 246, 124, 40, 159,
                kDropList | CBS_SORT, {"01 SEC", "02 SEC", "03 SEC", "04 SEC", "05 SEC", "10 SEC"}),
        Control(Kind::Label, kNoId, "Scan Rate (Fast mode )", 153, 140, 76, 9, kShown),
        Control(Kind::ComboBox, CSettingDlg::IDC_SCAN_RATE, "", 246, 140, 40, 159, kDropList,
                {"1X", "2X", "4X", "8X", "16X", "32X", "64X"}),
        Control(Kind::Label, kNoId, "Reconnection Count", 153, 155, 73, 9, kShown),
        Control(Kind::ComboBox, CSettingDlg::IDC_RECONNECT, "", 246, 155, 40, 159,
                kDropList | CBS_SORT, {"1", "2", "3", "4", "5"}),
        Control(Kind::Button, CSettingDlg::IDC_FULL_SCREEN, "Run in full screen mode ", 152, 170,
                102, 9, kTabStop | BS_AUTOCHECKBOX),
        Control(Kind::Button, CSettingDlg::IDC_BUTTON_OK, "OK", 4, 187, 137, 12, kTabStop),
        Control(Kind::Button, CSettingDlg::IDC_BUTTON_CANCEL, "CANCEL", 146, 187, 137, 12,
                kTabStop),
    };
    return t;
}

// List positions and the view's 1-based values meet in 8 bits: a value of 0 is position 255,
// which selects nothing, and no selection comes back as 0.
int PositionFromValue(BYTE byValue) {
    // Example: a reconnection count of 3 selects position 2, the entry 3; a scan rate of 5 selects
    // 16X.
    return static_cast<BYTE>(byValue - 1);
}

BYTE ValueFromPosition(int nPosition) {
    // Example: position 4 of the scan rate list, 16X, is stored as 5.
    // ValueFromPosition(PositionFromValue(v)) gives v back for every byte v, 0 included.
    return static_cast<BYTE>(nPosition + 1);
}

} // namespace

CSettingDlg::CSettingDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CSettingDlg::~CSettingDlg() = default;

const CDialogTemplate* CSettingDlg::GetTemplate() const {
    static const CDialogTemplate dlgTemplate = MakeTemplate();
    return &dlgTemplate;
}

// The view must be set before DoModal, because OnInitDialog's SyncWithView reads it; with a null
// view SyncWithView returns at once, so the controls are not loaded and OK hands nothing to any
// view.
int CSettingDlg::DoModalWithView(CTavorinView* pView) {
    m_pView = pView;
    return DoModal();
}

// Each DDV_MaxChars follows the DDX_Text it checks; a text over its limit makes UpdateData(TRUE)
// fail, which OnButtonOk uses to keep the dialog open. The port is exchanged as a number into
// m_nPort, but SyncWithView reads the port for the settings from the edit's text instead.
void CSettingDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_SITE_LIST, m_listSite);
    DDX_Control(pDX, IDC_REC_DURATION, m_comboRecDuration);
    DDX_Control(pDX, IDC_PATH, m_editPath);
    DDX_Control(pDX, IDC_PORT, m_editPort);
    DDX_Control(pDX, IDC_PT_TYPE, m_comboPtType);
    DDX_Control(pDX, IDC_IP_ADDRESS, m_ctrlIpAddress);
    DDX_Control(pDX, IDC_RECONNECT, m_comboReconnect);
    DDX_Control(pDX, IDC_SCAN_RATE, m_comboScanRate);
    DDX_Control(pDX, IDC_ROTATE, m_comboRotate);
    DDX_Text(pDX, IDC_USER_ID, m_strUserID);
    DDV_MaxChars(pDX, m_strUserID, kMaxUserIdChars);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, kMaxPasswordChars);
    DDX_Text(pDX, IDC_PORT, m_nPort);
    DDX_Text(pDX, IDC_PATH, m_strPath);
    DDV_MaxChars(pDX, m_strPath, kMaxPathChars);
    DDX_Text(pDX, IDC_SITE, m_strSite);
    DDV_MaxChars(pDX, m_strSite, kMaxSiteChars);
}

BOOL CSettingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CSiteBook::FillSiteList(m_listSite);
    SyncWithView(TRUE);
    return TRUE;
}

void CSettingDlg::SyncWithView(BOOL bToDialog) {
    if (m_pView == nullptr) {
        return;
    }
    CTavorinView& view = *m_pView;
    // A copy: every change is made on it and reaches the view in one SetSettings call.
    MonitorSettings settings = view.Settings();
    if (bToDialog) {
        m_strUserID = MemberText(settings.szUserID);
        m_strPassword = MemberText(settings.szPassword);
        m_ctrlIpAddress.SetWindowText(MemberText(settings.szHostIP));
        m_strPath = MemberText(settings.szRecordPath);
        m_nPort = static_cast<UINT>(settings.nHostPort);
        // The PT type position is the stored value itself: 0 is User Define, 1 is PELCO-D.
        m_comboPtType.SetCurSel(settings.byPtzType);
        // Example: a stored interval of 10 selects position 5, 10 SEC; a stored 3 selects position
        // 2, 03 SEC.
        m_comboRotate.SetCurSel(settings.byRotateInterval == kRotateTenSeconds
                                    ? kRotatePositionTenSeconds
                                    : PositionFromValue(settings.byRotateInterval));
        m_comboReconnect.SetCurSel(PositionFromValue(settings.byReconnectCount));
        m_comboScanRate.SetCurSel(PositionFromValue(settings.byRequestSpeed));
        m_comboRecDuration.SetCurSel(PositionFromValue(settings.byRecordDuration));
        CheckDlgButton(IDC_FULL_SCREEN, settings.bUseFullScreen ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_ALERT_MODE, settings.bUseAlertMode ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_DISPLAY_PB_TIME, settings.bDisplayPbTime ? BST_CHECKED : BST_UNCHECKED);
        m_strSite = MemberText(settings.szIpLabel);
        // Pushes the string members and the port into their edits; the combos, check boxes and IP
        // control were set directly above.
        UpdateData(FALSE);
        return;
    }
    UpdateData(TRUE);
    // The DDV limits keep each text within its array, at most 63 characters for szUserID[64], for
    // example.
    CopyToMember(settings.szUserID, m_strUserID);
    CopyToMember(settings.szPassword, m_strPassword);
    CopyToMember(settings.szRecordPath, m_strPath);
    CopyToMember(settings.szIpLabel, m_strSite);
    CopyToMember(settings.szHostIP, m_ctrlIpAddress.GetWindowText());
    settings.byPtzType = static_cast<BYTE>(m_comboPtType.GetCurSel());
    // Read from the edit's text through the site book's parser rather than from m_nPort.
    settings.nHostPort = CSiteBook::ReadNumber(m_editPort.GetWindowText());
    const int nRotate = m_comboRotate.GetCurSel();
    // The inverse of the load: position 5 stores 10, position 2 stores 3, and no selection stores
    // 0.
    settings.byRotateInterval =
        nRotate == kRotatePositionTenSeconds ? kRotateTenSeconds : ValueFromPosition(nRotate);
    settings.byReconnectCount = ValueFromPosition(m_comboReconnect.GetCurSel());
    settings.byRequestSpeed = ValueFromPosition(m_comboScanRate.GetCurSel());
    settings.byRecordDuration = ValueFromPosition(m_comboRecDuration.GetCurSel());
    const BOOL bFullScreen = IsDlgButtonChecked(IDC_FULL_SCREEN) == BST_CHECKED ? TRUE : FALSE;
    // Full screen is switched only when the box differs from the stored flag, so OK without
    // touching it redoes nothing. The new flag is set before SetSettings, and SetFullScreen runs
    // after it.
    const BOOL bSwitchScreen = bFullScreen != (settings.bUseFullScreen ? TRUE : FALSE);
    settings.bUseFullScreen = bSwitchScreen ? bFullScreen : settings.bUseFullScreen;
    settings.bUseAlertMode = IsDlgButtonChecked(IDC_ALERT_MODE) == BST_CHECKED ? TRUE : FALSE;
    settings.bDisplayPbTime = IsDlgButtonChecked(IDC_DISPLAY_PB_TIME) == BST_CHECKED ? TRUE : FALSE;
    view.SetSettings(settings);
    if (bSwitchScreen) {
        view.SetFullScreen(bFullScreen, FALSE);
    }
}

BOOL CSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only button clicks are handled here; edit, list and combo notifications go on to CDialog.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_BUTTON_OK:
            OnButtonOk();
            return TRUE;
        case IDC_BUTTON_CANCEL:
            OnButtonCancel();
            return TRUE;
        case IDC_BROWSE:
            OnBrowse();
            return TRUE;
        case IDC_SAVE_SITE:
            OnSaveSite();
            return TRUE;
        case IDC_DELETE_SITE:
            OnDeleteSite();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Checked before anything reaches the view, so that a refused value leaves the view as it was
// while the dialog stays open. What the operator confirmed is stored at once, so that the next
// Connect, which reloads the store, keeps it.
void CSettingDlg::OnButtonOk() {
    if (!UpdateData(TRUE)) {
        return;
    }
    SyncWithView(FALSE);
    if (m_pView != nullptr) {
        m_pView->LoadSaveSetting(FALSE);
    }
    EndDialog(IDOK);
}

void CSettingDlg::OnOK() {
    OnButtonOk();
}

void CSettingDlg::OnButtonCancel() {
    // Calls the base class's OnOK directly, past this class's override, so CANCEL never runs
    // SyncWithView and the view keeps its settings; site book changes made by SAVE or DELETE stay.
    CDialog::OnOK();
}

// A cancelled picker, and a folder too long for the view to hold, leave the field as it was.
void CSettingDlg::OnBrowse() {
    const std::string strFolder = platform::BrowseForFolder(nullptr, std::string());
    // The 259-character limit matches the DDV check on the path edit, so a picked folder cannot
    // make OK fail.
    if (strFolder.empty() || static_cast<int>(strFolder.size()) > kMaxPathChars) {
        return;
    }
    // Both the member and the edit are set, since OK's UpdateData(TRUE) reads the edit back into
    // the member.
    m_strPath = strFolder;
    m_editPath.SetWindowText(m_strPath);
}

// SAVE with the name of a site in the book changes that site; another name adds one.
void CSettingDlg::OnSaveSite() {
    // Reads the controls directly, without UpdateData, so the DDV limits do not apply here. The
    // combo fields get raw list positions, not the stored values OK would produce, and CB_ERR
    // where nothing is selected.
    CSiteBook::SiteRecord site;
    site.strSite = GetDlgItem(IDC_SITE)->GetWindowText();
    site.strUserId = GetDlgItem(IDC_USER_ID)->GetWindowText();
    site.strPassword = GetDlgItem(IDC_PASSWORD)->GetWindowText();
    site.strIpAddress = m_ctrlIpAddress.GetWindowText();
    site.strPort = m_editPort.GetWindowText();
    site.nRetryInterval = m_comboReconnect.GetCurSel();
    site.nScanRate = m_comboScanRate.GetCurSel();
    site.strPath = m_editPath.GetWindowText();
    site.nRotateInterval = m_comboRotate.GetCurSel();
    site.nRecInterval = m_comboRecDuration.GetCurSel();
    site.nPtzTypePosition = m_comboPtType.GetCurSel();
    CSiteBook::SaveSite(site);
    // Refilled so that an added or changed site shows in the sorted list.
    CSiteBook::FillSiteList(m_listSite);
}

// With no entry selected there is no site to delete.
void CSettingDlg::OnDeleteSite() {
    std::string strEntry;
    if (m_listSite.GetText(m_listSite.GetCurSel(), strEntry) == LB_ERR) {
        return;
    }
    // The entry's text gives the site number; the list is refilled so the deleted entry goes.
    CSiteBook::DeleteSite(CSiteBook::SiteNumberFromEntry(strEntry));
    CSiteBook::FillSiteList(m_listSite);
}
