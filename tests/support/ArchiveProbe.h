#pragma once
// The archive window's state, which the operator's earlier clicks and the link's earlier
// replies would have left: tests set it up and read it.

#include "archive/ArchiveDlg.h"

class ArchiveProbe {
public:
    explicit ArchiveProbe(CArchiveDlg& archive) : m_archive(archive) {}

    BOOL& ArchiveActive() { return m_archive.m_bArchiveActive; }
    BYTE& SelChannel() { return m_archive.m_bySelChannel; }
    BOOL Searching() const { return m_archive.m_bSearching; }
    const CRect (&Cells() const)[CArchiveDlg::kChannelCount] { return m_archive.m_rcCell; }
    CArchiveTime& Time() { return m_archive.m_time; }
    CAviRecorder& Recorder() { return m_archive.m_recorder; }
    CCalWnd* Calendar() const { return m_archive.m_pCalendar.get(); }

private:
    CArchiveDlg& m_archive;
};
