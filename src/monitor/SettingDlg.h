#pragma once
// The System Setting dialog: edits the connection parameters and options the main view holds,
// and adds sites to and deletes them from the site book. The view's members change only through
// OK; site book changes are on disk at once.

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/IPAddressCtrl.h"
#include "platform/ListBox.h"

#include <string>

class CTavorinView;

class CSettingDlg : public CDialog {
public:
    static constexpr UINT IDD = 224;

    static constexpr UINT IDC_BUTTON_OK = 1001;
    static constexpr UINT IDC_BUTTON_CANCEL = 1002;
    static constexpr UINT IDC_IP_ADDRESS = 1017;
    static constexpr UINT IDC_PORT = 1019;
    static constexpr UINT IDC_SITE = 1021;
    static constexpr UINT IDC_USER_ID = 1060;
    static constexpr UINT IDC_PASSWORD = 1061;
    static constexpr UINT IDC_PT_TYPE = 1062;
    static constexpr UINT IDC_ROTATE = 1063;
    static constexpr UINT IDC_SCAN_RATE = 1064;
    static constexpr UINT IDC_RECONNECT = 1065;
    static constexpr UINT IDC_ALERT_MODE = 1086;
    static constexpr UINT IDC_DISPLAY_PB_TIME = 1087;
    static constexpr UINT IDC_PATH = 1088;
    static constexpr UINT IDC_BROWSE = 1089;
    static constexpr UINT IDC_FULL_SCREEN = 1099;
    static constexpr UINT IDC_REC_DURATION_LABEL = 1107;
    static constexpr UINT IDC_REC_DURATION = 1108;
    static constexpr UINT IDC_IP_LOAD = 1109;
    static constexpr UINT IDC_SITE_LIST = 1118;
    static constexpr UINT IDC_SAVE_SITE = 1120;
    static constexpr UINT IDC_DELETE_SITE = 1121;

    // The rotate list holds 1 to 5 seconds, then 10 seconds at its last position.
    static constexpr BYTE kRotateTenSeconds = 10;
    static constexpr BYTE kRotatePositionTenSeconds = 5;

    explicit CSettingDlg(CWnd* pParent = nullptr);
    ~CSettingDlg() override;

    // Runs the dialog on the view's settings; returns the modal result.
    virtual int DoModalWithView(CTavorinView* pView);
    // TRUE: the view's settings into the dialog's members and controls. FALSE: the controls
    // into the members, then into the view.
    void SyncWithView(BOOL bToDialog);

    CListBox m_listSite;
    CComboBox m_comboRecDuration;
    CEdit m_editPath;
    CEdit m_editPort;
    CComboBox m_comboPtType;
    CIPAddressCtrl m_ctrlIpAddress;
    CComboBox m_comboReconnect;
    CComboBox m_comboScanRate;
    CComboBox m_comboRotate;
    std::string m_strUserID;
    std::string m_strPassword;
    UINT m_nPort = 0;
    std::string m_strPath;
    std::string m_strSite;
    CTavorinView* m_pView = nullptr;

protected:
    const CDialogTemplate* GetTemplate() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enter: as the OK button.
    void OnOK() override;

    void OnButtonOk();
    void OnButtonCancel();
    void OnBrowse();
    void OnSaveSite();
    void OnDeleteSite();
};
