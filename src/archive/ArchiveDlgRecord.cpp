// The archive window's AVI recording: segments timed on the user-interface thread, pictures
// captured from the window and handed to the recorder's workers, whose reports come back as
// posted messages.
#include "archive/ArchiveDlg.h"

#include "app/Debug.h"
#include "monitor/TavorinView.h"
#include "platform/MessageBox.h"
#include "platform/UserPaths.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kTextRecording = "Recording";
constexpr const char* kTextSaving = "Saving";
constexpr const char* kTextSavingOk = "Saving OK";
constexpr const char* kTextLostFormat = "Lost %ld";
constexpr const char* kTextListFull = "Can Not Record Images Any More!";
constexpr const char* kTextSaveFailedFormat = "Can Not Save AVI File! %ld Frames Lost.";
constexpr const char* kMessageCaption = "Tavorin";
constexpr const char* kDefaultRecordFolder = "RECORD";
constexpr const char* kAviExtension = ".avi";

// Segment length in milliseconds by the "Record Duration" choice (1-based); others 15 s.
constexpr int kSegmentLengths[] = {3000,  5000,  10000, 15000, 20000, 25000, 30000,
                                   35000, 40000, 45000, 50000, 55000, 60000};
constexpr int kDefaultSegmentLength = 15000;

} // namespace

int CArchiveDlg::GetSegmentLength() const {
    const int choice = m_pView != nullptr ? m_pView->m_byRecordDuration : 0;
    if (choice >= 1 && choice <= static_cast<int>(std::size(kSegmentLengths))) {
        return kSegmentLengths[choice - 1];
    }
    return kDefaultSegmentLength;
}

void CArchiveDlg::StartRecord() {
    const int t = GetSegmentLength();
    if (m_bRecording) {
        return;
    }
    m_nRecordRemain = kRecordTotalMs;
    m_bRecording = TRUE;
    WriteTrace("\r\nSTART TIMER...!!timeOut:%d\n", t);
    // The folder is fixed for the whole recording; the process's folder never changes.
    m_strRecordFolder = EnterRecordFolder(m_pView != nullptr ? m_pView->m_szRecordPath : "");
    m_recorder.ResetLostFrames();
    m_bSaveFailed = FALSE;
    m_bSaveFailureShown = FALSE;
    m_bCaptureOn = TRUE;
    m_recorder.StartCapture();
    CaptureFrame();
    const UINT timer = SetTimer(kTimerSegment, static_cast<UINT>(t));
    WriteTrace("Start Timer %d\r\n", timer);
}

void CArchiveDlg::StopRecord(const char* reason) {
    KillTimer(kTimerSegment);
    WriteTrace("%s", reason);
    m_bRecording = FALSE;
    EndCapture();
    StartSaveWorker();
    m_btnRecord.SetCheck(FALSE);
}

void CArchiveDlg::EndCapture() {
    m_bCaptureOn = FALSE;
    m_bNewPicture = FALSE;
    m_recorder.StopCapture();
}

std::string CArchiveDlg::EnterRecordFolder(const std::string& folder) const {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path here = fs::current_path(error);
    if (!folder.empty() && platform::IsDirectory(folder)) {
        return fs::absolute(folder, error).lexically_normal().string();
    }
    const fs::path fallback = here / kDefaultRecordFolder;
    if (platform::IsDirectory(fallback.string())) {
        return fallback.string();
    }
    return here.string();
}

std::string CArchiveDlg::MakeAviFileName() const {
    return GetPictureTimeText() + kAviExtension;
}

void CArchiveDlg::NotePictureDrawn() {
    if (m_bRecording && !m_bNewPicture) {
        m_bNewPicture = TRUE;
        // Captured once this drawing is done, with the picture time on it.
        PostMessage(kMsgCaptureFrame);
    }
}

void CArchiveDlg::CaptureFrame() {
    // Everything drawn so far goes into this capture, also what waited for the worker.
    m_bNewPicture = FALSE;
    if (!m_bRecordingShown) {
        ShowRecordStatus(kTextRecording);
        m_bRecordingShown = TRUE;
    }
    CapturePicture(m_recorder.TakePicture());
}

void CArchiveDlg::CaptureDrawn() {
    if (!m_bRecording) {
        m_bNewPicture = FALSE;
        return;
    }
    // A recorder that cannot keep up gets fewer, fuller captures instead of a backlog that
    // would cost the display a fresh picture buffer per capture.
    if (!m_bNewPicture || m_recorder.IsBehind()) {
        return;
    }
    CaptureFrame();
}

void CArchiveDlg::CapturePicture(std::unique_ptr<CBitmap> bitmap) {
    CClientDC dc(this);
    CDC memDC;
    if (!dc.IsValid() || bitmap == nullptr || !memDC.CreateCompatibleDC(&dc)) {
        return;
    }
    // The capture worker keeps the frame before; only what was drawn since is copied here.
    const CRect area(0, 0, CAviRecorder::kFrameWidth, CAviRecorder::kFrameHeight);
    std::vector<CRect> drawn;
    for (const CRect& rect : TakeDrawnRects()) {
        CRect inside = rect;
        inside.OffsetRect(-kCaptureLeft, -kCaptureTop);
        inside = inside.Intersect(area);
        if (!inside.IsRectEmpty()) {
            drawn.push_back(inside);
        }
    }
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
    if (whole) {
        m_recorder.QueueFrame(std::move(bitmap));
    } else {
        m_recorder.QueueDrawn(std::move(bitmap), std::move(drawn));
    }
}

void CArchiveDlg::StartSaveWorker() {
    ++m_nSavesRunning;
    m_bAviSaving = TRUE;
    m_recorder.StartSave(m_strRecordFolder, MakeAviFileName());
}

void CArchiveDlg::OnTimer(UINT nIDEvent) {
    if (nIDEvent != kTimerSegment) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    const int t = GetSegmentLength();
    KillTimer(kTimerSegment);
    WriteTrace("Kill timer(OnTimer)\n");
    m_nRecordRemain -= t;
    if (!m_bRecording) {
        // Recording was ended by a change of mode: save what was collected, start nothing.
        EndCapture();
        StartSaveWorker();
        m_btnRecord.SetCheck(FALSE);
        return;
    }
    StartSaveWorker();
    if (m_nRecordRemain < 1) {
        m_bRecording = FALSE;
        EndCapture();
        m_btnRecord.SetCheck(FALSE);
        WriteTrace("RECORD FINISHED...!!\n");
        return;
    }
    CaptureFrame();
    if (m_nRecordRemain >= t) {
        WriteTrace("timer RECORD REMAIN TIME %d>=%d...!!\n", m_nRecordRemain, t);
    } else {
        WriteTrace("timer RECORD REMAIN TIME %d<%d...!!\n", m_nRecordRemain, t);
    }
}

LRESULT CArchiveDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgCaptureFrame) {
        CaptureDrawn();
        return 0;
    }
    if (message > kMsgRecorderNote && message <= kMsgRecorderNote + CAviRecorder::kNoteLast) {
        OnRecorderNote(message - kMsgRecorderNote, wParam);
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
    case CAviRecorder::kNoteFrameRefused:
        // One box at a time; the frames dropped meanwhile are counted.
        if (!m_bRefusalShown) {
            m_bRefusalShown = TRUE;
            MessageBox(this, kTextListFull, kMessageCaption, MB_OK);
            m_bRefusalShown = FALSE;
        }
        break;
    default:
        break;
    }
}

void CArchiveDlg::OnSaveFinished(WPARAM result) {
    m_recorder.ReapWorkers();
    if (m_nSavesRunning > 0) {
        --m_nSavesRunning;
    }
    m_bAviSaving = m_nSavesRunning > 0 ? TRUE : FALSE;
    if (result == CAviRecorder::kSaveFailed) {
        // A disk that takes no more ends the recording; what was collected is still tried.
        m_bSaveFailed = TRUE;
        if (m_bRecording) {
            KillTimer(kTimerSegment);
            m_bRecording = FALSE;
            m_btnRecord.SetCheck(FALSE);
        }
        if (m_bCaptureOn) {
            EndCapture();
            StartSaveWorker();
        }
    }
    if (m_bSaveFailed) {
        // The frames lost stay in the status; the operator is told once the saves are over.
        const long lost = m_recorder.GetLostFrames();
        char status[32];
        std::snprintf(status, sizeof(status), kTextLostFormat, lost);
        ShowRecordStatus(status);
        if (m_nSavesRunning == 0 && !m_bSaveFailureShown) {
            m_bSaveFailureShown = TRUE;
            char text[96];
            std::snprintf(text, sizeof(text), kTextSaveFailedFormat, lost);
            MessageBox(this, text, kMessageCaption, MB_OK | MB_ICONWARNING);
        }
        return;
    }
    if (result == CAviRecorder::kSaved) {
        ShowRecordStatus(kTextSavingOk);
    }
    if (!m_bRecording) {
        if (m_bCaptureOn) {
            // Ended by a change of mode while this file was written: save the rest.
            EndCapture();
            StartSaveWorker();
            m_btnRecord.SetCheck(FALSE);
        }
        return;
    }
    const int t = GetSegmentLength();
    CaptureFrame();
    if (m_nRecordRemain >= t) {
        const UINT timer = SetTimer(kTimerSegment, static_cast<UINT>(t));
        WriteTrace("save avi RECORD REMAIN TIME %d>=%d...!! timer %d\n", m_nRecordRemain, t, timer);
    } else {
        const UINT timer = SetTimer(kTimerSegment, static_cast<UINT>(m_nRecordRemain));
        WriteTrace("save avi RECORD REMAIN TIME %d<%d...!! timer %d\n", m_nRecordRemain, t, timer);
    }
}
