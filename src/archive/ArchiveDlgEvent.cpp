// The archive window's event key and the event list it opens.
#include "archive/ArchiveDlg.h"

void CArchiveDlg::OnEventButton() {}

void CArchiveDlg::CloseEventList() {}

void CArchiveDlg::OnEventFileStored() {}
