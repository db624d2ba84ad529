#pragma once
// A view over a dialog template that fills its frame; the program paints all of it.

#include "platform/Wnd.h"

class CFormView : public CWnd {
public:
    explicit CFormView(UINT nTemplateId = 0) : m_nTemplateId(nTemplateId) {}
    ~CFormView() override = default;

    // Creates the view as the frame's child filling its client area, then runs the initial
    // update.
    BOOL CreateView(CWnd* pFrame, UINT nID);
    virtual void OnInitialUpdate() {}
    UINT GetTemplateId() const { return m_nTemplateId; }

private:
    UINT m_nTemplateId;
};
