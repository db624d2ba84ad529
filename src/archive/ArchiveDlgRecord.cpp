// The archive window's AVI recording.
#include "archive/ArchiveDlg.h"

#include "app/Debug.h"

void CArchiveDlg::StartRecord() {
    m_btnRecord.SetCheck(FALSE);
}

void CArchiveDlg::StopRecord(const char* reason) {
    KillTimer(kTimerSegment);
    WriteTrace("%s", reason);
    m_bRecording = FALSE;
    m_btnRecord.SetCheck(FALSE);
}
