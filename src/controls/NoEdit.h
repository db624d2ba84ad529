#pragma once
// An edit control that refuses typed characters (backspace and the control shortcuts that
// arrive as characters included); only the program sets its text. Shown in the desktop's
// default GUI font.

#include "platform/Edit.h"

class CNoEdit : public CEdit {
public:
    CNoEdit() = default;
    ~CNoEdit() override = default;

protected:
    int OnCreate() override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    CFont m_font;
};
