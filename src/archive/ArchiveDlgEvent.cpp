// The archive window's event key and the event list it opens.
#include "archive/ArchiveDlg.h"

#include "archive/EventDlg.h"
#include "link/DvrPacket.h"
#include "link/EventFile.h"
#include "link/RemoteControl.h"

#include <cstdio>

// The list shows what is stored now and fills again when the recorder's answer arrives.
void CArchiveDlg::OnEventButton() {
    BOOL bExists = FALSE;
    if (std::FILE* file = std::fopen(EventFilePath().c_str(), "rb")) {
        bExists = TRUE;
        std::fclose(file);
    }
    if (m_pLink != nullptr) {
        m_pLink->SendCommand(SEND_EVENTLOG, FALSE);
    }
    CEventDlg dlg;
    dlg.DoModalWithOwner(this, bExists);
}

void CArchiveDlg::CloseEventList() {
    if (m_pEventDlg != nullptr) {
        m_pEventDlg->EndDialog(IDOK);
    }
}

void CArchiveDlg::OnEventFileStored() {
    if (m_pEventDlg != nullptr) {
        m_pEventDlg->LoadEventFile();
    }
}
