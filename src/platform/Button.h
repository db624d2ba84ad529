#pragma once
// A standard push button: a click sends WM_COMMAND (id, BN_CLICKED) to the parent.

#include "platform/Wnd.h"

class CButton : public CWnd {
public:
    CButton() = default;
    ~CButton() override = default;

    BOOL Create(const std::string& caption, DWORD dwStyle, const CRect& rect, CWnd* pParent,
                UINT nID);
    // What a click does, for callers that press the button themselves.
    void Click();

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};
