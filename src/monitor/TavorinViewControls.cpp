// The operator's controls of the main view: its keys, circular monitoring, connecting, the
// archive switch, full screen and leaving.
#include "monitor/TavorinView.h"

#include "archive/ArchiveDlg.h"
#include "link/DvrPacket.h"
#include "link/EventFile.h"
#include "link/RemoteControl.h"
#include "monitor/ReportDlg.h"
#include "monitor/SettingDlg.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/DisplayMode.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/UserPaths.h"
#include "platform/WinApp.h"
#include "res/Resource.h"

#include <cstdio>
#include <string>

namespace {

struct ButtonPlace {
    UINT id;
    CRect rect;
};

// Turns left, top, width and height into a rect whose right and bottom edges lie past the last
// pixel: Place(719, 528, 55, 54) gives (719, 528, 774, 582).
constexpr CRect Place(int x, int y, int w, int h) {
    return CRect(x, y, x + w, y + h);
}

// The controls' places on the 800x600 skin, in the view's own coordinates, each given as left,
// top, width and height.
constexpr CRect kExitRect = Place(719, 528, 55, 54);
constexpr CRect kSettingRect = Place(580, 564, 21, 18);
constexpr CRect kArchiveRect = Place(490, 564, 21, 18);
constexpr CRect kSplitRect[2] = {Place(648, 335, 28, 24), Place(648, 365, 28, 24)};
constexpr CRect kConnectRect[2] = {Place(490, 516, 40, 30), Place(490, 538, 40, 30)};
constexpr int kChannelButtonX[4] = {145, 230, 315, 400};
constexpr int kChannelButtonY = 560;
constexpr CSize kChannelButtonSize{21, 22};
constexpr CRect kRotateRect = Place(648, 395, 28, 24);
constexpr CRect kActivityRect = Place(680, 275, 57, 24);
// Ordered by pad index: the eight arrows come first, and their odd indices are the diagonals.
// Indices 8 to 11 are the zoom and focus keys, with the even ones getting the plus face and the
// odd ones the minus face.
constexpr CRect kPtzRect[12] = {
    Place(723, 383, 25, 24), Place(691, 499, 21, 21), Place(688, 417, 25, 24),
    Place(691, 573, 21, 21), Place(723, 451, 25, 24), Place(770, 573, 21, 21),
    Place(757, 417, 25, 24), Place(770, 499, 21, 21), Place(695, 320, 21, 17),
    Place(755, 320, 21, 17), Place(695, 340, 21, 17), Place(755, 340, 21, 17)};
constexpr CRect kCamUpRect = Place(721, 429, 14, 14);
constexpr CRect kCamDownRect = Place(736, 429, 14, 14);
// Rows are the split keys (0 single, 1 quad) and the columns are the off and on faces.
constexpr UINT kSplitFaces[2][2] = {{IDB_SPLIT_SINGLE_OFF, IDB_SPLIT_SINGLE_ON},
                                    {IDB_SPLIT_QUAD_OFF, IDB_SPLIT_QUAD_ON}};
// The high byte of a split word is the number of panes: 0x0100 has one pane and 0x0401 has four.
// OnLButtonDblClk reads it this way.
constexpr WORD kSplitWords[2] = {CTavorinView::kSplitSingle, CTavorinView::kSplitQuad};
// Circular monitoring looks across every channel slot, not just the four that have keys.
constexpr int kRotationSlots = 16;
// Double clicks here open the About box.
constexpr CRect kAboutArea{0, 564, 144, 600};
// Live full screen uses the skin's own size. The archive window gets a larger mode.
constexpr int kFullScreenWidth = 800;
constexpr int kFullScreenHeight = 600;
constexpr int kArchiveScreenWidth = 1024;
constexpr int kArchiveScreenHeight = 768;
// How long SetFullScreen holds the message loop after it asks for a new display mode.
constexpr int kDisplayChangePauseMs = 1000;

// Only arrows (indices 0 to 7) can be diagonal. Index 9 is a zoom or focus key, so it is not one.
// CreateControls leaves the diagonal keys without WS_VISIBLE.
bool IsDiagonalButton(int index) {
    return index < CTavorinView::kPtzDirectionButtons && index % 2 == 1;
}

} // namespace

// The controls start in the state the members start in: the quad key lit, matching m_wSplitMode,
// and the Disconnect key lit, matching kStateWaiting. Every momentary key is given its pad index.
// Index 0 to 11 is a key of the pad, and kPtzIndexCamUp and kPtzIndexCamDown are the camera keys.
void CTavorinView::CreateControls() {
    constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
    m_btnExit.Create(kVisible, kExitRect, this, IDC_EXIT);
    m_btnExit.LoadBitmaps(IDB_EXIT, IDB_EXIT_PRESSED);
    m_btnSetting.Create(kVisible, kSettingRect, this, IDC_SETTING);
    m_btnSetting.LoadBitmaps(IDB_SMALL_TILE, IDB_SMALL_TILE_PRESSED);
    m_btnArchive.Create(kVisible, kArchiveRect, this, IDC_ARCHIVE);
    m_btnArchive.LoadBitmaps(IDB_SMALL_TILE, IDB_SMALL_TILE_PRESSED);
    for (int i = 0; i < 2; ++i) {
        m_btnSplit[i].Create("", kVisible, kSplitRect[i], this, IDC_SPLIT_SINGLE + i);
        m_btnSplit[i].LoadBitmaps(kSplitFaces[i][0], 0, kSplitFaces[i][1], 0, 0,
                                  CStaticButton::kModeToggle);
        m_btnConnect[i].Create("", kVisible, kConnectRect[i], this, IDC_CONNECT + i);
        m_btnConnect[i].LoadBitmaps(IDB_CONNECT_OFF, 0, IDB_CONNECT_ON, 0, 0,
                                    CStaticButton::kModeToggle);
    }
    m_btnSplit[1].SetCheck(TRUE);
    m_btnConnect[1].SetCheck(TRUE);
    for (int n = 0; n < kPaneChannels; ++n) {
        const CRect rect = Place(kChannelButtonX[n], kChannelButtonY, kChannelButtonSize.cx,
                                 kChannelButtonSize.cy);
        m_btnChannel[n].Create("", kVisible, rect, this, IDC_CHANNEL_FIRST + n);
        // The resource ids of each channel's off and on faces step by two from the first
        // channel's. The same stepping is used for the arrows below.
        m_btnChannel[n].LoadBitmaps(IDB_CHANNEL1_OFF + 2 * n, 0, IDB_CHANNEL1_ON + 2 * n, 0, 0,
                                    CStaticButton::kModeToggle);
        // Every channel key starts checked but disabled. UpdateChannelButton enables a key only
        // once its channel has been seen.
        m_btnChannel[n].SetCheck(TRUE);
        m_btnChannel[n].EnableWindow(FALSE);
    }
    m_btnRotate.Create("", kVisible, kRotateRect, this, IDC_ROTATE);
    m_btnRotate.LoadBitmaps(IDB_ROTATE_OFF, 0, IDB_ROTATE_ON, 0, 0, CStaticButton::kModeToggle);
    m_btnRotate.EnableWindow(FALSE);
    m_btnActivity.Create("", kVisible, kActivityRect, this, IDC_ACTIVITY);
    m_btnActivity.LoadBitmaps(IDB_ACTIVITY_OFF, 0, IDB_ACTIVITY_ON, 0, 0,
                              CStaticButton::kModeToggle);
    m_btnActivity.EnableWindow(FALSE);
    for (int i = 0; i < kPtzButtons; ++i) {
        const DWORD style = IsDiagonalButton(i) ? WS_CHILD : kVisible;
        m_btnPtz[i].Create("", style, kPtzRect[i], this, IDC_PTZ_FIRST + i);
        if (i < kPtzDirectionButtons) {
            m_btnPtz[i].LoadBitmaps(IDB_PTZ_UP + 2 * i, IDB_PTZ_UP_PRESSED + 2 * i, 0, 0, i,
                                    CStaticButton::kModeMomentary);
        } else {
            const bool plus = i % 2 == 0;
            m_btnPtz[i].LoadBitmaps(plus ? IDB_PTZ_PLUS : IDB_PTZ_MINUS,
                                    plus ? IDB_PTZ_PLUS_PRESSED : IDB_PTZ_MINUS_PRESSED, 0, 0, i,
                                    CStaticButton::kModeMomentary);
        }
    }
    m_btnCamUp.Create("", kVisible, kCamUpRect, this, IDC_CAM_UP);
    m_btnCamUp.LoadBitmaps(IDB_CAMERA_PLUS, IDB_CAMERA_PLUS_PRESSED, 0, 0, kPtzIndexCamUp,
                           CStaticButton::kModeMomentary);
    m_btnCamDown.Create("", kVisible, kCamDownRect, this, IDC_CAM_DOWN);
    m_btnCamDown.LoadBitmaps(IDB_CAMERA_MINUS, IDB_CAMERA_MINUS_PRESSED, 0, 0, kPtzIndexCamDown,
                             CStaticButton::kModeMomentary);
    SetToolTips();
}

// The check changes only when it differs from bOn. A key can be turned on only for a channel below
// m_byChannelCount: with a count of 2, key 3 stays unchecked. Disabling always takes effect.
// Enabling also needs the channel to have been seen and no circular monitoring running, so the
// keys stay dead while rotation picks the channels.
void CTavorinView::UpdateChannelButton(int n, BOOL bOn, BOOL bUpdateEnable, BOOL bEnable) {
    CStaticButton& button = m_btnChannel[n];
    if ((bOn != FALSE) != (button.GetCheck() != FALSE)) {
        if (bOn) {
            if (n < m_byChannelCount) {
                button.SetCheck(TRUE);
            }
        } else {
            button.SetCheck(FALSE);
        }
    }
    if (bUpdateEnable) {
        if (bEnable) {
            if (m_bChannelSeen[n] && HIBYTE(m_wRotate) == 0) {
                button.EnableWindow(TRUE);
            }
        } else {
            button.EnableWindow(FALSE);
        }
    }
}

// A nonzero high byte of m_wRotate means rotation is running. The low byte is the interval.
void CTavorinView::StopRotation() {
    if (HIBYTE(m_wRotate) != 0) {
        m_wRotate = 0;
        m_btnRotate.SetCheck(FALSE);
    }
}

// Ids it does not know come back FALSE. Opening the archive stops rotation first, so no channel
// switch lands while the archive is up.
BOOL CTavorinView::OnCommand(WPARAM wParam, LPARAM) {
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_EXIT:
        OnExit();
        return TRUE;
    case IDC_ARCHIVE:
        StopRotation();
        ShowArchive(TRUE);
        return TRUE;
    case IDC_SETTING:
        OnSetting();
        return TRUE;
    case IDC_ROTATE:
        OnRotateButton();
        return TRUE;
    case IDC_SPLIT_SINGLE:
    case IDC_SPLIT_QUAD:
        OnSplit(id);
        return TRUE;
    case IDC_CONNECT:
    case IDC_DISCONNECT:
        OnConnectButton(id);
        return TRUE;
    default:
        if (id >= IDC_CHANNEL_FIRST && id <= IDC_CHANNEL_LAST) {
            OnChannelButton(id);
            return TRUE;
        }
        return FALSE;
    }
}

// Pressing the key of the mode already shown would leave that toggle unlit, so it is lit again and
// nothing else happens. Single starts on channel 0, while quad asks for all channels.
void CTavorinView::OnSplit(UINT nID) {
    const int index = static_cast<int>(nID - IDC_SPLIT_SINGLE);
    const WORD word = kSplitWords[index];
    if (word == m_wSplitMode) {
        m_btnSplit[index].SetCheck(TRUE);
        return;
    }
    m_wSelChannel = word == kSplitSingle ? 0 : kSelAllChannels;
    SetSplitMode(word);
}

// The channel keys pick a channel only in single mode. Picking the channel already shown asks
// nothing of the link.
void CTavorinView::OnChannelButton(UINT nID) {
    if (m_wSplitMode != kSplitSingle) {
        return;
    }
    const int channel = static_cast<int>(nID - IDC_CHANNEL_FIRST);
    if (channel != LOBYTE(m_wSelChannel)) {
        m_wSelChannel = static_cast<WORD>(channel);
        SetSplitMode(kSplitSingle);
    }
}

// Rotation starts only when connected and in single mode. Otherwise the toggle, which has already
// flipped itself, is put back off. An interval of 5 gives m_wRotate 0x0105. The first switch
// happens at once, through NextChannel.
void CTavorinView::OnRotateButton() {
    if (HIBYTE(m_wRotate) != 0) {
        m_wRotate = 0;
        m_btnRotate.SetCheck(FALSE);
    } else if (m_byConnectState == kStateConnected && m_wSplitMode == kSplitSingle) {
        m_byRotateCount = 0;
        m_wRotate = static_cast<WORD>(0x0100 + m_settings.byRotateInterval);
        m_btnRotate.SetCheck(TRUE);
        NextChannel();
    } else {
        m_btnRotate.SetCheck(FALSE);
    }
}

// Steps forward from the shown channel, wrapping over the 16 slots, to the first channel seen. If
// 3 is shown and only 0 and 3 have been seen, step 13 lands on 0. When no other channel has been
// seen, the last step comes back to the shown channel, so the same channel is asked for again.
void CTavorinView::NextChannel() {
    if (m_wSplitMode != kSplitSingle) {
        return;
    }
    const int shown = LOBYTE(m_wSelChannel);
    int next = shown;
    for (int step = 1; step <= kRotationSlots; ++step) {
        const int candidate = (shown + step) % kRotationSlots;
        if (m_bChannelSeen[candidate]) {
            next = candidate;
            break;
        }
    }
    m_wSelChannel = static_cast<WORD>(next);
    SetSplitMode(kSplitSingle);
}

// Each clock tick redraws the clock and the stale panes. Rotation counts ticks from 0: it switches
// channel on the tick where the count equals the interval, then resets. An interval of 5 therefore
// switches every sixth tick.
void CTavorinView::OnTimer(UINT nIDEvent) {
    if (nIDEvent != kTimerClock) {
        return;
    }
    DrawDateTime();
    MarkStalePanes();
    if (HIBYTE(m_wRotate) != 0) {
        if (m_byRotateCount == LOBYTE(m_wRotate)) {
            m_byRotateCount = 0;
            NextChannel();
        } else {
            ++m_byRotateCount;
        }
    }
}

// Connect drops any current link before the site dialog. Disconnect also stops rotation. Either
// way the status panel is redrawn with the state the press left.
void CTavorinView::OnConnectButton(UINT nID) {
    if (nID == IDC_CONNECT) {
        Disconnect();
        ConnectSite();
        DrawStatus(m_byConnectState);
        return;
    }
    StopRotation();
    Disconnect();
    DrawStatus(m_byConnectState);
}

// The flag is cleared before the dialog, so only a store refusal during this dialog counts.
// m_bOperatorConnect marks the coming login as one the operator asked for, until OnLoginResult
// hears its answer.
void CTavorinView::ConnectSite() {
    CReportDlg dlg(this);
    m_bSiteNotStored = FALSE;
    dlg.DoModal();
    if (m_bConnectAfterSiteDialog) {
        // A chosen site the store refused is in the members already; the store would name
        // another recorder.
        if (m_bSiteNotStored) {
            MessageBox(this, kSettingsNotSavedText, kMessageCaption, MB_OK | MB_ICONWARNING);
        } else {
            LoadSaveSetting(TRUE);
        }
        m_bOperatorConnect = TRUE;
        Connect();
    }
}

// A second press while connecting or connected only keeps Connect lit. A missing link counts as an
// attempt that could not start, and the state stays kStateWaiting.
void CTavorinView::Connect() {
    if (m_byConnectState != kStateWaiting) {
        m_btnConnect[0].SetCheck(TRUE);
        return;
    }
    const BOOL bStarted =
        m_pRemoteControl != nullptr && m_pRemoteControl->Connect(LinkSettings()) ? TRUE : FALSE;
    if (bStarted) {
        m_byConnectState = kStateConnecting;
    }
    // The keys show a connection only while one is under way: an attempt the link could not
    // start (an address or port it refuses at once) leaves Disconnect lit, as before the press.
    m_btnConnect[0].EnableWindow(TRUE);
    m_btnConnect[1].SetCheck(bStarted ? FALSE : TRUE);
    m_btnConnect[0].SetCheck(bStarted);
}

// The PTZ camera display is redrawn only for PTZ type 3.
void CTavorinView::OnSetting() {
    CSettingDlg dlg;
    dlg.DoModalWithView(this);
    if (m_settings.byPtzType == kPtzTypeThree) {
        DrawPtzCamera();
    }
}

// linked covers a connection still being set up as well as an established one. Entering hides the
// frame, clears the live pictures and resets the archive window's pictures. Leaving asks the link
// for live again with the current selection, but only if a link is still there.
void CTavorinView::ShowArchive(BOOL bShow) {
    const bool linked = m_pRemoteControl != nullptr && (m_byConnectState == kStateConnected ||
                                                        m_byConnectState == kStateConnecting);
    // Entering needs a connection; leaving never does, or a dropped recorder would strand the
    // operator in the archive window.
    if (m_pArchiveDlg == nullptr || (bShow && !linked)) {
        return;
    }
    // Pictures that came before the switch are shown before it.
    if (m_pRemoteControl != nullptr) {
        m_pRemoteControl->FinishDecodes();
    }
    m_pArchiveDlg->SetActive(bShow);
    CWnd* frame = GetParent();
    if (frame != nullptr) {
        frame->ShowWindow(bShow ? SW_HIDE : SW_SHOW);
    }
    m_pArchiveDlg->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (bShow) {
        m_pRemoteControl->SendCommand(SEND_STOP, FALSE);
        SetFullScreen(m_settings.bUseFullScreen, TRUE);
        m_pictures.ClearAll();
        m_pRemoteControl->SendCommand(SEND_STOP, FALSE);
        m_pArchiveDlg->ResetPictures();
        m_pRemoteControl->RestartPlaySkip();
    } else {
        SetFullScreen(m_settings.bUseFullScreen, FALSE);
        if (linked) {
            m_pRemoteControl->RequestLive(m_wSelChannel, TRUE);
        }
    }
}

// Live full screen uses 800x600 and the archive uses 1024x768. Turning it off restores the display
// mode and clears m_bDisplayChanged. The live frame places itself on WM_FRAME_FULL_SCREEN, while
// the archive window is placed directly.
void CTavorinView::SetFullScreen(BOOL bOn, BOOL bArchive) {
    if (bOn) {
        ChangeDisplayMode(bArchive ? kArchiveScreenWidth : kFullScreenWidth,
                          bArchive ? kArchiveScreenHeight : kFullScreenHeight);
        platform::MessageLoop::Instance().Block(kDisplayChangePauseMs);
    } else {
        platform::RestoreDisplayMode();
        m_bDisplayChanged = FALSE;
    }
    if (!bArchive) {
        if (GetParent() != nullptr) {
            GetParent()->SendMessage(WM_FRAME_FULL_SCREEN, static_cast<WPARAM>(bOn));
        }
    } else if (m_pArchiveDlg != nullptr) {
        m_pArchiveDlg->PlaceWindow(bOn);
    }
}

// When the display is already at the asked size, nothing changes and m_bDisplayChanged keeps its
// value. Otherwise it is set even if the change failed, and only the return value tells the two
// cases apart.
BOOL CTavorinView::ChangeDisplayMode(int width, int height) {
    const CSize current = platform::CurrentDisplaySize();
    if (current.cx == width && current.cy == height) {
        return TRUE;
    }
    const bool changed = platform::ChangeDisplaySize(width, height);
    m_bDisplayChanged = TRUE;
    return changed ? TRUE : FALSE;
}

// The held PTZ move gets its stop before the link goes down. A connection still being set up
// counts as connected for the saved session. The archive window and frame are closed by posted
// messages, so the close happens after this handler returns.
void CTavorinView::OnExit() {
    StopPtz();
    if (m_pRemoteControl != nullptr) {
        m_pRemoteControl->Disconnect(TRUE);
    }
    KillTimer(kTimerClock);
    LoadSaveSetting(FALSE);
    // Still connected: the next start connects again, in this layout.
    SaveSession(m_byConnectState != kStateWaiting ? TRUE : FALSE);
    if (m_hDrawDib != nullptr) {
        DrawDibClose(m_hDrawDib);
        m_hDrawDib = nullptr;
    }
    if (m_pArchiveDlg != nullptr && m_pArchiveDlg->IsCreated()) {
        m_pArchiveDlg->PostMessage(WM_CLOSE);
    }
    if (GetParent() != nullptr) {
        GetParent()->PostMessage(WM_CLOSE);
    }
}

// For a key press, wParam is the pad index given in CreateControls, and a nonzero lParam means
// pressed rather than released.
LRESULT CTavorinView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CStaticButton::kMsgButtonPress) {
        OnPtzButton(static_cast<int>(wParam), lParam != 0);
        return 0;
    }
    if (message == CStaticButton::kMsgButtonHover) {
        OnButtonHover();
        return 0;
    }
    if (message == kMsgLoginRefused) {
        MessageBox(this, kLoginRefusedText, kMessageCaption, MB_OK | MB_ICONWARNING);
        return 0;
    }
    return CFormView::OnMessage(message, wParam, lParam);
}

// Any click on the view drags the main window, except in full screen, where the display mode fixes
// the window's place.
void CTavorinView::OnLButtonDown(UINT, CPoint) {
    if (!m_settings.bUseFullScreen && GetParent() != nullptr) {
        platform::StartWindowDrag(GetParent());
    }
}

// The About check does not return, so a double click there still reaches the pane handling below.
// In single mode a double click anywhere in the video goes back to quad. In quad the pane clicked
// is shown alone, unless its channel has never been seen. The loop runs over one pane in single
// mode and four in quad, taken from the high byte of the split word.
void CTavorinView::OnLButtonDblClk(UINT, CPoint point) {
    if (kAboutArea.PtInRect(point)) {
        if (AfxGetApp() != nullptr) {
            AfxGetApp()->OnCommand(ID_APP_ABOUT);
        }
    }
    if (m_byConnectState != kStateConnected) {
        return;
    }
    // Back in quad every pane must move again, so all channels are asked for, as the quad key
    // asks.
    if (m_wSplitMode == kSplitSingle && m_rcVideo.PtInRect(point)) {
        m_wSelChannel = kSelAllChannels;
        SetSplitMode(kSplitQuad);
        return;
    }
    const int panes = HIBYTE(m_wSplitMode);
    for (int c = 0; c < panes && c < kChannelSlots; ++c) {
        if (m_crDrawRect[c].PtInRect(point)) {
            if (!m_bChannelSeen[c]) {
                return;
            }
            m_wSelChannel = static_cast<WORD>(c);
            SetSplitMode(kSplitSingle);
            return;
        }
    }
}
