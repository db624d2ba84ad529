/*
 * The archive playback window. It builds its skinned controls from fixed placement tables and
 * routes their commands to handlers for playback, jumps, channels, split and files. Play keys
 * become playback requests sent through the remote-control link. m_playback holds the playback
 * state, m_time supplies requested times from the slider and calendar that Create wires to it, and
 * m_session records the shown pictures. Recorder notes arrive through the message queue as
 * messages offset from kMsgRecorderNote. SetActive starts and stops the stale timer as the view
 * switches between live and archive.
 */
#include "archive/ArchiveDlg.h"

#include "config/CalWnd.h"
#include "controls/PanelFonts.h"
#include "link/DvrPacket.h"
#include "link/RemoteControl.h"
#include "platform/Cursor.h"
#include "platform/DebugOutput.h"
#include "platform/DisplayMode.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/TraceConsole.h"
#include "platform/UserPaths.h"
#include "platform/WinApp.h"
#include "res/Resource.h"

#include <memory>
#include <utility>

namespace {

// Converts x, y, width and height into left, top, right and bottom; Place(928, 689, 67, 66) gives
// (928, 689, 995, 755).
constexpr CRect Place(int x, int y, int w, int h) {
    return CRect(x, y, x + w, y + h);
}

// A push key: command id, normal and pressed bitmap ids, and its rectangle on the skin.
struct PushPlace {
    UINT id;
    UINT normal;
    UINT pressed;
    CRect rect;
};

constexpr PushPlace kViewerPlace{CArchiveDlg::IDC_VIEWER, IDB_VIEWER, IDB_VIEWER_PRESSED,
                                 Place(928, 689, 67, 66)};
constexpr PushPlace kSavePlace{CArchiveDlg::IDC_SAVE, IDB_FILE_TILE, IDB_FILE_TILE_PRESSED,
                               Place(760, 608, 37, 32)};
constexpr PushPlace kPrintPlace{CArchiveDlg::IDC_PRINT, IDB_FILE_TILE, IDB_FILE_TILE_PRESSED,
                                Place(885, 608, 37, 32)};
constexpr PushPlace kEventPlace{CArchiveDlg::IDC_EVENT, IDB_FILE_TILE, IDB_FILE_TILE_PRESSED,
                                Place(760, 648, 37, 32)};
constexpr PushPlace kJumpPlaces[CArchiveDlg::kJumpButtons] = {
    {CArchiveDlg::IDC_JUMP_BEGIN, IDB_JUMP_BEGIN, IDB_JUMP_BEGIN_PRESSED, Place(821, 531, 43, 38)},
    {CArchiveDlg::IDC_HOUR_BACK, IDB_HOUR_BACK, IDB_HOUR_BACK_PRESSED, Place(864, 531, 43, 38)},
    {CArchiveDlg::IDC_HOUR_FORWARD, IDB_HOUR_FORWARD, IDB_HOUR_FORWARD_PRESSED,
     Place(907, 531, 43, 38)},
    {CArchiveDlg::IDC_JUMP_END, IDB_JUMP_END, IDB_JUMP_END_PRESSED, Place(949, 531, 43, 38)}};

// Toggle keys: the off face and the on face.
struct TogglePlace {
    UINT id;
    UINT off;
    UINT on;
    CRect rect;
};

// The order must follow the command ids from IDC_FAST_REVERSE upward, because OnImagePlay indexes
// m_btnPlay by the id less IDC_FAST_REVERSE and the kIndex constants name these slots.
constexpr TogglePlace kPlayPlaces[CArchiveDlg::kPlayButtons] = {
    {CArchiveDlg::IDC_FAST_REVERSE, IDB_FAST_REVERSE_OFF, IDB_FAST_REVERSE_ON,
     Place(846, 428, 66, 45)},
    {CArchiveDlg::IDC_REVERSE, IDB_REVERSE_OFF, IDB_REVERSE_ON, Place(833, 481, 52, 36)},
    {CArchiveDlg::IDC_STOP, IDB_STOP_OFF, IDB_STOP_ON, Place(884, 482, 52, 36)},
    {CArchiveDlg::IDC_FORWARD, IDB_FORWARD_OFF, IDB_FORWARD_ON, Place(935, 481, 52, 36)},
    {CArchiveDlg::IDC_FAST_FORWARD, IDB_FAST_FORWARD_OFF, IDB_FAST_FORWARD_ON,
     Place(911, 428, 66, 45)}};
constexpr TogglePlace kRecordPlace{CArchiveDlg::IDC_RECORD, IDB_RECORD_OFF, IDB_RECORD_ON,
                                   Place(885, 648, 37, 32)};
constexpr TogglePlace kActivityPlace{CArchiveDlg::IDC_ACTIVITY, IDB_ACTIVITY_OFF, IDB_ACTIVITY_ON,
                                     Place(788, 274, 33, 33)};
constexpr TogglePlace kSplitPlaces[2] = {{CArchiveDlg::IDC_SPLIT_SINGLE, IDB_ARCHIVE_SINGLE_OFF,
                                          IDB_ARCHIVE_SINGLE_ON, Place(761, 460, 36, 31)},
                                         {CArchiveDlg::IDC_SPLIT_QUAD, IDB_ARCHIVE_QUAD_OFF,
                                          IDB_ARCHIVE_QUAD_ON, Place(761, 500, 36, 31)}};
// Channel keys sit 112 pixels apart from x=192, so the third key (c=2) starts at x=416.
constexpr int kChannelButtonX = 192;
constexpr int kChannelButtonStep = 112;
constexpr int kChannelButtonY = 720;
constexpr CSize kChannelButtonSize{28, 31};

constexpr CRect kSliderRect{93, 616, 606, 639};
// The slider runs from 0 to 86399, one step per second of a day.
constexpr int kSecondsPerDay = 86400;
constexpr CPoint kCreatePos{100, 100};
constexpr CPoint kCalendarPos{805, 55};

// Playback keys by index (id less the first playback id).
constexpr int kIndexFastReverse = 0;
constexpr int kIndexReverse = 1;
constexpr int kIndexStop = 2;
constexpr int kIndexForward = 3;
constexpr int kIndexFastForward = 4;
// Used by the two fast keys only; reverse and forward always ask for kNormalSpeed.
constexpr BYTE kDefaultSpeed = 3;
// Event times store their year as an offset from this base.
constexpr int kEventBaseYear = 1996;

// The pause that lets the recorder finish a stopped stream.
constexpr int kStopPauseMs = 1000;

constexpr const char* kSavingRefusal = "Saving AVI File Now.So Can Not Close This Window!";
constexpr const char* kCaption = "Tavorin";

// Converts a calendar moment to the recorder's DWORD time field by field.
DWORD MakeTimeOf(const COleDateTime& dt) {
    return CArchiveTime::MakeTime(dt.GetYear(), dt.GetMonth(), dt.GetDay(), dt.GetHour(),
                                  dt.GetMinute(), dt.GetSecond());
}

} // namespace

// Each recorder note first goes to the optional watch callback, directly on the notifying thread,
// then reaches this window as the posted message kMsgRecorderNote+note.
CArchiveDlg::CArchiveDlg(CAviRecorder::Notifier watch)
    : CDialog(IDD, nullptr),
      m_recorder([this, watch = std::move(watch)](UINT note, WPARAM wParam, LPARAM lParam) {
          if (watch) {
              watch(note, wParam, lParam);
          }
          PostMessage(kMsgRecorderNote + note, wParam, lParam);
      }) {
    // The fast-key speed starts at kDefaultSpeed before any request is built.
    m_settings.byRequestSpeed = kDefaultSpeed;
    m_bmpLogo.LoadFromFile(platform::FindLogoFile(kLogoFile));
}

CArchiveDlg::~CArchiveDlg() {
    // DestroyWindow runs only when a window exists, so destroying an uncreated dialog is harmless.
    if (IsCreated()) {
        DestroyWindow();
    }
}

BOOL CArchiveDlg::Create(CArchiveHost* pHost, CRemoteControl* pLink) {
    // Order matters here: the calendar must exist before m_time takes it. When CreateCalendar
    // fails, m_pCalendar stays null and m_time receives null. The layout is set only after the
    // controls it shows have been created.
    if (!CWnd::Create(WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, IDD, kCaption)) {
        return FALSE;
    }
    m_pHost = pHost;
    m_pLink = pLink;
    if (pLink != nullptr) {
        // Registers this window to receive the link's playback events; without a link none arrive.
        pLink->SetPlaybackEvents(this);
    }
    CreateSmallPanelFont(m_fontSmall);
    CreateLargePanelFont(m_fontLarge);
    m_bmpSkin.LoadBitmap(IDB_ARCHIVE_SKIN);
    m_sliderTime.Create(WS_CHILD | WS_VISIBLE, kSliderRect, this, IDC_TIME_SLIDER);
    m_sliderTime.SetBitmaps(IDB_TIME_TRACK, IDB_TIME_THUMB, IDC_ARROW);
    m_sliderTime.SetRangeAndPos(0, kSecondsPerDay - 1, FALSE);
    m_sliderTime.SetPos(0);
    CreateCalendar();
    m_time.SetHost(this);
    m_time.SetSlider(&m_sliderTime);
    m_time.SetCalendar(m_pCalendar.get());
    m_time.SetVersionSource(pLink != nullptr ? pLink->VersionSource() : nullptr);
    MoveWindow(kCreatePos.x, kCreatePos.y, kWidth, kHeight, TRUE);
    CreateControls();
    SetLayout(kLayoutQuad);
    return TRUE;
}

void CArchiveDlg::CreateCalendar() {
    // A second call keeps the existing calendar.
    if (m_pCalendar != nullptr) {
        return;
    }
    auto calendar = std::make_unique<CCalWnd>();
    // Only the calendar's position is given, as a zero-size rectangle at kCalendarPos; on failure
    // the calendar is dropped and the member stays null.
    if (!calendar->Create(this,
                          CRect(kCalendarPos.x, kCalendarPos.y, kCalendarPos.x, kCalendarPos.y))) {
        return;
    }
    calendar->ShowWindow(SW_SHOW);
    m_pCalendar = std::move(calendar);
}

int CArchiveDlg::OnCreate() {
    // The DrawDib handle is opened once here and closed in OnDestroy.
    if (m_hDrawDib == nullptr) {
        m_hDrawDib = DrawDibOpen();
    }
    m_rcPicture = kPictureArea;
    return 0;
}

void CArchiveDlg::CreateControls() {
    constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
    // Binds each push button member to its placement by reference, so one loop creates all four.
    const struct {
        CBitmapButton& button;
        const PushPlace& place;
    } pushes[] = {{m_btnViewer, kViewerPlace},
                  {m_btnSave, kSavePlace},
                  {m_btnPrint, kPrintPlace},
                  {m_btnEvent, kEventPlace}};
    for (const auto& push : pushes) {
        push.button.Create(kVisible, push.place.rect, this, push.place.id);
        push.button.LoadBitmaps(push.place.normal, push.place.pressed);
    }
    // Toggle keys load only an off and an on face in toggle mode.
    const auto createToggle = [this](CStaticButton& button, const TogglePlace& place, DWORD style) {
        button.Create("", style, place.rect, this, place.id);
        button.LoadBitmaps(place.off, 0, place.on, 0, 0, CStaticButton::kModeToggle);
    };
    createToggle(m_btnRecord, kRecordPlace, kVisible);
    // The activity key is created without WS_VISIBLE and then disabled, so it stays hidden and
    // inert.
    createToggle(m_btnActivity, kActivityPlace, WS_CHILD);
    m_btnActivity.EnableWindow(FALSE);
    for (int k = 0; k < kPlayButtons; ++k) {
        createToggle(m_btnPlay[k], kPlayPlaces[k], kVisible);
    }
    for (int j = 0; j < kJumpButtons; ++j) {
        m_btnJump[j].Create(kVisible, kJumpPlaces[j].rect, this, kJumpPlaces[j].id);
        m_btnJump[j].LoadBitmaps(kJumpPlaces[j].normal, kJumpPlaces[j].pressed);
    }
    for (int i = 0; i < 2; ++i) {
        createToggle(m_btnSplit[i], kSplitPlaces[i], kVisible);
    }
    for (int c = 0; c < kChannelCount; ++c) {
        // Off and on bitmap ids step by two per channel, so channel c uses
        // IDB_ARCHIVE_CHANNEL1_OFF+2c and IDB_ARCHIVE_CHANNEL1_ON+2c; c=1 uses the base ids plus
        // 2.
        const TogglePlace place{static_cast<UINT>(IDC_CHANNEL_FIRST + c),
                                static_cast<UINT>(IDB_ARCHIVE_CHANNEL1_OFF + 2 * c),
                                static_cast<UINT>(IDB_ARCHIVE_CHANNEL1_ON + 2 * c),
                                Place(kChannelButtonX + kChannelButtonStep * c, kChannelButtonY,
                                      kChannelButtonSize.cx, kChannelButtonSize.cy)};
        createToggle(m_btnChannel[c], place, kVisible);
        m_btnChannel[c].EnableWindow(TRUE);
    }
    CreateSpareControls();
    SetToolTips();
}

// Controls of the window's layout that nothing uses: kept hidden so their ids stay taken.
void CArchiveDlg::CreateSpareControls() {
    const CRect none(0, 0, 0, 0);
    m_btnZoom[0].Create("zp", WS_CHILD | WS_DISABLED, none, this, IDC_ZOOM_PLUS);
    m_btnZoom[1].Create("zm", WS_CHILD | WS_DISABLED, none, this, IDC_ZOOM_MINUS);
    m_btnRecSpare.Create("rec", WS_CHILD, none, this, IDC_REC_SPARE);
    // One hidden static is created per id in the inclusive range, stored at index id less the
    // first id.
    for (UINT id = IDC_CHANNEL_SPARE_FIRST; id <= IDC_CHANNEL_SPARE_LAST; ++id) {
        m_stChannelSpare[id - IDC_CHANNEL_SPARE_FIRST].Create("", WS_CHILD | WS_DISABLED, none,
                                                              this, id);
    }
}

void CArchiveDlg::OnDestroy() {
    // The handle is cleared after closing, so a repeated OnDestroy does not close it twice.
    if (m_hDrawDib != nullptr) {
        DrawDibClose(m_hDrawDib);
        m_hDrawDib = nullptr;
    }
    // m_time lets go of the calendar before the calendar is destroyed, so it is not left pointing
    // at a freed window.
    m_time.SetCalendar(nullptr);
    if (m_pCalendar != nullptr) {
        m_pCalendar->DestroyWindow();
        m_pCalendar.reset();
    }
    CDialog::OnDestroy();
}

void CArchiveDlg::OnClose() {
    // The window lives as long as the view; closing it in archive mode means going back to the
    // live monitor.
    if (m_bArchiveActive) {
        // Outside archive mode a close request does nothing and the window stays.
        OnViewer();
    }
}

void CArchiveDlg::PlaceWindow(BOOL bFullScreen) {
    const CSize screen = GetScreenSize();
    if (bFullScreen) {
        MoveWindow(0, 0, kWidth, kHeight, TRUE);
    } else {
        MoveWindow((screen.cx - kWidth) / 2, (screen.cy - kHeight) / 2, kWidth, kHeight, TRUE);
    }
}

void CArchiveDlg::SetActive(BOOL bActive) {
    // Switching either way stops recording, forgets stale-picture state and sets the key before
    // loss to -1 (none).
    m_bArchiveActive = bActive;
    m_session.StopRecording();
    m_stale.Forget();
    m_nKeyBeforeLoss = -1;
    if (bActive) {
        SetTimer(kTimerStale, kStalePeriod);
    } else {
        KillTimer(kTimerStale);
    }
    if (bActive && !m_recovered.empty()) {
        PostMessage(kMsgTellRecovered); // once the window is up
    }
}

void CArchiveDlg::ResetPictures() {
    // Lights the stop key, clears every picture and the time range, then repaints the whole window
    // with the background erased.
    m_btnPlay[kIndexStop].SetCheck(TRUE);
    m_pictures.ClearAll();
    m_time.ResetRange();
    Invalidate(TRUE);
}

BOOL CArchiveDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Id ranges are tested before the switch; the record key shares OnImagePlay with the five
    // playback keys.
    if ((id >= IDC_FAST_REVERSE && id <= IDC_FAST_FORWARD) || id == IDC_RECORD) {
        OnImagePlay(id);
        return TRUE;
    }
    if (id >= IDC_JUMP_BEGIN && id <= IDC_JUMP_END) {
        OnJumpButton(id);
        return TRUE;
    }
    if (id >= IDC_CHANNEL_FIRST && id <= IDC_CHANNEL_LAST) {
        OnChannelButton(id);
        return TRUE;
    }
    switch (id) {
    case IDC_VIEWER:
        OnViewer();
        return TRUE;
    case IDC_SAVE:
        OnSave();
        return TRUE;
    case IDC_PRINT:
        OnPrint();
        return TRUE;
    case IDC_EVENT:
        OnEventButton();
        return TRUE;
    case IDC_SPLIT_SINGLE:
    case IDC_SPLIT_QUAD:
        OnSplitButton(id);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CArchiveDlg::OnLButtonDown(UINT, CPoint) {
    // Dragging needs a host and works only while that host is not full screen.
    if (m_pHost != nullptr && !m_pHost->IsFullScreen()) {
        platform::StartWindowDrag(this);
    }
}

// ---- playback control

void CArchiveDlg::EnableFileButtons(BOOL bEnable) {
    m_btnSave.EnableWindow(bEnable);
    m_btnPrint.EnableWindow(bEnable);
    m_btnEvent.EnableWindow(bEnable);
}

void CArchiveDlg::DisableFileButtons() {
    // Forgets the counted presses as well as greying the save, print and event keys.
    m_playback.ForgetPresses();
    EnableFileButtons(FALSE);
}

void CArchiveDlg::LightPlayButton(int index) {
    // Exactly the key at index is lit; an index outside 0..4 lights none, and m_nLitKey still
    // stores it.
    for (int k = 0; k < kPlayButtons; ++k) {
        m_btnPlay[k].SetCheck(k == index);
    }
    m_nLitKey = index;
}

void CArchiveDlg::SendPlayback(BOOL bWait) {
    if (m_pLink != nullptr) {
        // The request is always built for the currently selected channel; bWait goes to the link
        // unchanged.
        m_pLink->RequestPlayback(m_playback.Request(m_bySelChannel), bWait);
    }
}

BOOL CArchiveDlg::FillRequestTimes() {
    DWORD start = 0;
    DWORD end = 0;
    // When m_time cannot supply times, m_playback keeps its previous times.
    if (!m_time.FillRequestTimes(&start, &end)) {
        return FALSE;
    }
    m_playback.SetTimes(start, end);
    return TRUE;
}

// A new login has put the calendar back at the range's start: the request goes on from the
// last picture shown, or stays as it was when none was.
PlayRequest CArchiveDlg::ResumeRequest() {
    // When no picture has been shown yet, the request is returned as it was.
    if (m_bLastShownKnown) {
        m_time.JumpTo(m_lastShown);
        FillRequestTimes();
    }
    return m_playback.Request(m_bySelChannel);
}

void CArchiveDlg::StopPlayback() {
    // Shows the established status, stops the playback state, sends the stop request without
    // waiting and lights the stop key.
    ShowLinkStatus(CLinkEvents::kStatusEstablished);
    m_playback.Stop();
    SendPlayback(FALSE);
    m_btnPlay[kIndexStop].SetCheck(TRUE);
}

void CArchiveDlg::OnImagePlay(UINT nID) {
    // k is the key's offset from IDC_FAST_REVERSE; for IDC_RECORD it is compared with
    // kRecordIndex.
    const int k = static_cast<int>(nID - IDC_FAST_REVERSE);
    // Every press is counted first; the save, print and event keys follow what CountPress returns.
    EnableFileButtons(m_playback.CountPress());
    WriteTrace("ArchiveDlg@OnImagePlay => pressed idx %d  \n", k);
    if (k == kRecordIndex) {
        // The record key records what the window shows: playback goes on as it was, and
        // nothing is asked of the recorder.
        if (m_session.IsRecording()) {
            StopRecord("Kill timer(Press Record)\n");
        } else {
            StartRecord();
        }
        return;
    }
    // A playback key that RequestFromKey rejects (date out of range) ends here, leaving the lit
    // key and the reconnect timer unchanged.
    if (k == kIndexStop) {
        OnStopKey();
    } else if (!RequestFromKey(k)) {
        return;
    }
    if (m_pLink != nullptr) {
        // Any accepted key turns off the link's reconnect timer.
        m_pLink->SetReconnectTimer(FALSE, FALSE);
    }
    LightPlayButton(k);
    if (k == kIndexStop) {
        m_playback.PressedStop();
        EnableFileButtons(TRUE);
    }
    // When playback did not start, stop is lit and forward unlit whatever key was pressed.
    if (!m_playback.IsPlaying()) {
        m_btnPlay[kIndexStop].SetCheck(TRUE);
        m_btnPlay[kIndexForward].SetCheck(FALSE);
    }
    if (k == kIndexStop && m_pLink != nullptr) {
        m_pLink->RestartPlaySkip();
    }
}

void CArchiveDlg::OnStopKey() {
    if (m_pLink != nullptr) {
        m_pLink->RestartPlaySkip();
    }
    if (m_session.IsRecording()) {
        StopRecord("Kill timer(Press Stop)\n");
    }
    StopPlayback();
    m_session.StopRecording();
    m_btnRecord.SetCheck(FALSE);
}

BOOL CArchiveDlg::RequestFromKey(int k) {
    // A new key makes the last shown picture and the stale state no longer count.
    m_bLastShownKnown = FALSE;
    m_stale.Forget();
    // The two reverse keys play backwards; reverse and forward use normal speed, and the fast keys
    // use the configured speed (3 by default).
    const BOOL reverse = k == kIndexFastReverse || k == kIndexReverse ? TRUE : FALSE;
    const BYTE speed = k == kIndexReverse || k == kIndexForward ? CPlaybackControl::kNormalSpeed
                                                                : m_settings.byRequestSpeed;
    const BYTE action = m_playback.Play(reverse, speed);
    // When no times can be filled, nothing is sent, but the range text is still drawn and TRUE
    // returned.
    if (FillRequestTimes()) {
        if (!m_time.IsRequestInRange(m_playback.IsReverse())) {
            // A request that would change a running playback stops that playback before the
            // invalid date is reported.
            if (action == PLAY_ACTION_CHANGE) {
                StopPlayback();
            }
            ShowPlayResult(kResultInvalidDate);
            return FALSE;
        }
        SendPlayback(TRUE);
        ShowLinkStatus(CLinkEvents::kStatusEstablished);
        ShowSearchStatus("SEARCHING...");
        // Starts a new search with its picture count at zero.
        m_bSearching = TRUE;
        m_nSearchPictureCount = 0;
    }
    DrawRangeText();
    return TRUE;
}

void CArchiveDlg::PlayFromEvent(DWORD dwEventTime, BYTE channel, BOOL) {
    // A running playback is stopped and given a one-second pause through the message loop before
    // the event is requested.
    if (m_playback.IsPlaying()) {
        StopPlayback();
        platform::MessageLoop::Instance().Block(kStopPauseMs);
    }
    // Switches to the single layout on the event's channel, unless all channels are shown or that
    // channel is already selected.
    if (channel != m_bySelChannel && m_bySelChannel != kAllChannels) {
        m_btnSplit[0].SetCheck(TRUE);
        m_bySelChannel = channel;
        SetLayout(kLayoutSingle);
    }
    m_playback.PlayEvent();
    m_bLastShownKnown = FALSE;
    // Packed fields: bits 31-26 year offset, 25-22 month, 21-17 day, 16-12 hour, 11-6 minute, 5-0
    // second; for example low twelve bits 0x7AD give minute 30 and second 45.
    const int year = static_cast<int>(dwEventTime >> 26 & 0x3F) + kEventBaseYear;
    const int month = static_cast<int>(dwEventTime >> 22 & 0x0F);
    const int day = static_cast<int>(dwEventTime >> 17 & 0x1F);
    const int hour = static_cast<int>(dwEventTime >> 12 & 0x1F);
    const int minute = static_cast<int>(dwEventTime >> 6 & 0x3F);
    const int second = static_cast<int>(dwEventTime & 0x3F);
    TRACE("tmp date: %x -> %04d-%02d-%02d %02d:%02d:%02d\r\n", dwEventTime, year, month, day, hour,
          minute, second);
    m_time.m_dtRequest = COleDateTime(year, month, day, hour, minute, second);
    if (m_pLink != nullptr) {
        // Version-1 recorders get second counts from the event to the range end; others get the
        // event's packed date and time. Without a link, no times are set.
        if (m_pLink->Version() == DVR_VERSION_1) {
            // Such recorders count seconds since 1970: the event's moment is converted too.
            m_playback.SetTimes(CArchiveTime::MakeTime(year, month, day, hour, minute, second),
                                MakeTimeOf(m_time.m_dtEnd));
        } else {
            m_playback.SetTimes(CArchiveTime::PackDate(m_time.m_dtRequest),
                                CArchiveTime::PackTime(m_time.m_dtRequest));
        }
    }
    SendPlayback(TRUE);
    ShowLinkStatus(CLinkEvents::kStatusEstablished);
    DrawRangeText();
    if (m_pLink != nullptr) {
        m_pLink->SetReconnectTimer(FALSE, FALSE);
    }
    // Lights forward, as the event plays forwards.
    LightPlayButton(kIndexForward);
}

void CArchiveDlg::ShowPlayResult(BYTE result) {
    // An unknown result code draws empty text.
    const char* text = "";
    switch (result) {
    case kResultError:
        text = "## ERROR ##";
        break;
    case kResultNoImage:
        text = "# No Search Image #";
        break;
    case kResultPlayEnd:
        text = "## Play End ##";
        break;
    case kResultInvalidDate:
        text = "## Invalid Date ##";
        break;
    default:
        break;
    }
    // Whatever the result, the response timer is stopped, playback is marked ended and the stop
    // key is lit.
    DrawStatusText(kPlayResultRect, text, DT_LEFT, TRUE);
    if (m_pLink != nullptr) {
        m_pLink->SetResponseTimer(FALSE);
        WriteTrace("5 false\r\n");
    }
    m_playback.Ended();
    LightPlayButton(kIndexStop);
}

// ---- closing

void CArchiveDlg::OnViewer() {
    // Playback is stopped even when leaving is then refused because a file is being saved.
    // Otherwise the window pauses one second, closes the event list, then returns to live through
    // the host; with no host it posts WM_CLOSE to the main window.
    OnImagePlay(IDC_STOP);
    if (m_session.IsSaving()) {
        MessageBox(this, kSavingRefusal, kCaption, MB_OK);
        return;
    }
    platform::MessageLoop::Instance().Block(kStopPauseMs);
    CloseEventList();
    if (m_pHost != nullptr) {
        m_pHost->ReturnToLive();
    } else if (AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != nullptr) {
        AfxGetApp()->m_pMainWnd->PostMessage(WM_CLOSE);
    }
}
