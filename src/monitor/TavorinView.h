#pragma once
// The main view: the 800x600 live monitor with its four channel panes. It owns the link and
// the archive window, hears the link's events, shows its live pictures, and holds the settings
// it hands to both.

#include "archive/ArchiveHost.h"
#include "codec/PictureSlots.h"
#include "codec/StalePictures.h"
#include "controls/StaticButton.h"
#include "link/LinkEvents.h"
#include "link/LinkRequests.h"
#include "link/PictureSink.h"
#include "monitor/MonitorSettings.h"
#include "platform/BitmapButton.h"
#include "platform/DrawDib.h"
#include "platform/FormView.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>

class CRemoteControl;
class CArchiveDlg;
class ViewProbe;

class CTavorinView : public CFormView,
                     public CLinkEvents,
                     public CPictureSink,
                     public CArchiveHost {
public:
    static constexpr UINT IDD = 101;
    static constexpr UINT IDB_SKIN = 162;
    static constexpr int kSkinWidth = 800;
    static constexpr int kSkinHeight = 600;
    static constexpr int kChannelSlots = 16;
    static constexpr int kPaneChannels = 4;
    static constexpr WORD kSplitSingle = 0x0100;
    static constexpr WORD kSplitQuad = 0x0401;
    static constexpr WORD kSelAllChannels = 0x0100;
    static constexpr CRect kVideoArea{35, 21, 635, 476};
    static constexpr const char* kLogoFile = "slogo.bmp";

    CTavorinView();
    ~CTavorinView() override;

    void OnInitialUpdate() override;

    // Settings (loaded from and saved to the per-user settings store).
    void LoadSaveSetting(BOOL bLoad);
    void CopySiteToSetting(int nSite);
    const MonitorSettings& Settings() const { return m_settings; }
    // Takes new settings and hands them on to the link and the archive window.
    void SetSettings(const MonitorSettings& settings);
    // The settings the link connects with and the archive window works with, as they stand.
    ConnectionSettings LinkSettings() const;
    ArchiveSettings ArchiveWindowSettings() const;

    CRemoteControl* Link() const { return m_pRemoteControl.get(); }
    CArchiveDlg* ArchiveWindow() const { return m_pArchiveDlg.get(); }
    const CPictureSlots& Pictures() const { return m_pictures; }

    // The link's events.
    void OnLinkState(BYTE state) override;
    void OnLinkStatus(int code) override;
    void OnChannelCount(BYTE count) override;
    void OnLinkLost() override;
    void OnLinkActivity() override;
    // Its live pictures.
    bool HasChannel(int channel) const override;
    CSize PaneSize(int channel) const override;
    void ShowPicture(int channel, const CJpegFrame* pHolder, BYTE evenField) override;
    void ForgetPicture(int channel, const BYTE* pBits) override;
    // The archive window's requests.
    void ReturnToLive() override;
    BOOL IsFullScreen() const override;

    // Display.
    void SetSplitMode(WORD wSplitMode);
    // Virtual: tests watch what the link asks of the view.
    virtual void DrawChannel(int channel, CDC* pDC);
    void DrawDateTime();
    virtual void DrawStatus(int code);
    void DrawPtzCamera();
    virtual void ToggleActivity();
    // The status text of a code as the panel shows it.
    std::string StatusText(int code) const;
    // Why the link's last attempt failed.
    Failure LastFailure() const;

    // Connection.
    virtual void Disconnect();
    void Connect();
    // At start: when the client was connected at its last exit (or was killed connected), the
    // same site again, in the layout it had.
    void RestoreSession();

    // Operator controls.
    void SetFullScreen(BOOL bOn, BOOL bArchive);
    void ShowArchive(BOOL bShow);
    void OnPtzButton(int index, BOOL bPressed);
    void OnButtonHover();
    // Ends a held PTZ move with its one stop, whatever held it (a key of the pad, an arrow key).
    void StopPtz();
    // The link heard the recorder answer a login.
    void OnLoginResult(BOOL bAccepted) override;

    // The main window's keys: digits pick a camera, Q quad, S single, R circular monitoring,
    // F11 and Esc full screen, the arrow keys steer the camera while held.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Control ids.
    static constexpr UINT IDC_EXIT = 1000;
    static constexpr UINT IDC_SETTING = 1006;
    static constexpr UINT IDC_SPLIT_SINGLE = 1017;
    static constexpr UINT IDC_SPLIT_QUAD = 1018;
    static constexpr UINT IDC_CONNECT = 1024;
    static constexpr UINT IDC_DISCONNECT = 1025;
    static constexpr UINT IDC_CHANNEL_FIRST = 1026;
    static constexpr UINT IDC_CHANNEL_LAST = 1029;
    static constexpr UINT IDC_ARCHIVE = 1042;
    static constexpr UINT IDC_ROTATE = 1043;
    static constexpr UINT IDC_ACTIVITY = 1044;
    static constexpr UINT IDC_PTZ_FIRST = 1087;
    static constexpr UINT IDC_CAM_DOWN = 1101;
    static constexpr UINT IDC_CAM_UP = 1103;
    static constexpr int kPtzButtons = 12;
    // The arrows come first on the pad; the zoom and focus keys follow.
    static constexpr int kPtzDirectionButtons = 8;
    static constexpr BYTE kPtzTypeUserDefine = 0;
    static constexpr BYTE kPtzTypeThree = 3;
    static constexpr int kPtzIndexCamUp = 13;
    static constexpr int kPtzIndexCamDown = 14;
    static constexpr UINT kTimerClock = 100;
    static constexpr UINT kClockPeriod = 1000;
    // Posted to itself, so that the box opens outside the link's receive path.
    static constexpr UINT kMsgLoginRefused = 0x04D0;
    static constexpr int kNoPtzHeld = -1;
    static constexpr const char* kLoginRefusedText =
        "The recorder refused the user ID or password.";
    static constexpr const char* kSettingsNotSavedText =
        "The settings could not be saved. Connecting to the chosen site anyway.";
    static constexpr const char* kMessageCaption = "Tavorin";
    // Sent to the frame when full screen starts or ends (wParam: on); the frame moves itself.
    static constexpr UINT WM_FRAME_FULL_SCREEN = WM_USER + 2;

protected:
    void OnPaint() override;
    void OnDestroy() override;
    void OnTimer(UINT nIDEvent) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnActivate(UINT nState) override;
    void OnShowWindow(BOOL bShow) override;
    // The site connect dialog; the view connects after it, whichever way it closed.
    virtual void ConnectSite();
    // The archive window the view creates; tests give one that records what it is told.
    virtual std::unique_ptr<CArchiveDlg> MakeArchiveWindow();

private:
    void DrawLogo();
    void CreateControls();
    void SetToolTips();
    BOOL OnKey(UINT nChar, BOOL bDown, BOOL bRepeat);
    void PickCamera(int channel);
    void UpdateChannelButton(int n, BOOL bOn, BOOL bUpdateEnable, BOOL bEnable);
    void NextChannel();
    void StopRotation();
    void OnExit();
    void OnSetting();
    void OnSplit(UINT nID);
    void OnConnectButton(UINT nID);
    void OnChannelButton(UINT nID);
    void OnRotateButton();
    BOOL ChangeDisplayMode(int width, int height);

    // Hands the settings as they stand to the link and the archive window.
    void PassOnSettings();
    // What the monitor shows, kept for the next start.
    void SaveSession(BOOL bConnected);

    // Tests set up the state the operator's and the link's earlier steps would have left.
    friend class ViewProbe;

    MonitorSettings m_settings;
    BOOL m_bConnectAfterSiteDialog = TRUE;

    BYTE m_byConnectState = kStateWaiting;
    WORD m_wSplitMode = kSplitQuad;
    WORD m_wPrevSplitMode = kSplitQuad;
    WORD m_wSelChannel = kSelAllChannels;
    BOOL m_bChannelSeen[kChannelSlots] = {};
    BYTE m_byChannelCount = 4;
    CRect m_rcVideo;
    CRect m_crDrawRect[kChannelSlots];
    HDRAWDIB m_hDrawDib = nullptr;
    CBitmap m_bmpLogo;
    CFont m_fontSmall;
    CFont m_fontLarge;
    BOOL m_bDisplayChanged = FALSE;
    BYTE m_byPtzCamera = 0;
    WORD m_wRotate = 0;
    BYTE m_byRotateCount = 0;
    // The PTZ key whose start went out and whose stop is still due.
    int m_nPtzHeld = kNoPtzHeld;
    // The operator pressed Connect and has not yet heard how the login went.
    BOOL m_bOperatorConnect = FALSE;
    // The chosen site could not be copied into the store; the members hold it instead.
    BOOL m_bSiteNotStored = FALSE;

    CBitmapButton m_btnExit;
    CBitmapButton m_btnSetting;
    CBitmapButton m_btnArchive;
    CStaticButton m_btnSplit[2];
    CStaticButton m_btnConnect[2];
    CStaticButton m_btnChannel[kPaneChannels];
    CStaticButton m_btnRotate;
    CStaticButton m_btnActivity;
    CStaticButton m_btnPtz[kPtzButtons];
    CStaticButton m_btnCamUp;
    CStaticButton m_btnCamDown;

    CBitmap m_bmpSkin;
    std::unique_ptr<CRemoteControl> m_pRemoteControl;
    std::unique_ptr<CArchiveDlg> m_pArchiveDlg;
    // The live picture of each channel, borrowed from the link.
    CPictureSlots m_pictures{kChannelSlots};
    // Panes whose channel went quiet are dimmed and say since when, until its next picture.
    void MarkStalePanes();
    CStalePictures m_stale{kChannelSlots};
    BOOL m_bStaleShown[kChannelSlots] = {};
};
