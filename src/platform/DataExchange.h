#pragma once
// Data exchange between a dialog's controls and its members. The dialog's DoDataExchange lists
// the bindings; each run either pushes the members into the controls or pulls the controls into
// the members with validation. A failed check tells the user, gives the control the focus and
// skips every later binding of the run, so those members keep their values.

#include "platform/Types.h"

#include <string>

class CDialog;
class CWnd;

class CDataExchange {
public:
    // The standard prompts of a failed check.
    static constexpr const char* kPromptPositiveInteger = "Please enter a positive integer.";
    static constexpr const char* kPromptMaxChars = "Please enter no more than %d characters.";

    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate);

    // The control the next check is about; it gets the focus when the check fails.
    CWnd* PrepareCtrl(UINT nIDC);
    CWnd* PreparedCtrl() const { return m_pPrepared; }
    // Shows the prompt, focuses the prepared control and ends the run.
    void Fail(const std::string& strPrompt);
    BOOL IsFailed() const { return m_bFailed; }
    // The run that only collects the controls the dialog binds (DDX_Control), before they exist.
    BOOL IsBinding() const { return m_bBinding; }
    // Whether this run does anything to a binding: not after a failure nor while collecting.
    BOOL IsExchanging() const { return !m_bFailed && !m_bBinding; }

    CDialog* const m_pDlgWnd;
    const BOOL m_bSaveAndValidate;

private:
    friend class CDialog;
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate, BOOL bBinding);

    BOOL m_bBinding = FALSE;
    BOOL m_bFailed = FALSE;
    CWnd* m_pPrepared = nullptr;
};

// Binds a member control to the template's control of that id: the dialog creates it as that
// member.
void DDX_Control(CDataExchange* pDX, UINT nIDC, CWnd& rControl);
// The text of a control.
void DDX_Text(CDataExchange* pDX, UINT nIDC, std::string& value);
// An unsigned decimal number: blanks around it are allowed, anything else fails with the
// positive-integer prompt.
void DDX_Text(CDataExchange* pDX, UINT nIDC, UINT& value);
// A text's length: pushing limits the last prepared edit to nChars; pulling fails when longer.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars);
