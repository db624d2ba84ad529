// The archive window's display: layout and cells, pictures, time texts, logo, status line.
#include "archive/ArchiveDlg.h"

#include "codec/Imagecodec.h"
#include "link/RemoteControl.h"
#include "platform/MessageLoop.h"
#include "platform/TraceConsole.h"
#include "res/Resource.h"

#include <cstdio>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Cell arithmetic of the picture area.
constexpr int kCellAreaWidth = 730;
constexpr int kCellAreaHeight = 555;
// In the quad layout each cell is 730/2 = 365 wide and 555/2 = 277 high; the single layout uses
// the whole 730 by 555 area as one cell.
constexpr int kCellLeft = 15;
constexpr int kCellTop = 20;
constexpr int kCellRightInset = 13;
constexpr int kCellBottomInset = 18;

constexpr CRect kPictureTimeRect{310, 22, 535, 38};
constexpr CRect kSliderTimeRect{620, 615, 674, 635};
constexpr CRect kRequestTimeRect{788, 355, 998, 370};
// Three rows for START, END and REQUEST, each 10 high and stacked with no gap.
constexpr int kRangeRowTops[3] = {255, 265, 275};
constexpr int kRangeRowHeight = 10;
constexpr int kRangeLabelLeft = 800;
constexpr int kRangeLabelRight = 974;
constexpr int kRangeValueLeft = 866;
constexpr int kRangeValueRight = 994;
constexpr CPoint kLogoPos{840, 75};
constexpr CSize kLogoSize{165, 65};

constexpr CRect kLinkStatusRect{800, 380, 955, 400};
constexpr CRect kSearchStatusRect{860, 380, 955, 400};
constexpr CRect kRecordStatusRect{860, 380, 935, 400};
// The search status is first blanked with this many unfilled spaces, so that a shorter text does
// not leave the end of a longer one showing.
constexpr int kSearchBlanks = 25;
// Playback pictures after a request before "SEARCHING..." is wiped off.
constexpr int kSearchPicturesShown = 3;
// Passing this to ShowSearchStatus wipes "SEARCHING..." without drawing a new word.
constexpr const char kSearchCleared[] = "                              "; // 30 blanks
constexpr int kRecordBlanks = 18;

// Formats the date and time with two blanks between them, as the START, END and REQUEST rows show
// them.
std::string DateTimeText(const COleDateTime& t) {
    char text[40];
    std::snprintf(text, sizeof(text), "%04d/%02d/%02d  %02d:%02d:%02d", t.GetYear(), t.GetMonth(),
                  t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
    return text;
}

} // namespace

CFont* CArchiveDlg::SmallFont() {
    return &m_fontSmall;
}

// ---- layout

void CArchiveDlg::SetLayout(WORD wLayout) {
    // Any layout word other than kLayoutSingle is laid out as the quad view.
    const bool single = wLayout == kLayoutSingle;
    // Going from quad to single, when the selection is still kAllChannels, shows channel 0.
    if (single && m_bySelChannel >= kChannelCount) {
        m_bySelChannel = 0;
    }
    m_btnSplit[0].SetCheck(single);
    m_btnSplit[1].SetCheck(!single);
    for (int c = 0; c < kChannelCount; ++c) {
        // In quad every channel key is checked and disabled; in single only the selected channel's
        // key is checked, and all are enabled.
        m_btnChannel[c].SetCheck(!single || c == m_bySelChannel);
        m_btnChannel[c].EnableWindow(single);
    }
    if (!single) {
        // The quad view keeps kAllChannels as the selection, which OnSplitButton reads as "quad
        // shown".
        m_bySelChannel = kAllChannels;
    }
    const int n = single ? 1 : 2;
    // The cell of item k is at column k % n and row k / n; for example, k = 3 in quad gives
    // (365+15, 277+20, 730+13, 554+18) = (380, 297, 743, 572).
    const int cw = kCellAreaWidth / n;
    const int ch = kCellAreaHeight / n;
    // Channels left out of the layout keep an empty cell, which DrawAll and MarkStalePanes test to
    // skip them.
    for (CRect& cell : m_rcCell) {
        cell.SetRectEmpty();
    }
    for (int k = 0; k < n * n; ++k) {
        const int col = k % n;
        const int row = k / n;
        const CRect cell(cw * col + kCellLeft, ch * row + kCellTop,
                         cw * (col + 1) + kCellRightInset, ch * (row + 1) + kCellBottomInset);
        // In single the one cell is stored under the selected channel, so that only that channel
        // draws.
        m_rcCell[single ? m_bySelChannel : k] = cell;
    }
    // A playback under way is requested again with the new selection.
    if (m_bArchiveActive && m_playback.IsPlaying() && m_pLink != nullptr) {
        SendPlayback(TRUE);
    }
    InvalidateRect(&m_rcPicture, TRUE);
}

void CArchiveDlg::OnSplitButton(UINT nID) {
    const bool quadShown = m_bySelChannel == kAllChannels;
    if (nID == IDC_SPLIT_SINGLE) {
        if (quadShown) {
            m_bySelChannel = 0;
            SetLayout(kLayoutSingle);
        } else {
            // The single view is already shown: the key is checked again and nothing else changes.
            m_btnSplit[0].SetCheck(TRUE);
        }
    } else if (quadShown) {
        m_btnSplit[1].SetCheck(TRUE);
    } else {
        SetLayout(kLayoutQuad);
    }
}

void CArchiveDlg::OnChannelButton(UINT nID) {
    // The channel keys 1059 to 1062 map to channels 0 to 3.
    const int c = static_cast<int>(nID - IDC_CHANNEL_FIRST);
    // Pressing the channel already shown only keeps its key checked.
    if (c == m_bySelChannel) {
        m_btnChannel[c].SetCheck(TRUE);
        return;
    }
    m_bySelChannel = static_cast<BYTE>(c);
    SetLayout(kLayoutSingle);
}

// ---- pictures

CSize CArchiveDlg::PaneSize(int channel) const {
    // A channel without a picture slot has a zero size.
    if (!HasChannel(channel)) {
        return CSize();
    }
    const CRect& cell = m_rcCell[channel];
    return CSize(cell.Width(), cell.Height());
}

void CArchiveDlg::ShowPicture(int channel, const CJpegFrame* pHolder, BYTE evenField) {
    if (pHolder != nullptr) {
        // A null holder keeps the picture already held; only the field flag is replaced before the
        // redraw.
        m_pictures.Set(channel, *pHolder);
    }
    m_pictures.SetEvenField(channel, evenField);
    // The moment of arrival is what MarkStalePanes measures quiet time from.
    m_stale.Note(channel, platform::MessageLoop::Instance().Now());
    DrawChannel(channel, nullptr);
}

void CArchiveDlg::MarkStalePanes() {
    // Panes are only dimmed while playback runs.
    if (!m_playback.IsPlaying()) {
        return;
    }
    const std::int64_t now = platform::MessageLoop::Instance().Now();
    for (int c = 0; c < kChannelCount; ++c) {
        // A pane is skipped when it is already dimmed, not laid out, holds no picture, or is not
        // yet stale by m_stale's measure.
        if (m_bStaleShown[c] || m_rcCell[c].IsRectEmpty() || m_pictures.Bits(c) == nullptr ||
            !m_stale.IsStale(c, now)) {
            continue;
        }
        CClientDC dc(this);
        if (!dc.IsValid()) {
            // Without a device context the whole pass ends; the next tick of kTimerStale tries
            // again.
            return;
        }
        // The last argument is the time since the channel's last picture, which the dimmed pane
        // shows.
        DrawStalePane(dc, m_rcCell[c], SmallFont(), now - m_stale.LastPicture(c));
        m_bStaleShown[c] = TRUE;
    }
}

void CArchiveDlg::ForgetPicture(int channel, const BYTE* pBits) {
    m_pictures.Forget(channel, pBits);
}

void CArchiveDlg::OnPlaybackPicture() {
    // The key that was lit before the link was lost is lit again with the first picture after it
    // comes back.
    if (m_nKeyBeforeLoss >= 0) {
        // The recorder is back and playing: its key lights again.
        LightPlayButton(m_nKeyBeforeLoss);
        m_nKeyBeforeLoss = -1;
    }
    if (!m_bSearching) {
        return;
    }
    // Pictures are counted after a request; the fourth one (count 4 > 3) wipes the search text and
    // ends the count.
    ++m_nSearchPictureCount;
    if (m_nSearchPictureCount > kSearchPicturesShown) {
        m_bSearching = FALSE;
        m_nSearchPictureCount = 0;
        ShowSearchStatus(kSearchCleared);
    }
}

void CArchiveDlg::DrawChannel(int channel, CDC* pDC) {
    if (!m_pictures.Has(channel)) {
        return;
    }
    CClientDC clientDC(this);
    // Painting passes its own DC; a picture that arrives from the link draws through a client DC.
    CDC* dc = pDC != nullptr ? pDC : &clientDC;
    // A fresh draw clears the dimmed mark, so that the pane can be dimmed again later.
    m_bStaleShown[channel] = FALSE;
    const CRect& cell = m_rcCell[channel];
    // Only a successful draw is noted for AVI capture and gets the pane frame and the picture
    // time.
    if (m_pictures.Draw(channel, m_hDrawDib, dc, cell)) {
        NotePictureDrawn();
        DrawPaneFrame(dc, cell);
        DrawPictureTime(dc);
    }
    // The capture log gets one line per call, whether or not the draw succeeded.
    if (m_pLink != nullptr && m_pLink->CaptureLogOn()) {
        char line[32];
        const int n = std::snprintf(line, sizeof(line), "[ARCHIVE] Channel:%d", channel);
        m_pLink->WriteCaptureLog(line, n);
    }
}

void CArchiveDlg::DrawPictureTime(CDC* pDC) {
    CFont* old = pDC->SelectObject(&m_fontLarge);
    pDC->SetBkColor(kWhite);
    pDC->SetTextColor(kRed);
    pDC->SetBkMode(OPAQUE);
    CRect rect = kPictureTimeRect;
    pDC->DrawText(GetPictureTimeText(), &rect, DT_LEFT | DT_SINGLELINE);
    if (old != nullptr) {
        pDC->SelectObject(old);
    }
}

// Uses dashes instead of slashes and colons, so that the same text can serve as a file name.
std::string CArchiveDlg::GetPictureTimeText() const {
    char text[40];
    const SYSTEMTIME& t = m_time.m_stPicture;
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d-%02d-%02d", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    return text;
}

// ---- painting

void CArchiveDlg::OnPaint() {
    CPaintDC dc(this);
    DrawAll(&dc);
}

BOOL CArchiveDlg::OnEraseBkgnd(CDC*) {
    // The skin covers the whole window.
    return TRUE;
}

void CArchiveDlg::DrawAll(CDC* pDC) {
    // A full repaint covers the "Recording" text, so the next CaptureFrame draws it again.
    m_bRecordingShown = FALSE;
    // Without the skin bitmap the window is filled black instead.
    if (!pDC->DrawBitmap(0, 0, kWidth, kHeight, &m_bmpSkin)) {
        pDC->FillSolidRect(CRect(0, 0, kWidth, kHeight), kBlack);
    }
    // This also stores the request time again, and it draws through a client DC rather than the
    // paint DC.
    DrawTimeText(m_time.m_dwRequestTime, nullptr);
    DrawRangeText();
    for (int c = 0; c < kChannelCount; ++c) {
        // A channel without a picture gets only its empty frame, and only when it has a cell in
        // the current layout.
        if (m_pictures.Bits(c) == nullptr) {
            if (!m_rcCell[c].IsRectEmpty()) {
                DrawPaneFrame(pDC, m_rcCell[c]);
            }
        } else {
            DrawChannel(c, pDC);
        }
    }
    DrawLogo(pDC);
}

void CArchiveDlg::DrawTimeText(DWORD dwTime, CDC* pDC) {
    // The time is stored before the device context is checked, so it is kept even when nothing can
    // be drawn.
    m_time.m_dwRequestTime = dwTime;
    CClientDC clientDC(this);
    CDC* dc = pDC != nullptr ? pDC : &clientDC;
    if (!dc->IsValid()) {
        return;
    }
    // The time word holds the hour in its top byte, then the minute and then the second; the low
    // byte is unused. For example, 0x0C1E0500 gives 12:30:05.
    const int hour = static_cast<int>(dwTime >> 24 & 0xFF);
    const int minute = static_cast<int>(dwTime >> 16 & 0xFF);
    const int second = static_cast<int>(dwTime >> 8 & 0xFF);
    dc->SetBkColor(kBlack);
    dc->SetTextColor(kWhite);
    char text[40];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", hour, minute, second);
    CRect rect = kSliderTimeRect;
    // The slider time is drawn in the DC's current font; the small font is selected only for the
    // request text.
    dc->DrawText(text, &rect, DT_CENTER | DT_SINGLELINE);
    CFont* font = SmallFont();
    CFont* old = font != nullptr ? dc->SelectObject(font) : nullptr;
    dc->SetTextColor(kWhite);
    rect = kRequestTimeRect;
    dc->DrawText(RequestTimeText(), &rect, DT_CENTER | DT_SINGLELINE);
    if (old != nullptr) {
        dc->SelectObject(old);
    }
}

// Combines the calendar's day with the time of day from the request word, split the same way as in
// DrawTimeText.
std::string CArchiveDlg::RequestTimeText() const {
    const DWORD time = m_time.m_dwRequestTime;
    const COleDateTime& date = m_time.m_dtCalendar;
    char text[40];
    std::snprintf(text, sizeof(text), "%04d/%02d/%02d  %02d:%02d:%02d", date.GetYear(),
                  date.GetMonth(), date.GetDay(), static_cast<int>(time >> 24 & 0xFF),
                  static_cast<int>(time >> 16 & 0xFF), static_cast<int>(time >> 8 & 0xFF));
    return text;
}

void CArchiveDlg::DrawRangeText() {
    CClientDC dc(this);
    if (!dc.IsValid()) {
        return;
    }
    CFont* font = SmallFont();
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    dc.SetBkColor(kBlack);
    dc.SetTextColor(kWhite);
    // The rows refer to m_time's fields, so each paint shows their current values.
    const struct {
        const char* label;
        const COleDateTime& value;
    } rows[3] = {{"START :", m_time.m_dtStart},
                 {"END :", m_time.m_dtEnd},
                 {"REQUEST :", m_time.m_dtRequest}};
    for (int i = 0; i < 3; ++i) {
        const int top = kRangeRowTops[i];
        CRect rect(kRangeLabelLeft, top, kRangeLabelRight, top + kRangeRowHeight);
        dc.DrawText(rows[i].label, &rect, DT_LEFT | DT_SINGLELINE);
        rect = CRect(kRangeValueLeft, top, kRangeValueRight, top + kRangeRowHeight);
        dc.DrawText(DateTimeText(rows[i].value), &rect, DT_CENTER | DT_SINGLELINE);
    }
    if (old != nullptr) {
        dc.SelectObject(old);
    }
}

// The given DC is ignored; the logo is drawn through a client DC of its own.
void CArchiveDlg::DrawLogo(CDC*) {
    if (!m_bmpLogo.IsLoaded()) {
        return;
    }
    CClientDC dc(this);
    dc.DrawBitmap(kLogoPos.x, kLogoPos.y, kLogoSize.cx, kLogoSize.cy, &m_bmpLogo);
}

void CArchiveDlg::ToggleActivity() {
    m_btnActivity.SetCheck(!m_btnActivity.GetCheck());
}

// ---- status line

void CArchiveDlg::DrawStatusText(const CRect& rect, const std::string& text, UINT format,
                                 BOOL bFill) {
    // Any status text may cover "Recording", so the next capture draws that word again.
    m_bRecordingShown = FALSE;
    CClientDC dc(this);
    if (!dc.IsValid()) {
        return;
    }
    // The link status is filled black to clear the old text; the search and record status pass
    // FALSE and overwrite with blanks instead.
    if (bFill) {
        dc.FillSolidRect(rect, kBlack);
    }
    CFont* font = SmallFont();
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    dc.SetBkColor(kBlack);
    dc.SetTextColor(kWhite);
    CRect box = rect;
    dc.DrawText(text, &box, format);
    if (old != nullptr) {
        dc.SelectObject(old);
    }
}

void CArchiveDlg::ShowLinkStatus(int code) {
    // Zero-filled so that an unknown code draws an empty line and clears the link status.
    char text[96] = {};
    const DWORD alarm = m_pLink != nullptr ? m_pLink->AlarmStatus() : 0;
    const CLinkEvents::Failure failure =
        m_pLink != nullptr ? m_pLink->LastFailure() : CLinkEvents::Failure::kNone;
    switch (code) {
    case CLinkEvents::kStatusReconnecting:
        std::snprintf(text, sizeof(text), "# %s #", "TRY RECONNECTION");
        break;
    case CLinkEvents::kStatusFailed:
        std::snprintf(text, sizeof(text), "# %s %s #",
                      "CONNECTION FAIL:", CLinkEvents::FailureText(failure));
        break;
    case CLinkEvents::kStatusWaitingForRecorder:
        std::snprintf(text, sizeof(text), "# NO RECORDER - NEXT TRY IN %u S #",
                      m_pLink != nullptr ? m_pLink->NextTryPause() / CLinkEvents::kMsPerSecond : 0);
        break;
    case CLinkEvents::kStatusRetrying:
        std::snprintf(text, sizeof(text), "# %s %d #", "TRY REQUEST IMAGE",
                      m_pLink != nullptr ? m_pLink->RetryCount() : 0);
        break;
    case CLinkEvents::kStatusAlarm:
        // The alarm word holds the channel in its low byte, the alarm in its top byte, the loss in
        // the next byte and the motion in the one below.
        std::snprintf(text, sizeof(text), "[CH%u][Alarm:%u Loss:%u Motion:%u]", alarm & 0xFF,
                      alarm >> 24 & 0xFF, alarm >> 16 & 0xFF, alarm >> 8 & 0xFF);
        break;
    default:
        break;
    }
    DrawStatusText(kLinkStatusRect, text, DT_LEFT, TRUE);
    // Gone while playing: no key shows playback until the pictures come back.
    if ((code == CLinkEvents::kStatusReconnecting ||
         code == CLinkEvents::kStatusWaitingForRecorder) &&
        m_playback.IsPlaying() && m_nLitKey >= 0) {
        // Remembered so that OnPlaybackPicture lights this key again once pictures return.
        m_nKeyBeforeLoss = m_nLitKey;
        LightPlayButton(-1);
    }
    // Retrying a request ends any AVI recording under way.
    if (code == CLinkEvents::kStatusRetrying && m_session.IsRecording()) {
        StopRecord("Kill timer(ReRequest)\n");
        WriteTrace("- Not Connect!! Stop Record!!");
    }
}

void CArchiveDlg::ShowStatusLine(const std::string& text) {
    DrawStatusText(kLinkStatusRect, text, DT_LEFT, TRUE);
}

void CArchiveDlg::ShowSearchStatus(const std::string& text) {
    // Both draws share the rect: the 25 blanks cover the old text, then the new text is drawn over
    // them.
    DrawStatusText(kSearchStatusRect, std::string(kSearchBlanks, ' '), DT_CENTER | DT_SINGLELINE,
                   FALSE);
    DrawStatusText(kSearchStatusRect, text, DT_CENTER | DT_SINGLELINE, FALSE);
}

void CArchiveDlg::ShowRecordStatus(const std::string& text) {
    // The same blank-then-draw as the search status, with 18 blanks in the narrower record rect.
    DrawStatusText(kRecordStatusRect, std::string(kRecordBlanks, ' '), DT_CENTER | DT_SINGLELINE,
                   FALSE);
    DrawStatusText(kRecordStatusRect, text, DT_CENTER | DT_SINGLELINE, FALSE);
}
