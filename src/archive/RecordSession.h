#pragma once
// One AVI recording of the archive window, as state without a window: whether it records and
// captures, how long it may still run, the folder its files go to, the saves under way, and
// whether a save failed and the operator was told. The window times the segments, captures
// the pictures and shows what this says.

#include "platform/Types.h"

#include <string>

class CRecordSession {
public:
    // A recording ends by itself after twenty minutes.
    static constexpr int kRecordTotalMs = 1200000;

    // Segment length in milliseconds of a "Record Duration" choice (1-based); others 15 s.
    static int SegmentLength(BYTE byRecordDuration);
    // The absolute folder snapshots and recordings go to: the record folder (the home folder
    // when none is set); when that is not a folder, "RECORD" below the working folder, else the
    // working folder, and *pFellBack is set.
    static std::string EnterRecordFolder(const std::string& folder, BOOL* pFellBack = nullptr);

    // A recording starts: the whole time ahead, capturing, no failure yet, its folder fixed.
    void Start(const std::string& strFolder);
    BOOL IsRecording() const { return m_bRecording; }
    // Recording stops; captures end with the save that follows.
    void StopRecording() { m_bRecording = FALSE; }
    BOOL IsCapturing() const { return m_bCaptureOn; }
    void EndCapture();
    const std::string& Folder() const { return m_strFolder; }

    // A segment of that length has passed; the time still left.
    int SegmentPassed(int nSegmentMs);
    int Remaining() const { return m_nRemain; }

    // A picture was drawn: TRUE when it is the first since the last capture, which is then due.
    BOOL NotePictureDrawn();
    BOOL HasNewPicture() const { return m_bNewPicture; }
    // Everything drawn so far went into a capture.
    void Captured() { m_bNewPicture = FALSE; }

    void SaveStarted();
    void SaveFinished();
    // A file is being written: the window may not close meanwhile.
    BOOL IsSaving() const { return m_nSavesRunning > 0 ? TRUE : FALSE; }

    void SaveFailed() { m_bSaveFailed = TRUE; }
    BOOL HasSaveFailed() const { return m_bSaveFailed; }
    // TRUE once, when a save failed and the last save is over: the operator is told then.
    BOOL TakeFailureToTell();

    // A refused capture is told once per recording: TRUE the first time.
    BOOL TakeRefusalToTell();

private:
    BOOL m_bRecording = FALSE;
    BOOL m_bCaptureOn = FALSE;
    BOOL m_bNewPicture = FALSE;
    int m_nRemain = 0;
    std::string m_strFolder;
    int m_nSavesRunning = 0;
    BOOL m_bSaveFailed = FALSE;
    BOOL m_bSaveFailureShown = FALSE;
    BOOL m_bRefusalTold = FALSE;
};
