// The archive window's snapshot and print keys.
#include "archive/ArchiveDlg.h"

void CArchiveDlg::OnSave() {}

void CArchiveDlg::OnPrint() {}
