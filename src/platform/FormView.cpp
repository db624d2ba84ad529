/*
 * Creates the form as a visible child filling its frame, then runs its initial update.
 */
#include "platform/FormView.h"

BOOL CFormView::CreateView(CWnd* pFrame, UINT nID) {
    CRect rect;
    pFrame->GetClientRect(&rect);
    if (!Create(WS_CHILD | WS_VISIBLE, rect, pFrame, nID)) {
        return FALSE;
    }
    OnInitialUpdate();
    return TRUE;
}
