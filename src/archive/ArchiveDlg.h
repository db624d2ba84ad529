#pragma once
// The archive window: search and playback of the recorder's recordings, one channel or all
// four. Shown in place of the main frame while the application is in archive mode, hidden
// otherwise. Its implementation is cut by subject: window, buttons and playback control
// (ArchiveDlg.cpp), the display (ArchiveDlgDisplay.cpp), snapshots and printing
// (ArchiveDlgSnapshot.cpp), AVI recording (ArchiveDlgRecord.cpp) and the event list
// (ArchiveDlgEvent.cpp).

#include "archive/ArchiveHost.h"
#include "archive/ArchiveTime.h"
#include "archive/ArchiveTimeHost.h"
#include "archive/AviRecorder.h"
#include "archive/PlaybackControl.h"
#include "archive/RecordSession.h"
#include "codec/PictureSlots.h"
#include "codec/StalePictures.h"
#include "controls/StaticButton.h"
#include "controls/ZipSliderCtl.h"
#include "link/LinkRequests.h"
#include "link/PlaybackEvents.h"
#include "platform/BitmapButton.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/DrawDib.h"
#include "platform/Static.h"

#include <memory>
#include <string>

class CRemoteControl;
class CEventDlg;
class CCalWnd;
class ArchiveProbe;

class CArchiveDlg : public CDialog, public CArchiveTimeHost, public CPlaybackEvents {
public:
    static constexpr UINT IDD = 178;
    static constexpr int kChannelCount = 4;
    static constexpr BYTE kAllChannels = 255;
    static constexpr int kPlayButtons = 5;
    static constexpr int kJumpButtons = 4;
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr CRect kPictureArea{14, 19, 754, 579};
    static constexpr const char* kLogoFile = "blogo.bmp";

    // Layout words: panes in the high byte, layout key in the low byte.
    static constexpr WORD kLayoutSingle = 0x0100;
    static constexpr WORD kLayoutQuad = 0x0401;

    // Control ids.
    static constexpr UINT IDC_VIEWER = 1049;
    static constexpr UINT IDC_SAVE = 1050;
    static constexpr UINT IDC_PRINT = 1051;
    static constexpr UINT IDC_EVENT = 1052;
    static constexpr UINT IDC_ZOOM_PLUS = 1053;
    static constexpr UINT IDC_ZOOM_MINUS = 1054;
    static constexpr UINT IDC_SPLIT_SINGLE = 1057;
    static constexpr UINT IDC_SPLIT_QUAD = 1058;
    static constexpr UINT IDC_CHANNEL_FIRST = 1059;
    static constexpr UINT IDC_CHANNEL_LAST = 1062;
    static constexpr UINT IDC_CHANNEL_SPARE_FIRST = 1063;
    static constexpr UINT IDC_CHANNEL_SPARE_LAST = 1074;
    static constexpr UINT IDC_FAST_REVERSE = 1075;
    static constexpr UINT IDC_REVERSE = 1076;
    static constexpr UINT IDC_STOP = 1077;
    static constexpr UINT IDC_FORWARD = 1078;
    static constexpr UINT IDC_FAST_FORWARD = 1079;
    static constexpr UINT IDC_JUMP_BEGIN = 1080;
    static constexpr UINT IDC_HOUR_BACK = 1081;
    static constexpr UINT IDC_HOUR_FORWARD = 1082;
    static constexpr UINT IDC_JUMP_END = 1083;
    static constexpr UINT IDC_ACTIVITY = 1084;
    static constexpr UINT IDC_TIME_SLIDER = 1085;
    static constexpr UINT IDC_REC_SPARE = 1087;
    static constexpr UINT IDC_RECORD = 1106;
    // The AVI segment timer.
    static constexpr UINT kTimerSegment = 31;
    // Looks for panes gone quiet during playback, once a second.
    static constexpr UINT kTimerStale = 32;
    static constexpr UINT kStalePeriod = 1000;
    // Index of the record key in the playback handler.
    static constexpr int kRecordIndex = static_cast<int>(IDC_RECORD - IDC_FAST_REVERSE);

    // Codes of ShowPlayResult.
    static constexpr BYTE kResultError = 0;
    static constexpr BYTE kResultNoImage = 2;
    static constexpr BYTE kResultPlayEnd = 3;
    static constexpr BYTE kResultInvalidDate = 4;

    // The watch, when given, sees each of the recorder's notes on its worker thread before the
    // window is told: a test holds a worker there.
    explicit CArchiveDlg(CAviRecorder::Notifier watch = nullptr);
    ~CArchiveDlg() override;

    // Creates the hidden window and ties it to its host and the link; FALSE when the window
    // cannot be created.
    BOOL Create(CArchiveHost* pHost, CRemoteControl* pLink);
    // The settings of the view; unfinished AVI files that a crash left in the record folder are
    // recovered the first time the folder is seen, and the operator is told on entering archive
    // mode.
    void SetSettings(const ArchiveSettings& settings);
    // Archive mode starts or ends; a recording under way is ended either way.
    void SetActive(BOOL bActive);
    const CPictureSlots& Pictures() const { return m_pictures; }
    // Full screen: the window covers the screen from its corner; windowed: centred.
    void PlaceWindow(BOOL bFullScreen);
    // Start of archive mode: Stop lit, no pictures.
    void ResetPictures();

    // Playback keys 1075 to 1079, and the record key 1106, which only records.
    void OnImagePlay(UINT nID);
    // The playback state behind the keys.
    CPlaybackControl& Playback() { return m_playback; }
    // The AVI recording under way, if any.
    const CRecordSession& Session() const { return m_session; }
    // A double click in the event list: plays the event's channel from its moment.
    void PlayFromEvent(DWORD dwEventTime, BYTE channel, BOOL bFlag);
    // The event list asks the recorder again: the file keys wait for the next playback.
    void DisableFileButtons();

    // What the link tells the window, and asks of it.
    BOOL IsShowing() const override { return m_bArchiveActive; }
    BOOL IsPlaying() const override { return m_playback.IsPlaying(); }
    PlayRequest ResumeRequest() override;
    void OnArchiveRange(DWORD w1, DWORD w2, DWORD w3, DWORD w4) override;
    void OnPlaybackPosition(DWORD dwCalendarTime) override;
    void OnFoundTime(DWORD dwDateWord, DWORD dwTimeWord) override;
    void OnPlayResult(BYTE result) override { ShowPlayResult(result); }
    void OnPlaybackPicture() override;
    // Virtual: tests count what the link tells the window.
    void OnEventFileStored() override;
    void OnPlaybackActivity() override { ToggleActivity(); }
    bool HasChannel(int channel) const override { return m_pictures.Has(channel); }
    CSize PaneSize(int channel) const override;
    void ShowPicture(int channel, const CJpegFrame* pHolder, BYTE evenField) override;
    void ForgetPicture(int channel, const BYTE* pBits) override;

    void ShowPlayResult(BYTE result);
    void ShowSearchStatus(const std::string& text);
    void ToggleActivity();

    // Status line of the window: the link's state, or a text of the window's own.
    void ShowLinkStatus(int code);
    void ShowStatusLine(const std::string& text);
    void ShowRecordStatus(const std::string& text);

    // Display.
    void SetLayout(WORD wLayout);
    // Virtual: the benchmark counts what the link asks of the window.
    virtual void DrawChannel(int channel, CDC* pDC);
    void DrawTimeText(DWORD dwTime, CDC* pDC);
    void DrawTimeText(DWORD dwTime) override;
    void InvalidateTimeView() override;
    void DrawRangeText();
    void DrawPictureTime(CDC* pDC);
    void DrawLogo(CDC* pDC);
    void DrawAll(CDC* pDC);
    // The requested day and time as the text under the range rows shows them.
    std::string RequestTimeText() const;
    // The last picture's moment, "YYYY-MM-DD hh-mm-ss"; also names snapshot and AVI files.
    std::string GetPictureTimeText() const;

    // Esc, space and the arrow keys while the window is in archive mode.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Snapshot and print keys.
    void OnSave();
    void OnPrint();
    // The event key: the recorder's event log in a list.
    void OnEventButton();
    // Closes the event list when it is open.
    void CloseEventList();
    // The event list open over the window, which tells it when it opens and closes.
    CEventDlg* EventList() const { return m_pEventDlg; }
    void SetEventList(CEventDlg* pList) { m_pEventDlg = pList; }

    // AVI recording, started and stopped by the record key and by every stop path
    // (ArchiveDlgRecord.cpp).
    void StartRecord();
    void StopRecord(const char* reason);
    // Segment length in milliseconds from the "Record Duration" setting.
    int GetSegmentLength() const;
    // Hands the picture area to the recorder.
    void CaptureFrame();
    // The same for the pictures drawn since the last capture, unless the recorder is behind:
    // then the capture waits for its note, and what is drawn meanwhile joins it.
    void CaptureDrawn();
    std::string MakeAviFileName() const;
    // A picture was drawn: while recording it is captured once the drawing is done.
    void NotePictureDrawn();

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnClose() override;
    // Shown, the window takes the keyboard: its keys act before any control's.
    void OnShowWindow(BOOL bShow) override;
    void OnTimer(UINT nIDEvent) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();
    void CreateSpareControls();
    void SetToolTips();
    // Moves the time of day by seconds, as the slider would.
    void StepTimeOfDay(int seconds);
    void CreateCalendar();
    void OnViewer();
    void OnSplitButton(UINT nID);
    void OnChannelButton(UINT nID);
    void OnJumpButton(UINT nID);
    // The operator picked a day in the calendar: the request text shows it.
    void OnDatePicked();
    // Sends the playback request and switches the link's reconnection off meanwhile.
    void SendPlayback(BOOL bWait);
    // The stop key: recording and playback end.
    void OnStopKey();
    // The request of a direction key, sent when its moment is in range; FALSE when it was
    // refused as an invalid date.
    BOOL RequestFromKey(int k);
    // Sends a stop request and marks playback stopped with Stop lit.
    void StopPlayback();
    // Fills the link's request words from the calendar's day and the slider's time; FALSE
    // without a calendar.
    BOOL FillRequestTimes();
    void LightPlayButton(int index);
    void EnableFileButtons(BOOL bEnable);
    void DrawStatusText(const CRect& rect, const std::string& text, UINT format, BOOL bFill);
    CFont* SmallFont();

    // Tests set up the state the operator's and the link's earlier steps would have left.
    friend class ArchiveProbe;

    CArchiveHost* m_pHost = nullptr;
    CRemoteControl* m_pLink = nullptr;
    CEventDlg* m_pEventDlg = nullptr;

    std::unique_ptr<CCalWnd> m_pCalendar;
    // The recorded range, the request moment, the picture time, the slider's time of day.
    CArchiveTime m_time;

    BYTE m_bySelChannel = kAllChannels;
    BOOL m_bSearching = FALSE;
    int m_nSearchPictureCount = 0;
    BOOL m_bArchiveActive = FALSE;

    // AVI recording state.
    CRecordSession m_session;
    // Its workers' notes come back as posted messages.
    CAviRecorder m_recorder;

    // Per-channel pictures, borrowed from the link's holders, and the drawing state.
    CPictureSlots m_pictures{kChannelCount};
    CRect m_rcCell[kChannelCount];
    CRect m_rcPicture;
    HDRAWDIB m_hDrawDib = nullptr;
    CBitmap m_bmpSkin;
    CBitmap m_bmpLogo;

    CBitmapButton m_btnViewer;
    CBitmapButton m_btnSave;
    CBitmapButton m_btnPrint;
    CBitmapButton m_btnEvent;
    CBitmapButton m_btnJump[kJumpButtons];
    CStaticButton m_btnPlay[kPlayButtons];
    CStaticButton m_btnRecord;
    CStaticButton m_btnSplit[2];
    CStaticButton m_btnChannel[kChannelCount];
    CStaticButton m_btnActivity;
    CZipSliderCtl m_sliderTime;

    // Panes whose channel went quiet during playback are dimmed and say since when.
    void MarkStalePanes();
    CStalePictures m_stale{kChannelCount};
    BOOL m_bStaleShown[kChannelCount] = {};
    // The play key lit when the link went away, lit again when pictures come back; -1: none.
    int m_nKeyBeforeLoss = -1;
    int m_nLitKey = -1;

    // The moment of the last picture shown since the operator's last request, which playback
    // resumes from after a reconnection.
    void NoteLastShown();
    COleDateTime m_lastShown;
    BOOL m_bLastShownKnown = FALSE;

    ArchiveSettings m_settings;
    CPlaybackControl m_playback;
    CFont m_fontSmall;
    CFont m_fontLarge;

    static constexpr CRect kPlayResultRect{840, 380, 955, 400};

    // AVI recording.
    static constexpr int kCaptureLeft = 8;
    static constexpr int kCaptureTop = 19;
    // Posted to itself: capture what was just drawn; and the recorder's notes, one message
    // number per note.
    static constexpr UINT kMsgCaptureFrame = WM_USER + 0x131;
    static constexpr UINT kMsgTellRecovered = WM_USER + 0x132;
    static constexpr UINT kMsgRecorderNote = WM_USER + 0x140;
    void EndCapture();
    void CapturePicture(std::unique_ptr<CBitmap> bitmap);
    void StartSaveWorker();
    void OnRecorderNote(UINT note, WPARAM wParam);
    // A file failed: the recording ends and what it captured since is saved.
    void EndRecordingOnFailure();
    void OnSaveFinished(WPARAM result);
    void TellRecovered();
    // The folder snapshots and recordings go to now; when the record folder is not one, the
    // operator is told where they go instead, once for each place.
    std::string RecordFolder();
    std::string m_strFallbackTold;
    // The record folder last searched for unfinished files, and the files recovered there that
    // the operator has not been told of.
    std::string m_strRecoveryFolder;
    std::vector<std::string> m_recovered;
    // "Recording" is on the status line: nothing has drawn over it since.
    BOOL m_bRecordingShown = FALSE;

    CButton m_btnZoom[2];
    CButton m_btnRecSpare;
    CStatic m_stChannelSpare[IDC_CHANNEL_SPARE_LAST - IDC_CHANNEL_SPARE_FIRST + 1];
};
