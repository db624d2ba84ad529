#pragma once
// Modal dialogs: a top-level window that runs its own message loop until EndDialog. A dialog
// built over a template creates the template's controls in its font, laid out from dialog units,
// before OnInitDialog; its data exchange moves values between controls and members.

#include "platform/Wnd.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDataExchange;
class CDialogTemplate;
class CButton;

class CDialog : public CWnd {
public:
    CDialog(UINT nTemplateId, CWnd* pParent) : m_nTemplateId(nTemplateId), m_pParentWnd(pParent) {}
    ~CDialog() override;

    // Shows the dialog and returns the code given to EndDialog, or -1 when it cannot be created.
    virtual int DoModal();
    void EndDialog(int nResult);
    BOOL IsModalRunning() const { return m_running; }
    UINT GetTemplateId() const { return m_nTemplateId; }

    // Pulls the controls into the members with validation (TRUE) or pushes the members into the
    // controls (FALSE). FALSE when a check failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Moves the focus to a control; the text of an edit is selected.
    void GotoDlgCtrl(CWnd* pWndCtrl);
    // The control that has the focus within the dialog, or null.
    CWnd* GetFocusCtrl() const;
    // The check state of a check box of the dialog; setting it tells nobody.
    void CheckDlgButton(UINT nIDButton, int nCheck);
    int IsDlgButtonChecked(UINT nIDButton) const;
    // Called by DDX_Control while the dialog collects the member controls it binds.
    void BindControl(UINT nIDC, CWnd& rControl);
    // Dialog units in pixels, with the template font's average character size.
    CRect MapDialogRect(const CRect& rcUnits) const;
    CSize GetBaseUnits() const { return m_baseUnits; }
    // Writes what the dialog shows, controls included, into a PNG file.
    BOOL SaveImage(const std::string& path);

protected:
    // The template the dialog is built over; none by default.
    virtual const CDialogTemplate* GetTemplate() const { return nullptr; }
    // The dialog's size and title before creation; placement is centred on the owner. A template
    // gives both.
    virtual CSize GetDialogSize() const;
    virtual std::string GetDialogTitle() const;
    // Pushes the members into the controls. TRUE lets the first control of the tab order take
    // the focus; FALSE when the dialog has placed the focus itself.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    // Validates the controls and, when they are valid, ends with IDOK.
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // IDOK and IDCANCEL clicked go to OnOK and OnCancel.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Esc cancels; Enter presses the default push button when there is one (nothing while it is
    // disabled), else OK.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnClose() override { OnCancel(); }
    void OnPaint() override;

private:
    BOOL CreateTemplateControls(const CDialogTemplate& dlgTemplate);
    CRect FitLabel(const CDialogTemplate& dlgTemplate, std::size_t nItem, const CRect& rect) const;
    CButton* GetDefaultButton() const;
    void FocusFirstTabStop();

    UINT m_nTemplateId;
    CWnd* m_pParentWnd;
    bool m_running = false;
    int m_result = IDCANCEL;
    CFont m_fontDialog;
    CSize m_baseUnits;
    std::vector<std::pair<UINT, CWnd*>> m_boundControls;
    std::vector<std::unique_ptr<CWnd>> m_ownedControls;
};

namespace platform {

// Under virtual time a modal dialog cannot wait for a person: the hook runs once the dialog is
// initialised and drives it (usually ending with EndDialog). Without a hook the dialog is
// cancelled.
using ModalHook = std::function<void(CDialog& dialog)>;
void SetModalHook(ModalHook hook);

} // namespace platform
