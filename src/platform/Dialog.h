#pragma once
// Modal dialogs: a top-level window that runs its own message loop until EndDialog.

#include "platform/Wnd.h"

#include <functional>

class CDialog : public CWnd {
public:
    CDialog(UINT nTemplateId, CWnd* pParent) : m_nTemplateId(nTemplateId), m_pParentWnd(pParent) {}
    ~CDialog() override = default;

    // Shows the dialog and returns the code given to EndDialog.
    virtual int DoModal();
    void EndDialog(int nResult);
    BOOL IsModalRunning() const { return m_running; }
    UINT GetTemplateId() const { return m_nTemplateId; }

protected:
    // The dialog's size and title before creation; placement is centred on the owner.
    virtual CSize GetDialogSize() const { return CSize(300, 200); }
    virtual std::string GetDialogTitle() const { return "Tavorin"; }
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnClose() override { OnCancel(); }
    CWnd* GetParentWnd() const { return m_pParentWnd; }

private:
    UINT m_nTemplateId;
    CWnd* m_pParentWnd;
    bool m_running = false;
    int m_result = IDCANCEL;
};

namespace platform {

// Under virtual time a modal dialog cannot wait for a person: the hook runs once the dialog is
// initialised and drives it (usually ending with EndDialog). Without a hook the dialog is
// cancelled.
using ModalHook = std::function<void(CDialog& dialog)>;
void SetModalHook(ModalHook hook);

} // namespace platform
