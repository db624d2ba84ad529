// The view's PTZ pad and keyboard: a held PTZ move ends with exactly one stop however the
// press ends; keys stand in for the mouse on every key of the skin; each key names itself in
// a tip.

#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"
#include "platform/DebugOutput.h"

namespace {

struct KeyCamera {
    UINT nChar;
    int channel;
};
constexpr KeyCamera kCameraKeys[] = {{'1', 0}, {'2', 1}, {'3', 2}, {'4', 3}};
constexpr UINT kKeyQuad = 'Q';
constexpr UINT kKeySingle = 'S';
constexpr UINT kKeyRotate = 'R';

// The arrow keys steer as the pad's arrows do.
struct KeyPtz {
    UINT nChar;
    int index;
};
constexpr KeyPtz kPtzKeys[] = {{VK_UP, 0}, {VK_LEFT, 2}, {VK_DOWN, 4}, {VK_RIGHT, 6}};

constexpr int kUserDefineAddresses = 4;

constexpr const char* kPtzTips[CTavorinView::kPtzButtons] = {
    "Tilt up",   "", "Pan left", "",         "Tilt down",  "",
    "Pan right", "", "Zoom in",  "Zoom out", "Focus near", "Focus far"};

} // namespace

void CTavorinView::SetToolTips() {
    m_btnExit.SetToolTip("Exit");
    m_btnSetting.SetToolTip("Setting");
    m_btnArchive.SetToolTip("Archive");
    m_btnSplit[0].SetToolTip("Single view");
    m_btnSplit[1].SetToolTip("Quad view");
    m_btnConnect[0].SetToolTip("Connect");
    m_btnConnect[1].SetToolTip("Disconnect");
    for (int n = 0; n < kPaneChannels; ++n) {
        m_btnChannel[n].SetToolTip("Camera " + std::to_string(n + 1));
    }
    m_btnRotate.SetToolTip("Circular monitoring");
    m_btnActivity.SetToolTip("Pictures arriving");
    for (int i = 0; i < kPtzButtons; ++i) {
        m_btnPtz[i].SetToolTip(kPtzTips[i]);
    }
    m_btnCamUp.SetToolTip("Next camera address");
    m_btnCamDown.SetToolTip("Previous camera address");
}

void CTavorinView::OnPtzButton(int index, BOOL bPressed) {
    if (m_pRemoteControl == nullptr || m_byConnectState != kStateConnected ||
        HIBYTE(m_wRotate) != 0) {
        return;
    }
    if (bPressed) {
        if (index == kPtzIndexCamUp || index == kPtzIndexCamDown) {
            const int step = index == kPtzIndexCamUp ? 1 : -1;
            if (m_settings.byPtzType == kPtzTypeUserDefine) {
                m_byPtzCamera = static_cast<BYTE>((m_byPtzCamera + step + kUserDefineAddresses) %
                                                  kUserDefineAddresses);
            } else {
                m_byPtzCamera = static_cast<BYTE>(m_byPtzCamera + step);
            }
        }
        DrawPtzCamera();
    }
    if (index < 0 || index >= kPtzButtons) {
        return;
    }
    // Only the move that went out gets its stop, and only once.
    if (!bPressed && index != m_nPtzHeld) {
        return;
    }
    m_nPtzHeld = bPressed ? index : kNoPtzHeld;
    TRACE("Send PTz\r\n");
    m_pRemoteControl->SendPtz(m_settings.byPtzType, m_byPtzCamera, static_cast<BYTE>(index),
                              bPressed ? 1 : 0);
}

void CTavorinView::OnButtonHover() {
    for (int i = 0; i < kPtzDirectionButtons; ++i) {
        m_btnPtz[i].CancelPress();
    }
}

void CTavorinView::StopPtz() {
    const int held = m_nPtzHeld;
    m_nPtzHeld = kNoPtzHeld;
    // The keys come up; the releases they post find no move left to stop.
    for (CStaticButton& button : m_btnPtz) {
        button.CancelPress();
        button.SetCheck(FALSE);
    }
    if (held != kNoPtzHeld && m_pRemoteControl != nullptr && m_byConnectState == kStateConnected) {
        TRACE("Send PTz\r\n");
        m_pRemoteControl->SendPtz(m_settings.byPtzType, m_byPtzCamera, static_cast<BYTE>(held), 0);
    }
}

void CTavorinView::OnActivate(UINT nState) {
    if (nState == WA_INACTIVE) {
        StopPtz();
    }
}

void CTavorinView::OnShowWindow(BOOL bShow) {
    if (!bShow) {
        StopPtz();
    }
}

void CTavorinView::OnLoginResult(BOOL bAccepted) {
    if (!bAccepted && m_bOperatorConnect) {
        PostMessage(kMsgLoginRefused);
    }
    m_bOperatorConnect = FALSE;
    if (bAccepted) {
        SaveSession(TRUE);
    }
}

BOOL CTavorinView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_KEYUP) {
        return FALSE;
    }
    const BOOL bRepeat = (pMsg->lParam & kKeyWasDown) != 0 ? TRUE : FALSE;
    return OnKey(static_cast<UINT>(pMsg->wParam), pMsg->message == WM_KEYDOWN, bRepeat);
}

BOOL CTavorinView::OnKey(UINT nChar, BOOL bDown, BOOL bRepeat) {
    for (const KeyPtz& key : kPtzKeys) {
        if (key.nChar == nChar) {
            if (!bRepeat) {
                m_btnPtz[key.index].SetCheck(bDown);
            }
            return TRUE;
        }
    }
    if (!bDown || bRepeat) {
        return FALSE;
    }
    for (const KeyCamera& key : kCameraKeys) {
        if (key.nChar == nChar) {
            PickCamera(key.channel);
            return TRUE;
        }
    }
    switch (nChar) {
    case kKeyQuad:
        SendMessage(WM_COMMAND, IDC_SPLIT_QUAD);
        return TRUE;
    case kKeySingle:
        SendMessage(WM_COMMAND, IDC_SPLIT_SINGLE);
        return TRUE;
    case kKeyRotate:
        if (m_btnRotate.IsWindowEnabled()) {
            SendMessage(WM_COMMAND, IDC_ROTATE);
        }
        return TRUE;
    case VK_F11:
        m_settings.bUseFullScreen = m_settings.bUseFullScreen ? FALSE : TRUE;
        SetFullScreen(m_settings.bUseFullScreen, FALSE);
        return TRUE;
    case VK_ESCAPE:
        if (m_settings.bUseFullScreen) {
            m_settings.bUseFullScreen = FALSE;
            SetFullScreen(FALSE, FALSE);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// As the camera's key does in the single layout; from quad it enlarges that camera at once.
// Channels the recorder does not have, and any change while rotating, are refused as their
// keys would be.
void CTavorinView::PickCamera(int channel) {
    if (channel >= m_byChannelCount || HIBYTE(m_wRotate) != 0) {
        return;
    }
    if (m_wSplitMode == kSplitSingle) {
        SendMessage(WM_COMMAND, IDC_CHANNEL_FIRST + static_cast<UINT>(channel));
        return;
    }
    m_wSelChannel = static_cast<WORD>(channel);
    SetSplitMode(kSplitSingle);
}
