#include "archive/ArchiveDlg.h"

#include "link/RemoteControl.h"

CArchiveDlg::CArchiveDlg() : CDialog(IDD, nullptr) {}

CArchiveDlg::~CArchiveDlg() = default;

BOOL CArchiveDlg::Create(CTavorinView* pView, CRemoteControl* pLink) {
    m_pView = pView;
    m_pLink = pLink;
    if (!CWnd::Create(WS_POPUP, CRect(0, 0, 1024, 768), nullptr, IDD, "Tavorin")) {
        return FALSE;
    }
    if (pLink != nullptr) {
        pLink->m_pArchiveDlg = this;
    }
    return TRUE;
}

void CArchiveDlg::SetArchiveRange(DWORD startDate, DWORD startTime, DWORD endDate, DWORD endTime) {
    m_dwRange[0] = startDate;
    m_dwRange[1] = startTime;
    m_dwRange[2] = endDate;
    m_dwRange[3] = endTime;
}

void CArchiveDlg::DrawChannel(int, CDC*) {}

void CArchiveDlg::ShowFoundTime(DWORD dateWord, DWORD timeWord) {
    m_dwFoundDate = dateWord;
    m_dwFoundTime = timeWord;
}

void CArchiveDlg::ShowPosition(DWORD calendarTime, int, const SYSTEMTIME&) {
    m_dwFoundDate = 0;
    m_dwFoundTime = calendarTime;
}

void CArchiveDlg::ShowPlayResult(BYTE result) {
    m_byPlayResult = result;
}

void CArchiveDlg::ShowSearchStatus(const std::string& text) {
    m_strSearchStatus = text;
}

void CArchiveDlg::OnEventFileStored() {
    ++m_nEventFilesStored;
}

void CArchiveDlg::ToggleActivity() {
    m_bActivityOn = !m_bActivityOn;
}

void CArchiveDlg::ResetPictures() {
    for (int c = 0; c < kChannelCount; ++c) {
        m_pChannelBits[c] = nullptr;
    }
}

void CArchiveDlg::ShowLinkStatus(int code) {
    m_nLinkStatus = code;
}

void CArchiveDlg::PlaceWindow(BOOL bFullScreen) {
    const CSize screen = GetScreenSize();
    CRect rect;
    GetWindowRect(&rect);
    if (bFullScreen) {
        MoveWindow(0, 0, rect.Width(), rect.Height(), TRUE);
    } else {
        MoveWindow((screen.cx - rect.Width()) / 2, (screen.cy - rect.Height()) / 2, rect.Width(),
                   rect.Height(), TRUE);
    }
}
