/*
 * The main form view: it owns the link and the archive window, draws the skin, video panes, clock
 * and status panel, and takes the link's callbacks. OnInitialUpdate creates the link with the view
 * in all three of its roles, then the archive window with the link's pointer, then loads settings
 * and lays out the panes. SetSplitMode fills m_crDrawRect, which drawing, stale marking and
 * PaneSize all read. Pictures arrive through ShowPicture and are held in m_pictures and timed in
 * m_stale; OnPaint redraws them, and MarkStalePanes overlays panes whose pictures stopped.
 * Disconnect and OnDestroy end the link and delete the event file.
 */
#include "monitor/TavorinView.h"

#include "archive/ArchiveDlg.h"
#include "codec/Imagecodec.h"
#include "controls/PanelFonts.h"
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

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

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
// The clock shows twelve hours: from this hour on, "PM".
constexpr int kNoonHour = 12;

constexpr CPoint kLogoPos{705, 15};
constexpr CSize kLogoSize{85, 55};

// Pane arithmetic of the video area.
constexpr int kVideoWidth = 600;
constexpr int kVideoHeight = 455;
// Example: with a 2 by 2 grid each cell is 300 by 227, so cell (0,0) spans 36,22 to 334,247 and
// cell (1,0) spans 336,22 to 634,247, leaving a 2-pixel gap; a single pane spans 36,22 to 634,475.
constexpr int kPaneLeft = 36;
constexpr int kPaneTop = 22;
constexpr int kPaneRightInset = 34;
constexpr int kPaneBottomInset = 20;

} // namespace

// A logo file that is not found leaves m_bmpLogo unloaded, and DrawLogo then draws nothing.
CTavorinView::CTavorinView() : CFormView(IDD) {
    m_rcVideo = kVideoArea;
    m_bmpLogo.LoadFromFile(platform::FindLogoFile(kLogoFile));
}

CTavorinView::~CTavorinView() {
    if (IsCreated()) {
        DestroyWindow();
    }
}

std::unique_ptr<CArchiveDlg> CTavorinView::MakeArchiveWindow() {
    return std::make_unique<CArchiveDlg>();
}

// Guarded so that a repeated call creates neither window twice. The link comes first because the
// archive window takes its pointer; a link whose Create fails is dropped, and the archive window
// is then created with a null link pointer.
void CTavorinView::OnInitialUpdate() {
    if (m_pRemoteControl == nullptr) {
        m_pRemoteControl = std::make_unique<CRemoteControl>();
        if (!m_pRemoteControl->Create(this, this, this)) {
            m_pRemoteControl.reset();
        }
    }
    if (m_pArchiveDlg == nullptr) {
        m_pArchiveDlg = MakeArchiveWindow();
        if (!m_pArchiveDlg->Create(this, m_pRemoteControl.get())) {
            m_pArchiveDlg.reset();
        }
    }
    LoadSaveSetting(TRUE);
    // Settings are loaded first, since the full screen flag comes from them.
    if (m_settings.bUseFullScreen) {
        SetFullScreen(TRUE, FALSE);
    }
    if (m_hDrawDib == nullptr) {
        m_hDrawDib = DrawDibOpen();
    }
    CreateSmallPanelFont(m_fontSmall);
    CreateLargePanelFont(m_fontLarge);
    m_rcVideo = kVideoArea;
    m_bmpSkin.LoadBitmap(IDB_SKIN);
    CreateControls();
    SetTimer(kTimerClock, kClockPeriod);
    // Re-applies the current mode, which lays out the panes; previous and current mode are then
    // the same.
    SetSplitMode(m_wSplitMode);
    // The main window's keys reach the view from the start.
    SetFocus();
}

// The low byte of wSplitMode picks the checked split button and the high byte is the pane count;
// the low byte of m_wSelChannel is the selected channel.
void CTavorinView::SetSplitMode(WORD wSplitMode) {
    m_wPrevSplitMode = m_wSplitMode;
    m_wSplitMode = wSplitMode;
    const int sel = LOBYTE(m_wSelChannel);
    if (wSplitMode == kSplitSingle) {
        m_btnRotate.EnableWindow(TRUE);
    } else {
        // Rotation runs only in single mode, so leaving it stops any rotation.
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
    // One pane gives a 1 by 1 grid and four panes a 2 by 2 grid; any other count gives 0 and
    // leaves m_crDrawRect as it was.
    const int grid = panes == 1 ? 1 : (panes == 4 ? 2 : 0);
    if (grid != 0) {
        const int w = kVideoWidth / grid;
        const int h = kVideoHeight / grid;
        for (int i = 0; i < grid * grid; ++i) {
            const int c = i % grid;
            const int r = i / grid;
            const CRect pane(w * c + kPaneLeft, h * r + kPaneTop, w * (c + 1) + kPaneRightInset,
                             h * (r + 1) + kPaneBottomInset);
            // In single mode the loop runs once: every rect is cleared, and the selected channel,
            // not slot 0, gets the whole area.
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
            // Clears the slots past the grid, keeping the selected channel's rect in single mode.
            if (i != sel || grid != 1) {
                m_crDrawRect[i].SetRectEmpty();
            }
        }
    }
    InvalidateRect(&m_rcVideo, TRUE);
    // A live request goes out only when entering or leaving single mode; switching between
    // multi-pane layouts sends none.
    if ((m_wPrevSplitMode == kSplitSingle || wSplitMode == kSplitSingle) &&
        m_pRemoteControl != nullptr) {
        m_pRemoteControl->RequestLive(m_wSelChannel, TRUE);
    }
    if (m_byConnectState == kStateWaiting && wSplitMode == kSplitSingle) {
        for (CStaticButton& button : m_btnChannel) {
            button.EnableWindow(TRUE);
        }
    }
}

// A null pDC draws through a client DC. Drawing marks the channel as seen and clears its stale
// mark, so MarkStalePanes may mark it again once pictures stop. The frame is drawn only when a
// picture was drawn.
void CTavorinView::DrawChannel(int channel, CDC* pDC) {
    if (channel < 0 || channel >= kChannelSlots) {
        return;
    }
    CClientDC clientDC(this);
    CDC* dc = pDC != nullptr ? pDC : &clientDC;
    m_bChannelSeen[channel] = TRUE;
    m_bStaleShown[channel] = FALSE;
    const CRect& pane = m_crDrawRect[channel];
    if (m_pictures.Draw(channel, m_hDrawDib, dc, pane)) {
        DrawPaneFrame(dc, pane);
    }
    // With the capture log on, each drawn picture adds a line with the channel and both bytes of
    // m_wSelChannel.
    if (m_pRemoteControl != nullptr && m_pRemoteControl->CaptureLogOn()) {
        char line[64];
        const int n = std::snprintf(line, sizeof(line), "[BMP] Channel:%d, wl:%d wh:%d", channel,
                                    LOBYTE(m_wSelChannel), HIBYTE(m_wSelChannel));
        m_pRemoteControl->WriteCaptureLog(line, n);
    }
}

// Skips panes already marked, hidden, without a picture or still fresh. Each stale pane is
// overlaid once with its age, now minus its last picture time, until DrawChannel clears the mark;
// a DC that cannot be had ends the pass.
void CTavorinView::MarkStalePanes() {
    const std::int64_t now = platform::MessageLoop::Instance().Now();
    for (int c = 0; c < kChannelSlots; ++c) {
        const CRect& pane = m_crDrawRect[c];
        if (m_bStaleShown[c] || pane.IsRectEmpty() || m_pictures.Bits(c) == nullptr ||
            !m_stale.IsStale(c, now)) {
            continue;
        }
        CClientDC dc(this);
        if (!dc.IsValid()) {
            return;
        }
        DrawStalePane(dc, pane, &m_fontSmall, now - m_stale.LastPicture(c));
        m_bStaleShown[c] = TRUE;
    }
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
    // The noon hour reads PM 12; the midnight hour keeps reading AM 00.
    if (now.wHour >= kNoonHour) {
        // Example: hour 13 prints PM 01 and hour 23 prints PM 11.
        const int hour = now.wHour > kNoonHour ? now.wHour - kNoonHour : now.wHour;
        std::snprintf(time, sizeof(time), "PM %02d : %02d : %02d", hour, now.wMinute, now.wSecond);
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

CLinkEvents::Failure CTavorinView::LastFailure() const {
    return m_pRemoteControl != nullptr ? m_pRemoteControl->LastFailure() : Failure::kNone;
}

// Fixed texts return directly; the formatted ones use the 96-byte buffer.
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
        return std::string("CONNECTION FAIL: ") + FailureText(LastFailure());
    case kStatusWaitingForRecorder:
        std::snprintf(
            text, sizeof(text), "NO RECORDER (%s) NEXT TRY IN %u S", FailureText(LastFailure()),
            m_pRemoteControl != nullptr ? m_pRemoteControl->NextTryPause() / kMsPerSecond : 0);
        return text;
    case kStatusRetrying:
        std::snprintf(text, sizeof(text), "%s %d", "TRY REQUEST IMAGE",
                      m_pRemoteControl != nullptr ? m_pRemoteControl->RetryCount() : 0);
        return text;
    case kStatusAlarm: {
        const DWORD event = m_pRemoteControl != nullptr ? m_pRemoteControl->AlarmStatus() : 0;
        // AlarmStatus packs the channel in the low byte and alarm, loss and motion in the three
        // bytes above it: 0x01020304 reads [CH 4] [Alarm:1 Loss:2 Motion:3].
        std::snprintf(text, sizeof(text), "[CH %u] [Alarm:%u Loss:%u Motion:%u]", event & 0xFF,
                      (event >> 24) & 0xFF, (event >> 16) & 0xFF, (event >> 8) & 0xFF);
        return text;
    }
    default:
        return std::string();
    }
}

// The archive window, while shown, is told the same code; the status rect is blanked before the
// new text is drawn, wrapping at word breaks.
void CTavorinView::DrawStatus(int code) {
    CClientDC dc(this);
    if (!dc.IsValid()) {
        return;
    }
    const std::string text = StatusText(code);
    if (m_pArchiveDlg != nullptr && m_pArchiveDlg->IsShowing()) {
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
    // User Define and type three show the camera number plus one; other types show it as stored.
    const int shown =
        m_settings.byPtzType == kPtzTypeUserDefine || m_settings.byPtzType == kPtzTypeThree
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

// When already waiting, only the disconnect button is re-checked and the link is left alone;
// m_bOperatorConnect is cleared either way. Otherwise the state becomes waiting before the link is
// torn down, then pictures, seen flags and stale times are dropped and the event file is removed,
// its result unchecked.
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
    SaveSession(FALSE);
    for (BOOL& seen : m_bChannelSeen) {
        seen = FALSE;
    }
    m_pictures.ClearAll();
    m_stale.Forget();
    InvalidateRect(&m_rcVideo, TRUE);
    m_btnConnect[1].EnableWindow(TRUE);
    m_btnConnect[1].SetCheck(TRUE);
    m_btnConnect[0].SetCheck(FALSE);
    std::remove(EventFilePath().c_str());
}

void CTavorinView::OnPaint() {
    CPaintDC dc(this);
    // Without the skin bitmap the window and video area are filled with flat colours instead.
    if (!dc.DrawBitmap(0, 0, kSkinWidth, kSkinHeight, &m_bmpSkin)) {
        dc.FillSolidRect(CRect(0, 0, kSkinWidth, kSkinHeight), RGB(30, 34, 40));
        dc.FillSolidRect(kVideoArea, kBlack);
    }
    DrawDateTime();
    // The connect state is passed as the status code to draw.
    DrawStatus(m_byConnectState);
    DrawPtzCamera();
    // Only the first kPaneChannels slots are painted: a pane with a picture is redrawn through the
    // paint DC, and an empty visible pane gets its frame alone.
    for (int c = 0; c < kPaneChannels; ++c) {
        if (m_pictures.Bits(c) != nullptr) {
            DrawChannel(c, &dc);
        } else if (!m_crDrawRect[c].IsRectEmpty()) {
            DrawPaneFrame(&dc, m_crDrawRect[c]);
        }
    }
    DrawLogo();
}

void CTavorinView::DrawLogo() {
    if (!m_bmpLogo.IsLoaded()) {
        return;
    }
    CClientDC dc(this);
    dc.DrawBitmap(kLogoPos.x, kLogoPos.y, kLogoSize.cx, kLogoSize.cy, &m_bmpLogo);
}

void CTavorinView::OnDestroy() {
    // The link is disconnected before the DrawDib handle closes, and the display mode is restored
    // only if the view changed it.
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
        m_pRemoteControl.reset();
    }
    if (m_pArchiveDlg != nullptr) {
        m_pArchiveDlg->DestroyWindow();
        m_pArchiveDlg.reset();
    }
}

// ---- what the link tells the view

void CTavorinView::OnLinkState(BYTE state) {
    // Only stored; the status panel changes on the next status code or paint.
    m_byConnectState = state;
}

void CTavorinView::OnLinkStatus(int code) {
    DrawStatus(code);
}

void CTavorinView::OnChannelCount(BYTE count) {
    m_byChannelCount = count;
}

void CTavorinView::OnLinkLost() {
    // A lost link takes the full view teardown unless the view is already waiting.
    Disconnect();
}

void CTavorinView::OnLinkActivity() {
    ToggleActivity();
}

bool CTavorinView::HasChannel(int channel) const {
    return m_pictures.Has(channel);
}

CSize CTavorinView::PaneSize(int channel) const {
    // A channel without a picture reports an empty size; one in a hidden pane reports its empty
    // rect's zero size.
    if (!HasChannel(channel)) {
        return CSize();
    }
    const CRect& pane = m_crDrawRect[channel];
    return CSize(pane.Width(), pane.Height());
}

void CTavorinView::ShowPicture(int channel, const CJpegFrame* pHolder, BYTE evenField) {
    // A null holder keeps the picture already held, while the field, the stale time and the redraw
    // still happen.
    if (pHolder != nullptr) {
        m_pictures.Set(channel, *pHolder);
    }
    m_pictures.SetEvenField(channel, evenField);
    m_stale.Note(channel, platform::MessageLoop::Instance().Now());
    DrawChannel(channel, nullptr);
}

void CTavorinView::ForgetPicture(int channel, const BYTE* pBits) {
    m_pictures.Forget(channel, pBits);
}

// ---- what the archive window asks of the view

void CTavorinView::ReturnToLive() {
    ShowArchive(FALSE);
}

BOOL CTavorinView::IsFullScreen() const {
    // Reads the stored flag, which the setting dialog changes only when the box differs.
    return m_settings.bUseFullScreen;
}
