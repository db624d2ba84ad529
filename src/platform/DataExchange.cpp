/*
 * Moves values between a dialog's controls and variables: with bSaveAndValidate the controls are
 * read and checked, otherwise they are filled. Each DDX call finds its control through
 * PrepareCtrl, which remembers it. A DDV call after it therefore acts on that control, and Fail
 * can return focus there. A missing control is skipped silently.
 */
#include "platform/DataExchange.h"

#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/IPAddressCtrl.h"
#include "platform/MessageBox.h"
#include "platform/Static.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace {

constexpr const char* kBlanks = " \t";

void SetControlText(CWnd* pCtrl, const std::string& text) {
    if (auto* edit = dynamic_cast<CEdit*>(pCtrl)) {
        edit->SetWindowText(text);
    } else if (auto* address = dynamic_cast<CIPAddressCtrl*>(pCtrl)) {
        address->SetWindowText(text);
    } else if (auto* label = dynamic_cast<CStatic*>(pCtrl)) {
        label->SetWindowText(text);
    } else {
        // Edit, address and static controls each get their own SetWindowText; any other control
        // gets the base one.
        pCtrl->SetWindowText(text);
    }
}

// Decimal digits with blanks around them, within the unsigned range.
bool ParseUnsigned(const std::string& text, UINT& value) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return false;
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    unsigned long long number = 0;
    // Only digits may stand between the outer blanks: " 42\t" gives 42, while "4 2", "-1" and "+1"
    // fail.
    for (std::size_t i = first; i <= last; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
        number = number * 10 + static_cast<unsigned>(text[i] - '0');
        // The check runs after each digit, so a number passing UINT_MAX fails on the digit that
        // takes it there.
        if (number > UINT_MAX) {
            return false;
        }
    }
    value = static_cast<UINT>(number);
    return true;
}

} // namespace

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
    : CDataExchange(pDlgWnd, bSaveAndValidate, FALSE) {}

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate, BOOL bBinding)
    : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate), m_bBinding(bBinding) {}

CWnd* CDataExchange::PrepareCtrl(UINT nIDC) {
    m_pPrepared = m_pDlgWnd->GetDlgItem(nIDC);
    return m_pPrepared;
}

void CDataExchange::Fail(const std::string& strPrompt) {
    m_bFailed = TRUE;
    // The dialog's title is the warning's caption. Focus then goes to the control the last DDX
    // call prepared.
    MessageBox(m_pDlgWnd, strPrompt, m_pDlgWnd->GetWindowText(), MB_OK | MB_ICONWARNING);
    if (m_pPrepared != nullptr) {
        m_pDlgWnd->GotoDlgCtrl(m_pPrepared);
    }
}

void DDX_Control(CDataExchange* pDX, UINT nIDC, CWnd& rControl) {
    if (pDX->IsBinding()) {
        pDX->m_pDlgWnd->BindControl(nIDC, rControl);
    }
}

void DDX_Text(CDataExchange* pDX, UINT nIDC, std::string& value) {
    if (!pDX->IsExchanging()) {
        return;
    }
    CWnd* pCtrl = pDX->PrepareCtrl(nIDC);
    if (pCtrl == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = pCtrl->GetWindowText();
    } else {
        SetControlText(pCtrl, value);
    }
}

void DDX_Text(CDataExchange* pDX, UINT nIDC, UINT& value) {
    if (!pDX->IsExchanging()) {
        return;
    }
    CWnd* pCtrl = pDX->PrepareCtrl(nIDC);
    if (pCtrl == nullptr) {
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(pCtrl, std::to_string(value));
        return;
    }
    UINT parsed = 0;
    if (!ParseUnsigned(pCtrl->GetWindowText(), parsed)) {
        // On a bad number the variable keeps its old value.
        pDX->Fail(CDataExchange::kPromptPositiveInteger);
        return;
    }
    value = parsed;
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars) {
    if (!pDX->IsExchanging()) {
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        // The limit goes onto the control the preceding DDX call prepared, so this call must
        // follow that one.
        if (auto* edit = dynamic_cast<CEdit*>(pDX->PreparedCtrl())) {
            edit->SetLimitText(static_cast<UINT>(nChars));
        }
        return;
    }
    // This counts the string's bytes: with nChars 3, "abcd" fails.
    if (static_cast<int>(value.size()) > nChars) {
        char prompt[96];
        std::snprintf(prompt, sizeof prompt, CDataExchange::kPromptMaxChars, nChars);
        pDX->Fail(prompt);
    }
}
