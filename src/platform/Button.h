#pragma once
// The standard button family over the toolkit's buttons: push and default push buttons, the
// automatic check box and the group box frame. A click sends WM_COMMAND (id, BN_CLICKED) to the
// parent; a check box flips its state first.

#include "platform/Wnd.h"

// Button styles: the low four bits choose the kind.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_TYPEMASK = 0x000F;

// Check states.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

class CButton : public CWnd {
public:
    CButton() = default;
    ~CButton() override;

    BOOL Create(const std::string& caption, DWORD dwStyle, const CRect& rect, CWnd* pParent,
                UINT nID);
    // What a click does, for callers that press the button themselves: nothing while disabled,
    // a check box flips, then the parent hears of it. A group box is never clicked.
    void Click();
    // The kind of button (BS_PUSHBUTTON, BS_DEFPUSHBUTTON, ...).
    DWORD GetButtonStyle() const { return m_dwButtonStyle & BS_TYPEMASK; }
    int GetCheck() const { return m_nCheck; }
    void SetCheck(int nCheck);

protected:
    platform::NativeWidget CreateWidget(platform::NativeWidget parent) override;
    void OnDestroy() override;

private:
    void Notify();
    void DetachWidget();

    DWORD m_dwButtonStyle = BS_PUSHBUTTON;
    int m_nCheck = BST_UNCHECKED;
};
