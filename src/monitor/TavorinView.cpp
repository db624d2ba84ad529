#include "monitor/TavorinView.h"

#include "archive/ArchiveDlg.h"
#include "codec/Imagecodec.h"
#include "config/ReportDlg.h"
#include "config/SettingDlg.h"
#include "link/DvrPacket.h"
#include "link/EventFile.h"
#include "link/RemoteControl.h"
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

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

constexpr const char* kFontFace = "Tahoma";
// Tahoma bold's 12-pixel cell holds a 10-pixel character height. The substitute face on the
// desktop is asked for that character height (a negative height), not for the cell: asked for
// a 12-pixel cell it grows taller than Tahoma and loses rows to the panel's boxes.
constexpr int kSmallFontHeight = -10;
constexpr int kSmallFontWidth = 5;
constexpr int kLargeFontHeight = 16;

// Status panel fields.
constexpr CRect kVersionRect{45, 478, 140, 490};
constexpr CRect kDateCaptionRect{680, 130, 716, 142};
constexpr CRect kTimeCaptionRect{680, 160, 716, 172};
constexpr CRect kDateRect{690, 135, 780, 157};
constexpr CRect kTimeRect{690, 170, 780, 191};
constexpr CRect kStatusCaptionRect{680, 220, 730, 230};
constexpr CRect kStatusRect{690, 235, 775, 279};
constexpr CRect kPtzCameraRect{728, 412, 747, 422};
constexpr const char* kVersionLabel = "Q 2.2 4ch";

constexpr CPoint kLogoPos{705, 15};
constexpr CSize kLogoSize{85, 55};

// Pane arithmetic of the video area.
constexpr int kVideoWidth = 600;
constexpr int kVideoHeight = 455;
constexpr int kPaneLeft = 36;
constexpr int kPaneTop = 22;
constexpr int kPaneRightInset = 34;
constexpr int kPaneBottomInset = 20;

} // namespace

CTavorinView::CTavorinView() : CFormView(IDD) {
    m_rcVideo = kVideoArea;
    m_hLogo.LoadFromFile(platform::FindLogoFile(kLogoFile));
}

CTavorinView::~CTavorinView() {
    if (IsCreated()) {
        DestroyWindow();
    }
}

void CTavorinView::OnInitialUpdate() {
    if (m_pRemoteControl == nullptr) {
        m_pRemoteControl = new CRemoteControl;
        if (!m_pRemoteControl->Create(this)) {
            delete m_pRemoteControl;
            m_pRemoteControl = nullptr;
        }
    }
    if (m_pArchiveDlg == nullptr) {
        m_pArchiveDlg = new CArchiveDlg;
        if (!m_pArchiveDlg->Create(this, m_pRemoteControl)) {
            delete m_pArchiveDlg;
            m_pArchiveDlg = nullptr;
        }
    }
    LoadSaveSetting(TRUE);
    if (m_bUseFullScreen) {
        SetFullScreen(TRUE, FALSE);
    }
    if (m_hDrawDib == nullptr) {
        m_hDrawDib = DrawDibOpen();
    }
    m_fontSmall.CreateFont(kSmallFontHeight, kSmallFontWidth, FW_BOLD, kFontFace);
    m_fontLarge.CreateFont(kLargeFontHeight, 0, FW_BOLD, kFontFace);
    m_rcVideo = kVideoArea;
    m_bmpSkin.LoadBitmap(IDB_SKIN);
    CreateControls();
    SetTimer(kTimerClock, kClockPeriod);
    SetSplitMode(m_wSplitMode);
    // The main window's keys reach the view from the start.
    SetFocus();
}

void CTavorinView::SetSplitMode(WORD wSplitMode) {
    m_wPrevSplitMode = m_wSplitMode;
    m_wSplitMode = wSplitMode;
    const int sel = LOBYTE(m_wSelChannel);
    if (wSplitMode == kSplitSingle) {
        m_btnRotate.EnableWindow(TRUE);
    } else {
        m_btnRotate.EnableWindow(FALSE);
        StopRotation();
    }
    for (int n = 0; n < kPaneChannels; ++n) {
        if (wSplitMode == kSplitSingle) {
            UpdateChannelButton(n, n == sel, TRUE, n != sel);
        } else {
            UpdateChannelButton(n, TRUE, TRUE, FALSE);
        }
    }
    for (int i = 0; i < 2; ++i) {
        m_btnSplit[i].SetCheck(i == LOBYTE(wSplitMode));
    }
    const int panes = HIBYTE(wSplitMode);
    const int grid = panes == 1 ? 1 : (panes == 4 ? 2 : 0);
    if (grid != 0) {
        const int w = kVideoWidth / grid;
        const int h = kVideoHeight / grid;
        for (int i = 0; i < grid * grid; ++i) {
            const int c = i % grid;
            const int r = i / grid;
            const CRect pane(w * c + kPaneLeft, h * r + kPaneTop, w * (c + 1) + kPaneRightInset,
                             h * (r + 1) + kPaneBottomInset);
            if (grid == 1) {
                for (CRect& rect : m_crDrawRect) {
                    rect.SetRectEmpty();
                }
                m_crDrawRect[sel] = pane;
            } else {
                m_crDrawRect[i] = pane;
            }
        }
        for (int i = grid * grid; i < kChannelSlots; ++i) {
            if (i != sel || grid != 1) {
                m_crDrawRect[i].SetRectEmpty();
            }
        }
    }
    InvalidateRect(&m_rcVideo, TRUE);
    if ((m_wPrevSplitMode == kSplitSingle || wSplitMode == kSplitSingle) &&
        m_pRemoteControl != nullptr) {
        m_pRemoteControl->SendCommand(SEND_LIVE, TRUE);
    }
    if (m_byConnectState == kStateWaiting && wSplitMode == kSplitSingle) {
        for (CStaticButton& button : m_btnChannel) {
            button.EnableWindow(TRUE);
        }
    }
}

void CTavorinView::DrawChannel(int channel, CDC* pDC) {
    if (channel < 0 || channel >= kChannelSlots) {
        return;
    }
    CClientDC clientDC(this);
    CDC* dc = pDC != nullptr ? pDC : &clientDC;
    m_bChannelSeen[channel] = TRUE;
    const CRect& pane = m_crDrawRect[channel];
    if (dc->IsValid() && m_hDrawDib != nullptr && m_pChannelBits[channel] != nullptr &&
        !pane.IsRectEmpty()) {
        const BITMAPINFOHEADER& bih = m_bihChannel[channel];
        const CRect src = CJpegFrame::ShownArea(bih, m_byEvenField[channel]);
        DrawDibDraw(m_hDrawDib, dc, pane.left, pane.top, pane.Width(), pane.Height(), &bih,
                    m_pChannelBits[channel], m_dwChannelBitsSize[channel], src.left, src.top,
                    src.Width(), src.Height(), DDF_NOTKEYFRAME);
        DrawPaneFrame(dc, pane);
    }
    if (m_pRemoteControl != nullptr && m_pRemoteControl->CaptureLogOn()) {
        char line[64];
        const int n = std::snprintf(line, sizeof(line), "[BMP] Channel:%d, wl:%d wh:%d", channel,
                                    LOBYTE(m_wSelChannel), HIBYTE(m_wSelChannel));
        m_pRemoteControl->WriteCaptureLog(line, n);
    }
}

void CTavorinView::DrawPaneFrame(CDC* pDC, const CRect& rect) {
    CRect frame = rect;
    frame.InflateRect(1, 1);
    pDC->PatBlt(frame.left, frame.top, frame.Width(), 1, PATCOPY);
    pDC->PatBlt(frame.left, frame.top, 1, frame.Height(), PATCOPY);
    pDC->PatBlt(frame.left, frame.bottom - 1, frame.Width(), 1, PATCOPY);
    pDC->PatBlt(frame.right - 1, frame.top, 1, frame.Height(), PATCOPY);
}

void CTavorinView::DrawDateTime() {
    CClientDC dc(this);
    if (!dc.IsValid()) {
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[32];
    std::snprintf(date, sizeof(date), "%d / %d / %d", now.wYear, now.wMonth, now.wDay);
    char time[32];
    if (now.wHour > 12) {
        std::snprintf(time, sizeof(time), "PM %02d : %02d : %02d", now.wHour - 12, now.wMinute,
                      now.wSecond);
    } else {
        std::snprintf(time, sizeof(time), "AM %02d : %02d : %02d", now.wHour, now.wMinute,
                      now.wSecond);
    }
    CFont* old = dc.SelectObject(&m_fontSmall);
    dc.SetBkColor(kBlack);
    constexpr UINT kLine = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
    CRect rect = kVersionRect;
    dc.SetTextColor(kGreen);
    dc.DrawText(kVersionLabel, &rect, kLine);
    dc.SetTextColor(kWhite);
    rect = kDateCaptionRect;
    dc.DrawText("DATE :", &rect, kLine);
    rect = kTimeCaptionRect;
    dc.DrawText("TIME :", &rect, kLine);
    rect = kDateRect;
    dc.DrawText(date, &rect, kLine);
    rect = kTimeRect;
    dc.DrawText(time, &rect, kLine);
    dc.SelectObject(old);
}

std::string CTavorinView::StatusText(int code) const {
    char text[96] = {};
    switch (code) {
    case kStatusWaiting:
        return "WAITING FOR CONNECTION.";
    case kStatusEstablished:
        return "CONNECTION ESTABLISHED.";
    case kStatusConnecting:
        return "CONNECTING..";
    case kStatusReconnecting:
        return "TRY RECONNECTION";
    case kStatusFailed:
        return "CONNECTION FAIL:";
    case kStatusRetrying:
        std::snprintf(text, sizeof(text), "%s %d", "TRY REQUEST IMAGE",
                      m_pRemoteControl != nullptr ? m_pRemoteControl->m_byRetryCount : 0);
        return text;
    case kStatusAlarm: {
        const DWORD event = m_pRemoteControl != nullptr ? m_pRemoteControl->m_dwAlarmStatus : 0;
        std::snprintf(text, sizeof(text), "[CH %u] [Alarm:%u Loss:%u Motion:%u]", event & 0xFF,
                      (event >> 24) & 0xFF, (event >> 16) & 0xFF, (event >> 8) & 0xFF);
        return text;
    }
    default:
        return std::string();
    }
}

void CTavorinView::DrawStatus(int code) {
    CClientDC dc(this);
    if (!dc.IsValid()) {
        return;
    }
    const std::string text = StatusText(code);
    if (m_pArchiveDlg != nullptr && m_pArchiveDlg->m_bArchiveActive) {
        m_pArchiveDlg->ShowLinkStatus(code);
    }
    dc.FillSolidRect(kStatusRect, kBlack);
    CFont* old = dc.SelectObject(&m_fontSmall);
    dc.SetBkColor(kBlack);
    dc.SetTextColor(kWhite);
    CRect rect = kStatusCaptionRect;
    dc.DrawText("STATUS :", &rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    rect = kStatusRect;
    dc.DrawText(text, &rect, DT_LEFT | DT_WORDBREAK);
    dc.SelectObject(old);
}

void CTavorinView::DrawPtzCamera() {
    CClientDC dc(this);
    if (!dc.IsValid()) {
        return;
    }
    dc.FillSolidRect(kPtzCameraRect, kBlack);
    const int shown = m_byPtzType == kPtzTypeUserDefine || m_byPtzType == kPtzTypeThree
                          ? m_byPtzCamera + 1
                          : m_byPtzCamera;
    char text[8];
    std::snprintf(text, sizeof(text), "%01d", shown);
    CFont* old = dc.SelectObject(&m_fontSmall);
    dc.SetBkColor(kBlack);
    dc.SetTextColor(kGreen);
    CRect rect = kPtzCameraRect;
    dc.DrawText(text, &rect, DT_CENTER);
    dc.SelectObject(old);
}

void CTavorinView::ToggleActivity() {
    m_btnActivity.SetCheck(!m_btnActivity.GetCheck());
}

void CTavorinView::Disconnect() {
    StopPtz();
    m_bOperatorConnect = FALSE;
    if (m_byConnectState == kStateWaiting) {
        m_btnConnect[1].SetCheck(TRUE);
        return;
    }
    m_byConnectState = kStateWaiting;
    if (m_pRemoteControl != nullptr) {
        m_pRemoteControl->Disconnect(TRUE);
    }
    for (int c = 0; c < kChannelSlots; ++c) {
        m_bChannelSeen[c] = FALSE;
        m_pChannelBits[c] = nullptr;
    }
    InvalidateRect(&m_rcVideo, TRUE);
    m_btnConnect[1].EnableWindow(TRUE);
    m_btnConnect[1].SetCheck(TRUE);
    m_btnConnect[0].SetCheck(FALSE);
    std::remove(EventFilePath().c_str());
}

void CTavorinView::OnPaint() {
    CPaintDC dc(this);
    if (!dc.DrawBitmap(0, 0, kSkinWidth, kSkinHeight, &m_bmpSkin)) {
        dc.FillSolidRect(CRect(0, 0, kSkinWidth, kSkinHeight), RGB(30, 34, 40));
        dc.FillSolidRect(kVideoArea, kBlack);
    }
    DrawDateTime();
    DrawStatus(m_byConnectState);
    DrawPtzCamera();
    for (int c = 0; c < kPaneChannels; ++c) {
        if (m_pChannelBits[c] != nullptr) {
            DrawChannel(c, &dc);
        } else if (!m_crDrawRect[c].IsRectEmpty()) {
            DrawPaneFrame(&dc, m_crDrawRect[c]);
        }
    }
    DrawLogo();
}

void CTavorinView::DrawLogo() {
    if (!m_hLogo.IsLoaded()) {
        return;
    }
    CClientDC dc(this);
    dc.DrawBitmap(kLogoPos.x, kLogoPos.y, kLogoSize.cx, kLogoSize.cy, &m_hLogo);
}

void CTavorinView::OnDestroy() {
    CFormView::OnDestroy();
    if (m_pRemoteControl != nullptr) {
        m_pRemoteControl->Disconnect(TRUE);
    }
    std::remove(EventFilePath().c_str());
    if (m_hDrawDib != nullptr) {
        DrawDibClose(m_hDrawDib);
        m_hDrawDib = nullptr;
    }
    if (m_bDisplayChanged) {
        platform::RestoreDisplayMode();
        m_bDisplayChanged = FALSE;
    }
    if (m_pRemoteControl != nullptr) {
        m_pRemoteControl->DestroyWindow();
        delete m_pRemoteControl;
        m_pRemoteControl = nullptr;
    }
    if (m_pArchiveDlg != nullptr) {
        m_pArchiveDlg->DestroyWindow();
        delete m_pArchiveDlg;
        m_pArchiveDlg = nullptr;
    }
}
