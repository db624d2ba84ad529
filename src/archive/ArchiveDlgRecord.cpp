// The archive window's AVI recording: segments timed on the user-interface thread, pictures
// captured from the window and handed to the recorder's workers, whose reports come back as
// posted messages.
#include "archive/ArchiveDlg.h"

#include "config/CalWnd.h"

#include "platform/AviWriter.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/TraceConsole.h"
#include "platform/UserPaths.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kTextRecording = "Recording";
constexpr const char* kTextSaving = "Saving";
constexpr const char* kTextSavingOk = "Saving OK";
constexpr const char* kTextLostFormat = "Lost %ld";
constexpr const char* kTextListFull = "Can Not Record Images Any More!";
constexpr const char* kTextSaveFailedFormat = "Can Not Save AVI File! %ld Frames Lost.";
constexpr const char* kMessageCaption = "Tavorin";
constexpr const char* kAviExtension = ".avi";
constexpr const char* kRecoveredSuffix = " (recovered)";
constexpr const char* kTextFallbackFormat =
    "The record folder \"%s\" is not there. Pictures and recordings are saved in %s";
constexpr const char* kTextRecoveredFormat =
    "Recordings cut short by a crash were completed in %s:\n%s";

} // namespace

void CArchiveDlg::SetSettings(const ArchiveSettings& settings) {
    m_settings = settings;
    const std::string folder = CRecordSession::EnterRecordFolder(settings.strRecordPath);
    // A folder already searched is not searched again; recovered names wait in m_recovered until
    // TellRecovered shows them.
    if (folder == m_strRecoveryFolder) {
        return;
    }
    m_strRecoveryFolder = folder;
    // Names are appended, so recoveries in several folders add up until they are told.
    for (const std::string& name :
         platform::AviWriter::RecoverUnfinished(folder, kRecoveredSuffix)) {
        m_recovered.push_back(name);
    }
}

void CArchiveDlg::TellRecovered() {
    // Nothing was recovered: no box.
    if (m_recovered.empty()) {
        return;
    }
    std::string names;
    for (const std::string& name : m_recovered) {
        names += name + "\n";
    }
    // Emptied before the box, so each recovered file is told of once.
    m_recovered.clear();
    // The buffer is sized from the format plus both inserted texts plus one byte for the
    // terminator, which covers the formatted length.
    std::vector<char> text(std::strlen(kTextRecoveredFormat) + m_strRecoveryFolder.size() +
                           names.size() + 1);
    std::snprintf(text.data(), text.size(), kTextRecoveredFormat, m_strRecoveryFolder.c_str(),
                  names.c_str());
    MessageBox(this, text.data(), kMessageCaption, MB_OK | MB_ICONINFORMATION);
}

std::string CArchiveDlg::RecordFolder() {
    BOOL bFellBack = FALSE;
    const std::string folder =
        CRecordSession::EnterRecordFolder(m_settings.strRecordPath, &bFellBack);
    // The configured path and the folder actually used form the key; the warning appears once for
    // each distinct pair.
    const std::string told = m_settings.strRecordPath + '\n' + folder;
    if (bFellBack && told != m_strFallbackTold) {
        m_strFallbackTold = told;
        std::vector<char> text(std::strlen(kTextFallbackFormat) + told.size() + 1);
        std::snprintf(text.data(), text.size(), kTextFallbackFormat,
                      m_settings.strRecordPath.c_str(), folder.c_str());
        MessageBox(this, text.data(), kMessageCaption, MB_OK | MB_ICONWARNING);
    }
    return folder;
}

int CArchiveDlg::GetSegmentLength() const {
    return CRecordSession::SegmentLength(m_settings.byRecordDuration);
}

void CArchiveDlg::StartRecord() {
    // The length is read before the check, but it is used only when a recording starts.
    const int t = GetSegmentLength();
    // A start while already recording is ignored.
    if (m_session.IsRecording()) {
        return;
    }
    // The session starts in the folder in use, the lost count is reset, capture starts, the first
    // frame is taken at once, and then the segment timer is armed.
    m_session.Start(RecordFolder());
    WriteTrace("\r\nSTART TIMER...!!timeOut:%d\n", t);
    m_recorder.ResetLostFrames();
    m_recorder.StartCapture(m_session.Folder());
    CaptureFrame();
    const UINT timer = SetTimer(kTimerSegment, static_cast<UINT>(t));
    WriteTrace("Start Timer %d\r\n", timer);
}

void CArchiveDlg::StopRecord(const char* reason) {
    // The timer is killed first, so that no segment tick arrives after the stop.
    KillTimer(kTimerSegment);
    WriteTrace("%s", reason);
    m_session.StopRecording();
    // Capture ends before the save worker starts, so the file gets every frame captured.
    EndCapture();
    StartSaveWorker();
    m_btnRecord.SetCheck(FALSE);
}

void CArchiveDlg::EndCapture() {
    m_session.EndCapture();
    m_recorder.StopCapture();
}

std::string CArchiveDlg::MakeAviFileName() const {
    return GetPictureTimeText() + kAviExtension;
}

void CArchiveDlg::NotePictureDrawn() {
    // The session decides whether a capture is due; posting the message delays it until after this
    // drawing finishes.
    if (m_session.NotePictureDrawn()) {
        // Captured once this drawing is done, with the picture time on it.
        PostMessage(kMsgCaptureFrame);
    }
}

void CArchiveDlg::CaptureFrame() {
    // Everything drawn so far goes into this capture, also what waited for the worker.
    m_session.Captured();
    // "Recording" is drawn only when nothing has covered it since it was last drawn.
    if (!m_bRecordingShown) {
        ShowRecordStatus(kTextRecording);
        m_bRecordingShown = TRUE;
    }
    CapturePicture(m_recorder.TakePicture());
}

void CArchiveDlg::CaptureDrawn() {
    // Not recording: the pending drawn state is marked captured and dropped.
    if (!m_session.IsRecording()) {
        m_session.Captured();
        return;
    }
    // A recorder that cannot keep up gets fewer, fuller captures instead of a backlog that
    // would cost the display a fresh picture buffer per capture.
    if (!m_session.HasNewPicture() || m_recorder.IsBehind()) {
        // A recorder that is behind is captured again on its kNoteCaughtUp note, together with
        // everything drawn meanwhile.
        return;
    }
    CaptureFrame();
}

void CArchiveDlg::CapturePicture(std::unique_ptr<CBitmap> bitmap) {
    CClientDC dc(this);
    CDC memDC;
    // On failure, the drawn rects are left untaken and the bitmap is released when it goes out of
    // scope.
    if (!dc.IsValid() || bitmap == nullptr || !memDC.CreateCompatibleDC(&dc)) {
        return;
    }
    // The capture worker keeps the frame before; only what was drawn since is copied here.
    const CRect area(0, 0, CAviRecorder::kFrameWidth, CAviRecorder::kFrameHeight);
    std::vector<CRect> drawn;
    for (const CRect& rect : TakeDrawnRects()) {
        CRect inside = rect;
        // Window rects move to frame coordinates and are clipped to the frame; for example,
        // (14,19,754,579) becomes (6,0,746,560) before clipping.
        inside.OffsetRect(-kCaptureLeft, -kCaptureTop);
        inside = inside.Intersect(area);
        if (!inside.IsRectEmpty()) {
            drawn.push_back(inside);
        }
    }
    // When the recorder wants a whole picture, one rect covering the frame replaces the drawn
    // ones.
    const bool whole = m_recorder.WantsWholePicture() != FALSE;
    if (whole) {
        drawn.assign(1, area);
    }
    CBitmap* old = memDC.SelectObject(bitmap.get());
    for (const CRect& rect : drawn) {
        memDC.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &dc,
                     kCaptureLeft + rect.left, kCaptureTop + rect.top, SRCCOPY);
    }
    memDC.SelectObject(old);
    const std::int64_t now = platform::MessageLoop::Instance().Now();
    // Files are named from the current picture time at each capture.
    m_recorder.NameFiles(MakeAviFileName());
    if (whole) {
        m_recorder.QueueFrame(std::move(bitmap), now);
    } else {
        m_recorder.QueueDrawn(std::move(bitmap), std::move(drawn), now);
    }
}

void CArchiveDlg::StartSaveWorker() {
    m_session.SaveStarted();
    m_recorder.StartSave(MakeAviFileName());
}

void CArchiveDlg::OnTimer(UINT nIDEvent) {
    if (nIDEvent == kTimerStale) {
        MarkStalePanes();
        return;
    }
    if (nIDEvent != kTimerSegment) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    const int t = GetSegmentLength();
    // The segment timer fires once: each tick kills it, and OnSaveFinished arms it again.
    KillTimer(kTimerSegment);
    WriteTrace("Kill timer(OnTimer)\n");
    const int remain = m_session.SegmentPassed(t);
    // The mode changed during this segment.
    if (!m_session.IsRecording()) {
        // Recording was ended by a change of mode: save what was collected, start nothing.
        EndCapture();
        StartSaveWorker();
        m_btnRecord.SetCheck(FALSE);
        return;
    }
    // Each segment tick hands the frames captured so far to a save.
    StartSaveWorker();
    // No time remains: this was the last segment.
    if (remain < 1) {
        m_session.StopRecording();
        EndCapture();
        m_btnRecord.SetCheck(FALSE);
        WriteTrace("RECORD FINISHED...!!\n");
        return;
    }
    // The first frame of the next segment; its timer is armed only when the save finishes.
    CaptureFrame();
    if (remain >= t) {
        WriteTrace("timer RECORD REMAIN TIME %d>=%d...!!\n", remain, t);
    } else {
        WriteTrace("timer RECORD REMAIN TIME %d<%d...!!\n", remain, t);
    }
}

LRESULT CArchiveDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgCaptureFrame) {
        CaptureDrawn();
        return 0;
    }
    if (message == kMsgTellRecovered) {
        TellRecovered();
        return 0;
    }
    // Note n arrives as kMsgRecorderNote + n for n from 1 to kNoteLast; kMsgRecorderNote itself is
    // not a note.
    if (message > kMsgRecorderNote && message <= kMsgRecorderNote + CAviRecorder::kNoteLast) {
        OnRecorderNote(message - kMsgRecorderNote, wParam);
        return 0;
    }
    if (message == CCalWnd::kMsgDatePicked) {
        OnDatePicked();
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

void CArchiveDlg::OnRecorderNote(UINT note, WPARAM wParam) {
    switch (note) {
    case CAviRecorder::kNoteSaveStarted:
        ShowRecordStatus(kTextSaving);
        break;
    case CAviRecorder::kNoteSaveFinished:
        OnSaveFinished(wParam);
        break;
    case CAviRecorder::kNoteCaughtUp:
        CaptureDrawn();
        break;
    case CAviRecorder::kNoteWriteFailed:
        EndRecordingOnFailure();
        break;
    case CAviRecorder::kNoteFrameRefused:
        // Once per recording: a box per dropped picture would keep the keys from the operator.
        // The frames dropped are counted.
        if (m_session.TakeRefusalToTell()) {
            MessageBox(this, kTextListFull, kMessageCaption, MB_OK);
        }
        break;
    default:
        break;
    }
}

void CArchiveDlg::EndRecordingOnFailure() {
    // A disk that takes no more ends the recording at once; what was captured is still tried.
    m_session.SaveFailed();
    if (m_session.IsRecording()) {
        KillTimer(kTimerSegment);
        m_session.StopRecording();
        m_btnRecord.SetCheck(FALSE);
    }
    // Frames still being captured are ended and handed to one last save.
    if (m_session.IsCapturing()) {
        EndCapture();
        StartSaveWorker();
    }
}

void CArchiveDlg::OnSaveFinished(WPARAM result) {
    m_recorder.ReapWorkers();
    m_session.SaveFinished();
    // A failed save ends the recording in the same way as a write failure.
    if (result == CAviRecorder::kSaveFailed) {
        EndRecordingOnFailure();
    }
    // Once a save has failed, every later finish shows the lost count, and the box appears only
    // once.
    if (m_session.HasSaveFailed()) {
        // The frames lost stay in the status; the operator is told once the saves are over.
        const long lost = m_recorder.GetLostFrames();
        char status[32];
        std::snprintf(status, sizeof(status), kTextLostFormat, lost);
        ShowRecordStatus(status);
        if (m_session.TakeFailureToTell()) {
            char text[96];
            std::snprintf(text, sizeof(text), kTextSaveFailedFormat, lost);
            MessageBox(this, text, kMessageCaption, MB_OK | MB_ICONWARNING);
        }
        return;
    }
    if (result == CAviRecorder::kSaved) {
        ShowRecordStatus(kTextSavingOk);
    }
    // Not recording: only a capture left open by a change of mode is still saved.
    if (!m_session.IsRecording()) {
        if (m_session.IsCapturing()) {
            // Ended by a change of mode while this file was written: save the rest.
            EndCapture();
            StartSaveWorker();
            m_btnRecord.SetCheck(FALSE);
        }
        return;
    }
    const int t = GetSegmentLength();
    const int remain = m_session.Remaining();
    // The next segment's timer runs for the full length, or for what remains; for example, t =
    // 60000 with 30000 remaining arms it for 30000.
    CaptureFrame();
    if (remain >= t) {
        const UINT timer = SetTimer(kTimerSegment, static_cast<UINT>(t));
        WriteTrace("save avi RECORD REMAIN TIME %d>=%d...!! timer %d\n", remain, t, timer);
    } else {
        const UINT timer = SetTimer(kTimerSegment, static_cast<UINT>(remain));
        WriteTrace("save avi RECORD REMAIN TIME %d<%d...!! timer %d\n", remain, t, timer);
    }
}
