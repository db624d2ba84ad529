#pragma once
// The main view: the 800x600 live monitor with its four channel panes. It owns the link and
// the archive window and holds the settings every other part reads.

#include "platform/FormView.h"
#include "platform/Types.h"

class CRemoteControl;
class CArchiveDlg;

class CTavorinView : public CFormView {
public:
    static constexpr UINT IDD = 101;
    static constexpr UINT IDB_SKIN = 162;
    static constexpr int kSkinWidth = 800;
    static constexpr int kSkinHeight = 600;

    CTavorinView();
    ~CTavorinView() override;

    void OnInitialUpdate() override;

    // Settings (loaded from and saved to the per-user settings store).
    void LoadSaveSetting(BOOL bLoad);
    void CopySiteToSetting(int nSite);

    char m_szUserID[64] = {};
    char m_szPassword[32] = {};
    char m_szHostIP[32] = {};
    char m_szRecordPath[260] = {};
    char m_szIpLabel[64] = {};
    int m_nHostPort = 0;
    BYTE m_byRecordDuration = 0;
    BYTE m_byRotateInterval = 0;
    BYTE m_byReconnectCount = 0;
    BYTE m_byRequestSpeed = 0;
    BYTE m_byPtzType = 0;
    BOOL m_bUseFullScreen = FALSE;
    BOOL m_bUseAlertMode = FALSE;
    BOOL m_bDisplayPbTime = FALSE;
    BOOL m_bConnectAfterSiteDialog = TRUE;

    CRemoteControl* m_pRemoteControl = nullptr;
    CArchiveDlg* m_pArchiveDlg = nullptr;

protected:
    void OnPaint() override;

private:
    CBitmap m_bmpSkin;
};
